#pragma once

#include <QString>
#include <QStringList>

// zelmora-cli commands of the maintenance tools:
//   backup --database ARQUIVO [--level 0..3]
//       a consistent copy of the program's database (SQLite or Firebird)
//   backup ARQUIVO ARQUIVO_OU_MASCARA... [--level 0..3] [--append] [--volume-size BYTES]
//       files and masks; SQLite databases among them go in as consistent copies
//   verify ARQUIVO
//       reads every block of an archive back and reports damage
//   restore ARQUIVO [--original|--relative PASTA|--absolute PASTA] [--update]
//       the restore of the backup window: every database the archive would
//       put over an existing one is checked, kept and replaced through SQLite
//   contents ARQUIVO
//       the archive's list of files
// Returns 0 on success, 1 on failure (message on stderr), 2 on a usage error.
// Progress goes to stderr when it is a terminal.
int executarComandoManutencao(const QString &comando, const QStringList &argumentos);
