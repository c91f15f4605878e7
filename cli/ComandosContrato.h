#pragma once

#include <QStringList>
#include <QTextStream>

// Counting for contracts on the command line:
//   guide list | guide show NOME
//   project guide APLICATIVO PROJETO NOME|--none
//   count APLICATIVO PROJETO --contract [--json]
//   inm add APLICATIVO PROJETO ITEM QUANTIDADE [DESCRICAO] | inm list APLICATIVO PROJETO
// `comando` is the first word ("guide", "project", "count" or "inm"),
// `argumentos` follow it. Exit status as Cli's.
bool ehComandoContrato(const QString &comando, const QStringList &argumentos);
int executarComandoContrato(const QString &comando, const QStringList &argumentos, QTextStream &saida,
                            QTextStream &erros);
