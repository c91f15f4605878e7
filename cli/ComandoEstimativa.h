#pragma once

#include <QStringList>
#include <QTextStream>

// zelmora-cli's cost estimation and planning commands:
//   estimate APLICATIVO PROJETO --environment CODIGO [--total detailed|indicative|estimated]
//            [--no-factor] [--days 22|30] [--hours H] [--cost-hour VALOR]
//            (--people N | --months M | --team) [--text ARQUIVO] [--json]
//   environment add CODIGO DESCRICAO ESFORCO
//   resource add CODIGO DESCRICAO CARGA_HORARIA CUSTO_HORA
//   team add APLICATIVO PROJETO AMBIENTE RECURSO QUANTIDADE
//   apportion APLICATIVO PROJETO VALOR [--replace]
// Typed values in the Brazilian form the windows accept ("1.234,56").

// True for the commands this file handles.
bool ehComandoPlanejamento(const QString &comando);
// Returns the exit status (0, 1 refused, 2 usage).
int executarComandoPlanejamento(const QString &comando, const QStringList &argumentos, QTextStream &saida,
                                QTextStream &erros);
