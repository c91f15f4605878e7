// Pictures of the program as a person sees it, to look at them without a
// desktop:
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/tests/app/capturar_telas PASTA
//
// Starts the program on a new installation in a temporary folder (with the
// translations of the Qt dialogs, as the program loads them) and writes
// PASTA/principal.png (the main window), PASTA/arquivo.png (the file dialog
// Qt draws itself) and PASTA/icones.png (the bundled command icons at 48
// points). Not a test: run by hand.
#include "app/Programa.h"
#include "shell/Inicio.h"
#include "shell/TfMain.h"
#include "widgets/Icones.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QPainter>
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
    Programa::instalarTraducoesQt(app, Programa::idiomaQt(QLocale::system()));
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
    bool ok = salvar(janela->grab(), pasta, QStringLiteral("principal"));

    QFileDialog dialogo(janela, QStringLiteral("Abrir"), casa.path(), QStringLiteral("Planilhas (*.xls)"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.show();
    QTest::qWait(800);
    ok = salvar(dialogo.grab(), pasta, QStringLiteral("arquivo")) && ok;
    dialogo.hide();

    const QStringList nomes = Icones::desenhos();
    const int lado = 48, margem = 8, colunas = 9;
    QPixmap folha(colunas * (lado + margem) + margem,
                  ((nomes.size() + colunas - 1) / colunas) * (lado + margem) + margem);
    folha.fill(Qt::white);
    {
        QPainter g(&folha);
        for (int i = 0; i < nomes.size(); ++i)
            g.drawPixmap(margem + (i % colunas) * (lado + margem), margem + (i / colunas) * (lado + margem),
                         Icones::desenho(nomes.at(i), QColor(20, 120, 60), lado));
    }
    ok = salvar(folha, pasta, QStringLiteral("icones")) && ok;
    return ok ? 0 : 1;
}
