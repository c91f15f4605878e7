#include "cli/Cli.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelmora-cli"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    Cli cli(saida, erros);
    QStringList argumentos = app.arguments();
    argumentos.removeFirst();
    const int status = cli.executar(argumentos);
    saida.flush();
    erros.flush();
    return status;
}
