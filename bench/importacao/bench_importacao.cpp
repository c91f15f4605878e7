// Import of functions from CSV (run by hand): `functions import`'s core
// operation beside the sqlite3 shell's ".import" into a temporary table
// followed by "insert into ... select" into the same tables, on the same
// generated file and database. Each run is a child process, so its peak
// resident memory is its own.
// Usage: bench_importacao [LINES] [FOLDER]   (default 200000 lines, a temporary folder)

#include "core/Contexto.h"
#include "core/ImportarFuncoes.h"
#include "data/GravadorFuncoesSQLite.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

namespace
{

const char *const Tipos[] = {"ALI", "AIE", "EE", "EEC", "SE", "CE"};

std::unique_ptr<TfDMZor> abrir(const QString &pasta, Configuracao *&cfg, Contexto &ctx)
{
    IniArquivo ini(QDir(pasta).filePath("Zelmora.ini"));
    ini.escrever("CurrentVersion", "ServerName", pasta);
    ini.gravar();
    cfg = new Configuracao(ini.caminho());
    auto dm = std::make_unique<TfDMZor>(*cfg, ctx);
    if (!dm->db_ZorBeforeConnect()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm->erro()));
        std::exit(1);
    }
    return dm;
}

// Child: imports the file into SIS/D1 and prints nothing but failures.
int importar(const QString &pasta, const QString &arquivo)
{
    Configuracao *cfg = nullptr;
    Contexto ctx;
    auto dm = abrir(pasta, cfg, ctx);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    ImportarFuncoes imp(
        dm->banco(), [&](const QString &t, int n) { return dm->ProximosIds(t, n); }, CriarGravadorFuncoes);
    try {
        imp.Importar({"SIS", "D1"}, f);
    } catch (const Recusa &r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.mensagem()));
        return 1;
    }
    return 0;
}

struct Medida {
    double ms;
    long rssKb;
};

// Runs a child and returns its wall time and peak resident memory.
Medida filho(const QString &programa, const QStringList &args, const QByteArray &entrada = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(programa, args);
    p.waitForStarted(-1);
    if (!entrada.isEmpty())
        p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const double ms = t.nsecsElapsed() / 1e6;
    if (p.exitCode() != 0)
        std::fprintf(stderr, "falhou: %s\n", qPrintable(programa));
    // The child was reaped by QProcess; RUSAGE_CHILDREN keeps the largest peak so far.
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return {ms, u.ru_maxrss};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--importar")
        return importar(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    const int linhas = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    QTemporaryDir temporaria;
    const QString pasta = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporaria.path();
    QDir().mkpath(pasta);
    QFile::remove(QDir(pasta).filePath("Zelmora.sqlite"));
    const QString csv = QDir(pasta).filePath("funcoes.csv");
    {
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        f.write("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\n");
        QByteArray linha;
        for (int i = 0; i < linhas; ++i) {
            linha = Tipos[i % 6];
            linha += ";Função de negócio número ";
            linha += QByteArray::number(i);
            linha += ';' + QByteArray::number(1 + i % 7) + ';' + QByteArray::number(i % 60) + '\n';
            f.write(linha);
        }
    }
    {
        Configuracao *cfg = nullptr;
        Contexto ctx;
        auto dm = abrir(pasta, cfg, ctx);
        Banco &b = dm->banco();
        for (const char *a : {"SIS", "BAS"}) {
            b.executar("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, 'x', 'y')",
                       {a});
            b.executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) values "
                       "(?, 'D1', 'x', 'DESENVOLVIMENTO', 'A')",
                       {a});
        }
        dm.reset();
        delete cfg;
    }
    const QString banco = QDir(pasta).filePath("Zelmora.sqlite");
    const QString limpar = "delete from FUN_TD_D; delete from FUN_TT_D;";
    const QByteArray base =
        QStringLiteral(".separator ;\n"
                       "create temp table IMP (FUNCAO text, DESCRICAO text, C1 integer, C2 integer);\n"
                       ".import --skip 1 %1 IMP\n"
                       "begin;\n"
                       "insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, "
                       "REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) select rowid, 'BAS', 'D1', "
                       "FUNCAO, DESCRICAO, C1, C2, 'Média', 10 from IMP where FUNCAO in ('ALI', 'AIE');\n"
                       "insert into FUN_TT_D (ID_FTT, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, "
                       "ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) select rowid, 'BAS', 'D1', "
                       "FUNCAO, DESCRICAO, C1, C2, 'Média', 4 from IMP where FUNCAO not in ('ALI', 'AIE');\n"
                       "commit;\n")
            .arg(csv)
            .toUtf8();
    QList<double> nosso, sqlite;
    long rssNosso = 0;
    for (int rodada = 0; rodada < 3; ++rodada) {
        QProcess::execute("sqlite3", {banco, limpar});
        const Medida m = filho(QCoreApplication::applicationFilePath(), {"--importar", pasta, csv});
        nosso << m.ms;
        if (rodada == 0) // before any baseline run: the peak is this child's or a smaller one's
            rssNosso = m.rssKb;
        QProcess::execute("sqlite3", {banco, limpar});
        sqlite << filho("sqlite3", {banco}, base).ms;
    }
    std::sort(nosso.begin(), nosso.end());
    std::sort(sqlite.begin(), sqlite.end());
    std::printf("%d linhas (%lld bytes)\n", linhas, QFileInfo(csv).size());
    std::printf("  ImportarFuncoes: %8.0f ms (mediana de 3), pico de memória %ld KB\n", nosso[1], rssNosso);
    std::printf("  sqlite3 .import + insert select: %8.0f ms (mediana de 3)\n", sqlite[1]);
    std::printf("  razão: %.2f\n", nosso[1] / sqlite[1]);
    return 0;
}
