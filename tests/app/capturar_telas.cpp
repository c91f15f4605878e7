// Pictures of the program as a person sees it, to look at them without a
// desktop:
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/tests/app/capturar_telas PASTA
//
// Starts the program on a new installation in a temporary folder (with the
// translations of the Qt dialogs, as the program loads them) and writes
// PASTA/principal.png (the main window) and PASTA/arquivo.png (the file
// dialog Qt draws itself). Not a test: run by hand.
#include "shell/Inicio.h"
#include "shell/TfMain.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace
{

bool salvar(const QPixmap &imagem, const QString &pasta, const QString &nome)
{
    const QString arquivo = QDir(pasta).filePath(nome + QStringLiteral(".png"));
    if (!imagem.save(arquivo)) {
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arquivo));
        return false;
    }
    std::printf("%s\n", qPrintable(arquivo));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(pasta);

    QTemporaryDir casa;
    Inicio inicio(casa.path());
    if (!inicio.iniciar())
        return 1;
    TfMain *janela = inicio.janela();
    janela->showNormal();
    janela->setGeometry(0, 0, 1000, 300);
    QTest::qWait(800);
    return salvar(janela->grab(), pasta, QStringLiteral("principal")) ? 0 : 1;
}
