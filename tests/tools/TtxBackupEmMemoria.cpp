#include "TtxBackupEmMemoria.h"

#include <QIODevice>

std::unique_ptr<QIODevice> TtxBackupEmMemoria::abrirVolume(const QString &caminho)
{
    return fabrica(caminho);
}
