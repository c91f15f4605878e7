#pragma once

#include <QString>

// A working installation in a folder: the settings file "Zelmora.ini", the
// data folder "dados" and (at the first connection) the database.
namespace Instalacao {
// Creates the settings file and the data folder in `pasta` when there is no
// settings file yet; an existing installation is left untouched. Returns
// false with the reason in `erro`.
bool garantir(const QString &pasta, QString *erro, bool *criada = nullptr);
} // namespace Instalacao
