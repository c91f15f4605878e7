#pragma once

#include "tools/TtxBackup.h"

#include <functional>

// A TtxBackup whose volumes are devices made by the test (a full or slow
// disk) instead of files, and whose restore calls the test just before it
// creates each file.
class TtxBackupEmMemoria : public TtxBackup
{
    Q_OBJECT

public:
    using TtxBackup::TtxBackup;
    // The worker may still call the overrides below: it ends first.
    ~TtxBackupEmMemoria() override { encerrarOperacao(); }
    std::function<std::unique_ptr<QIODevice>(const QString &caminho)> fabrica;
    std::function<void(const QString &destino)> aoCriarArquivo;

protected:
    std::unique_ptr<QIODevice> abrirVolume(const QString &caminho) override;
    void antesDeCriarArquivo(const QString &destino) override;
};
