#pragma once

#include "tools/CopiaBanco.h"

#include <QString>
#include <QStringList>

// The zelmora-cli commands of the archive engine, `comando` being "backup",
// "restore" or "contents" and `argumentos` the words after it:
//   backup ARQUIVO ARQUIVO_OU_MASCARA... [--level 0..3] [--append] [--volume-size BYTES]
//   restore ARQUIVO [--original|--relative PASTA|--absolute PASTA] [--update]
//   contents ARQUIVO
// Returns 0 on success, 1 when the operation failed or was refused (the
// system's message on stderr), 2 on a usage error (usage text on stderr).
// Progress goes to stderr when it is a terminal.
// A restore takes the safe path of the backup window for every database it
// would put over an existing one, `banco` being the program's own.
int executarComandoBackup(const QString &comando, const QStringList &argumentos, const LocalBanco &banco = {});
