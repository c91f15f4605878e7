#pragma once

#include <QStringList>
#include <QTextStream>

// zelmora-cli report: the project's reports as PDF files, through the same
// engine and page model as the program's windows.
//   report --list
//   report NOME APLICATIVO PROJETO --pdf ARQUIVO
//   report all APLICATIVO PROJETO --dir PASTA
// Returns the exit status (0, 1 refused, 2 usage).
int executarComandoRelatorio(const QStringList &argumentos, QTextStream &saida, QTextStream &erros);

// True when the command line needs a graphical application object (fonts
// for the PDF files); the program then creates one on the offscreen platform.
bool comandoRelatorioPrecisaGui(const QStringList &argumentos);
