/*
 * Entry point of the command-line tool: builds the Qt application object the command needs, sets
 * the Brazilian Portuguese locale, hands the arguments to Cli and returns its status.
 */
#include "cli/Cli.h"

#include "cli/ComandoEstimativa.h"
#include "cli/ComandoRelatorio.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // Reports need fonts: a graphical application, offscreen when no display is asked for.
    QStringList brutos;
    for (int i = 1; i < argc; ++i)
        brutos << QString::fromLocal8Bit(argv[i]);
    // The raw argv is inspected before any application object exists, because the choice between
    // QGuiApplication and QCoreApplication has to come first. A QT_QPA_PLATFORM value the user
    // already set is kept.
    const bool gui = comandoRelatorioPrecisaGui(brutos) || comandoPlanejamentoPrecisaGui(brutos);
    if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> aplicacao =
        gui ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *aplicacao;
    QCoreApplication::setApplicationName(QStringLiteral("zelmora-cli"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    Cli cli(saida, erros);
    QStringList argumentos = app.arguments();
    // The first argument is the program itself.
    argumentos.removeFirst();
    const int status = cli.executar(argumentos);
    // Both streams are flushed before returning so buffered output reaches the terminal.
    saida.flush();
    erros.flush();
    return status;
}
