#pragma once

#include <QStringList>
#include <QTextStream>

// zelmora-cli functions export APLICATIVO PROJETO DADOS|TRANSACAO ARQUIVO
// zelmora-cli structure export APLICATIVO PROJETO ARQUIVO
// The spreadsheet of a register's list (".xls" as the "Excel" button writes
// it, ".xlsx", or ".csv" in the import's layout). `argumentos` follow the
// command word. Exit status as Cli's.
int executarComandoExportacao(const QString &comando, const QStringList &argumentos, QTextStream &saida,
                              QTextStream &erros);
