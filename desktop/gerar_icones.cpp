// Writes the program's icon as PNG files for the hicolor theme, one per size,
// from the same drawing as the windows' icon:
//
//   gerar_icones PASTA 16 22 32 ...   ->  PASTA/<n>x<n>/apps/com.tarvex.Zelmora.png
#include "widgets/Icones.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    // Drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("Uso: gerar_icones PASTA TAMANHO...\n", stderr);
        return 2;
    }
    const QDir raiz(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const int lado = QByteArray(argv[i]).toInt();
        const QString pasta = raiz.filePath(QStringLiteral("%1x%1/apps").arg(lado));
        if (lado <= 0 || !QDir().mkpath(pasta) ||
            !Icones::logotipo(lado).save(QDir(pasta).filePath(QStringLiteral("com.tarvex.Zelmora.png")))) {
            std::fprintf(stderr, "gerar_icones: não foi possível gravar o ícone de %s pontos em %s\n",
                         argv[i], qPrintable(pasta));
            return 1;
        }
    }
    return 0;
}
