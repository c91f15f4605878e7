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
// Returns 0 on success, 1 on failure (message on stderr), 2 on a usage error.
int executarComandoManutencao(const QString &comando, const QStringList &argumentos);
