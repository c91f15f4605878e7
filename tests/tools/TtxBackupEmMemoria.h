#pragma once

#include "tools/TtxBackup.h"

#include <functional>

// A TtxBackup whose volumes are devices made by the test (a full or slow
// disk) instead of files.
class TtxBackupEmMemoria : public TtxBackup
{
    Q_OBJECT

public:
    using TtxBackup::TtxBackup;
    std::function<std::unique_ptr<QIODevice>(const QString &caminho)> fabrica;

protected:
    std::unique_ptr<QIODevice> abrirVolume(const QString &caminho) override;
};
