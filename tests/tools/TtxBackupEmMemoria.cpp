/*
 * Sends volume opening to the test's factory, and sends file creation to its callback when one is
 * set, otherwise to the base.
 */
#include "TtxBackupEmMemoria.h"

#include <QIODevice>

std::unique_ptr<QIODevice> TtxBackupEmMemoria::abrirVolume(const QString &caminho)
{
    return fabrica(caminho);
}

void TtxBackupEmMemoria::antesDeCriarArquivo(const QString &destino)
{
    if (aoCriarArquivo)
        aoCriarArquivo(destino);
    else
        TtxBackup::antesDeCriarArquivo(destino);
}
