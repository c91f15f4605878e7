#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// The zelmora-cli commands of the administrator over users and roles,
// `comando` being "security", "user" or "role" and `argumentos` the words
// after it:
//   security create [--password-stdin]
//   user add CODIGO NOME NIVEL --password-stdin
//   user passwd CODIGO --password-stdin
//   user disable CODIGO
//   user list
//   role add APLICATIVO PROJETO USUARIO PAPEL
// Passwords come only from the first line of `entrada` (standard input),
// never from the command line, and are never written anywhere but as their
// hash in the database. Returns 0 on success, 1 when the system refuses
// (its message on `erros`), 2 on a usage error.
int executarComandoSeguranca(const QString &comando, const QStringList &argumentos, QTextStream &entrada,
                             QTextStream &saida, QTextStream &erros);
