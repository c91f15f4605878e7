/*
 * Subscribes to the backup's signals at construction and is parented to the backup, so the backup
 * deletes it. Each handler appends a tag or value to the public lists in the order the signals
 * arrive and notes whether it ran off the main thread. Where a test has set a callback, the
 * handler lets it change the Action flag or the file list. OnExpectDisk is hooked only when
 * comDisco is true, so without it this recorder does not listen for disk requests.
 */
#include "RegistroEventos.h"

#include <QCoreApplication>
#include <QThread>

RegistroEventos::RegistroEventos(TtxBackup &backup, bool comDisco) : QObject(&backup)
{
    // listaInicial is copied after aoIniciar runs, so it records the list as the callback left it,
    // not as the backup first raised it.
    connect(&backup, &TtxBackup::OnStartBackup, this,
            [this](const QString &, QChar, bool &acao, QStringList &lista) {
                anotarThread();
                eventos << QStringLiteral("inicio");
                if (aoIniciar)
                    aoIniciar(lista, acao);
                listaInicial = lista;
            });
    connect(&backup, &TtxBackup::OnStartRestore, this, [this](const QString &, QChar, bool &) {
        anotarThread();
        eventos << QStringLiteral("inicio");
    });
    connect(&backup, &TtxBackup::OnFinishBackup, this, [this](const QString &, QChar) {
        anotarThread();
        eventos << QStringLiteral("fim");
    });
    connect(&backup, &TtxBackup::OnFinishRestore, this, [this](const QString &, QChar) {
        anotarThread();
        eventos << QStringLiteral("fim");
    });
    // Compress events neither mark the thread nor carry an answer; only the tag is recorded.
    connect(&backup, &TtxBackup::OnCompressFile, this,
            [this](const QString &, bool &) { eventos << QStringLiteral("comprimir"); });
    connect(&backup, &TtxBackup::OnDecompressFile, this, [this](const QString &arquivo, bool &acao) {
        anotarThread();
        eventos << QStringLiteral("descomprimir");
        if (aoDescomprimir)
            aoDescomprimir(arquivo, acao);
    });
    // Every reported percentage is kept, in order, whether or not aoProgresso is set.
    connect(&backup, &TtxBackup::OnFileProgress, this,
            [this](const QString &, quint16 percentual, TtxBackup::TZOperation, bool &acao) {
                anotarThread();
                percentuais << percentual;
                if (aoProgresso)
                    aoProgresso(percentual, acao);
            });
    connect(&backup, &TtxBackup::OnDisplayMessage, this,
            [this](const QString &msg, TtxBackup::TZOperation, bool &) {
                anotarThread();
                eventos << QStringLiteral("mensagem");
                mensagens << msg;
            });
    if (comDisco) {
        connect(&backup, &TtxBackup::OnExpectDisk, this,
                [this](int volume, QChar, TtxBackup::TZOperation, bool &acao) {
                    anotarThread();
                    eventos << QStringLiteral("disco %1").arg(volume);
                    discos << volume;
                    if (aoPedirDisco)
                        aoPedirDisco(volume, acao);
                });
    }
}

void RegistroEventos::anotarThread()
{
    // Compares against the application's own thread, so a QCoreApplication must exist. Once the
    // flag is set it stays true for the rest of the test.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        foraDaThreadPrincipal = true;
}
