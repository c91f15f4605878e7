// Program start to main window shown: the same start-up steps as the program
// (shell/Inicio: splash, installation, connection, main window), each run in
// a fresh process, timed from the moment the process is started until its
// main window is exposed on the display.
//
//   bench_inicio [RUNS]        (default 15; needs a display: xcb, or
//                               QT_QPA_PLATFORM=offscreen)
//
// The first run creates the installation and its database (first start);
// the others start on it. Prints each figure and the median of the later runs.

#include "shell/Inicio.h"
#include "shell/TfMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One start in this process: prints the milliseconds from main() to the
// main window exposed, then ends.
int umInicio(int argc, char *argv[], const QString &pasta)
{
    QElapsedTimer relogio;
    relogio.start();
    QApplication aplicacao(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    qputenv("XDG_CONFIG_HOME", QDir(pasta).filePath(QStringLiteral("config")).toLocal8Bit());
    Inicio inicio(pasta);
    if (!inicio.iniciar())
        return 1;
    if (!QTest::qWaitForWindowExposed(inicio.janela(), 10000))
        return 2;
    std::printf("pronto %lld\n", static_cast<long long>(relogio.elapsed()));
    std::fflush(stdout);
    return 0;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && QByteArray(argv[1]) == "--um")
        return umInicio(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication aplicacao(argc, argv);
    const int execucoes = argc >= 2 ? std::max(2, QByteArray(argv[1]).toInt()) : 15;
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "pasta temporária: %s\n", qPrintable(pasta.errorString()));
        return 1;
    }
    std::vector<double> totais, internos;
    for (int i = 0; i < execucoes; ++i) {
        QProcess processo;
        processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer relogio;
        relogio.start();
        processo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--um"), pasta.path()});
        QByteArray saida;
        while (!saida.contains('\n') && processo.waitForReadyRead(20000))
            saida += processo.readAllStandardOutput();
        const double total = relogio.nsecsElapsed() / 1e6;
        processo.waitForFinished(20000);
        if (!saida.startsWith("pronto ")) {
            std::fprintf(stderr, "execução %d falhou (código %d): %s\n", i + 1, processo.exitCode(), saida.constData());
            return 1;
        }
        const double interno = saida.mid(7).trimmed().toDouble();
        std::printf("%s %2d: %7.1f ms do início do processo à janela principal exposta (%.0f ms desde main)\n",
                    i == 0 ? "primeiro início" : "início         ", i + 1, total, interno);
        if (i > 0) {
            totais.push_back(total);
            internos.push_back(interno);
        }
    }
    std::printf("mediana de %zu inícios sobre uma instalação existente: %.1f ms (%.1f ms desde main)\n",
                totais.size(), mediana(totais), mediana(internos));
    return 0;
}
