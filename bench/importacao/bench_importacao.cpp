// Import of functions from CSV (run by hand): `functions import`'s core
// operation beside the sqlite3 shell's ".import" into a temporary table
// followed by "insert into ... select" into the same tables, on the same
// generated file and database. Each run is a child process, so its peak
// resident memory is its own.
// Usage: bench_importacao [LINES] [FOLDER] [ROUNDS] [--generico]
//   default 200000 lines, a temporary folder ("" for one), 5 rounds;
//   --generico writes through QSqlQuery instead of the program's SQLite writer.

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

// Child: imports the file into SIS/D1, prints its own peak resident memory
// (KB) and nothing else but failures.
// With `modo` "validar" the child only validates the file (the first pass)
// and prints that pass's processor time in ms instead.
int importar(const QString &pasta, const QString &arquivo, const QByteArray &modo)
{
    Configuracao *cfg = nullptr;
    Contexto ctx;
    auto dm = abrir(pasta, cfg, ctx);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    ImportarFuncoes imp(
        dm->banco(), [&](const QString &t, int n) { return dm->ProximosIds(t, n); },
        modo == "generico" ? FabricaGravador() : FabricaGravador(CriarGravadorFuncoes));
    OpcoesImportacao opcoes;
    opcoes.somenteValidar = modo == "validar";
    const auto processador = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 +
               (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
    };
    const long antes = processador();
    try {
        imp.Importar({"SIS", "D1"}, f, opcoes);
    } catch (const Recusa &r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.mensagem()));
        return 1;
    }
    if (opcoes.somenteValidar) {
        std::printf("%ld\n", processador() - antes);
        return 0;
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%ld\n", u.ru_maxrss);
    return 0;
}

struct Medida {
    double ms = 0;  // wall time
    double cpu = 0; // user + system time, ms
    long saida =
        0; // the number our child printed (its peak memory in KB or its validation's processor time in ms)
};

double cpuFilhos()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Runs a child and returns its wall and processor time.
Medida filho(const QString &programa, const QStringList &args, const QByteArray &entrada = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpuAntes = cpuFilhos();
    QElapsedTimer t;
    t.start();
    p.start(programa, args);
    p.waitForStarted(-1);
    if (!entrada.isEmpty())
        p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    Medida m;
    m.ms = t.nsecsElapsed() / 1e6;
    m.cpu = cpuFilhos() - cpuAntes; // QProcess reaped the child
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "falhou: %s\n", qPrintable(programa));
        std::exit(1);
    }
    m.saida = p.readAllStandardOutput().trimmed().toLong();
    return m;
}

double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--importar")
        return importar(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), argv[4]);

    const int linhas = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    QTemporaryDir temporaria;
    const QString pasta = argc > 2 && argv[2][0] ? QString::fromLocal8Bit(argv[2]) : temporaria.path();
    const int rodadas = argc > 3 ? std::max(1, QByteArray(argv[3]).toInt()) : 5;
    const bool generico = argc > 4 && QByteArray(argv[4]) == "--generico";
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
    // Each round runs the import and the baseline back to back on the same
    // emptied tables, so a change in the machine's load hits both alike.
    QList<double> nosso, sqlite, razoes, cpuNosso, cpuSqlite;
    long rssNosso = 0;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        QProcess::execute("sqlite3", {banco, limpar});
        const Medida m = filho(QCoreApplication::applicationFilePath(),
                               {"--importar", pasta, csv, generico ? "generico" : "sqlite"});
        QProcess::execute("sqlite3", {banco, limpar});
        const Medida b = filho("sqlite3", {banco}, base);
        nosso << m.ms;
        sqlite << b.ms;
        razoes << m.ms / b.ms;
        cpuNosso << m.cpu;
        cpuSqlite << b.cpu;
        rssNosso = std::max(rssNosso, m.saida);
        std::printf("  rodada %d: ImportarFuncoes %.0f ms, sqlite3 %.0f ms, razão %.2f\n", rodada + 1, m.ms,
                    b.ms, m.ms / b.ms);
    }
    QList<double> validacao;
    for (int rodada = 0; rodada < rodadas; ++rodada)
        validacao << double(
            filho(QCoreApplication::applicationFilePath(), {"--importar", pasta, csv, "validar"}).saida);
    std::printf("%d linhas (%lld bytes), %d rodadas, gravação %s\n", linhas, QFileInfo(csv).size(), rodadas,
                generico ? "genérica (QSqlQuery)" : "do programa");
    std::printf("  ImportarFuncoes: %8.0f ms (mediana), processador %6.0f ms, pico de memória %ld KB\n",
                mediana(nosso), mediana(cpuNosso), rssNosso);
    std::printf("  sqlite3 .import + insert select: %8.0f ms (mediana), processador %6.0f ms\n",
                mediana(sqlite), mediana(cpuSqlite));
    std::printf("  só a validação (primeira passagem): processador %6.0f ms (mediana)\n", mediana(validacao));
    std::printf("  razão (mediana das rodadas): %.2f; das medianas: %.2f; de processador: %.2f\n",
                mediana(razoes), mediana(nosso) / mediana(sqlite), mediana(cpuNosso) / mediana(cpuSqlite));
    return 0;
}
