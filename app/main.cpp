#include "shell/Inicio.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication aplicacao(argc, argv);
    // Brazilian Portuguese numbers and dates ("dd/MM/yyyy") everywhere.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Inicio inicio;
    if (!inicio.iniciar())
        return 1;
    return aplicacao.exec();
}
