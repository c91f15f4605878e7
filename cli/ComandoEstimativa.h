#pragma once

#include <QStringList>
#include <QTextStream>

// zelmora-cli's cost estimation and planning commands:
//   estimate APLICATIVO PROJETO --environment CODIGO [--total detailed|indicative|estimated]
//            [--no-factor] [--days 22|30] [--hours H] [--cost-hour VALOR]
//            (--people N | --months M | --team) [--text ARQUIVO] [--pdf ARQUIVO] [--json]
//   costs APLICATIVO PROJETO [--phase N] [--pdf ARQUIVO] [--json]
//   environment add CODIGO DESCRICAO ESFORCO
//   resource add CODIGO DESCRICAO CARGA_HORARIA CUSTO_HORA
//   team add APLICATIVO PROJETO AMBIENTE RECURSO QUANTIDADE
//   apportion APLICATIVO PROJETO VALOR [--replace]
// Typed values in the Brazilian form the windows accept ("1.234,56").

// True for the commands this file handles.
bool ehComandoPlanejamento(const QString &comando);
// True when the command line writes a PDF file (fonts need a graphical
// application object; the program then creates one on the offscreen platform).
bool comandoPlanejamentoPrecisaGui(const QStringList &argumentos);
// Returns the exit status (0, 1 refused, 2 usage).
int executarComandoPlanejamento(const QString &comando, const QStringList &argumentos, QTextStream &saida,
                                QTextStream &erros);
