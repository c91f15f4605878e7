#include "app/Programa.h"
#include "shell/Inicio.h"
#include "tools/OperacaoBackup.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    switch (Programa::lerPedido(argumentos)) {
    case Programa::Pedido::Ajuda:
        std::fputs(Programa::textoAjuda().toUtf8().constData(), stdout);
        return 0;
    case Programa::Pedido::Versao:
        std::fputs(Programa::textoVersao().toUtf8().constData(), stdout);
        return 0;
    case Programa::Pedido::Iniciar:
        break;
    }

    QApplication aplicacao(argc, argv);
    const QString sobra = Programa::argumentosSobrando(QApplication::arguments().mid(1));
    if (!sobra.isEmpty()) {
        std::fputs(sobra.toUtf8().constData(), stderr);
        return 2;
    }
    // The desktop matches the windows with the menu entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tarvex.Zelmora"));
    Programa::instalarTraducoesQt(aplicacao, Programa::idiomaQt(QLocale::system()));
    // Brazilian Portuguese numbers and dates ("dd/MM/yyyy") everywhere.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // What backups and restores killed before their end left in the temporary folder.
    OperacaoBackup::LimparTemporarias();
    Inicio inicio;
    if (!inicio.iniciar())
        return 1;
    return aplicacao.exec();
}
