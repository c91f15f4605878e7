// The export of the data function list (as "functions export" and the
// register window's "Excel" run it) to CSV, XLS and XLSX, beside the sqlite3
// shell's "-csv" output of the same columns in the same order, on one SQLite
// file of FUNCTIONS data functions (run by hand). Each export runs in a child
// process of its own, which prints its peak resident memory; prints each
// format's wall and processor time (median of the rounds), the ratios
// CSV / sqlite3 and XLSX / CSV, and the peak memory.
// Usage: bench_exportacao [functions=1000000] [folder] [rounds=3]
// A folder that already holds the generated file is reused.

#include "core/Contexto.h"
#include "counting/ConsultasContagem.h"
#include "counting/ExportacaoPlanilha.h"
#include "data/Conjunto.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{

// Points ServerName at the folder and connects. The Configuracao lives in the caller's unique_ptr,
// and the callers declare it before the data module, so it is destroyed after the module. A failed
// connection ends the process with status 1.
std::unique_ptr<TfDMZor> abrir(const QString &pasta, std::unique_ptr<Configuracao> &cfg, Contexto &ctx)
{
    IniArquivo ini(QDir(pasta).filePath("Zelmora.ini"));
    ini.escrever("CurrentVersion", "ServerName", pasta);
    ini.gravar();
    cfg = std::make_unique<Configuracao>(ini.caminho());
    auto dm = std::make_unique<TfDMZor>(*cfg, ctx);
    if (!dm->db_ZorBeforeConnect()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm->erro()));
        std::exit(1);
    }
    return dm;
}

// Select list of the shell query.
const char *const Colunas = "FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS";

// The child: one export, as the command line runs it; prints its peak memory in KB.
int exportar(const QString &pasta, const QString &arquivo)
{
    std::unique_ptr<Configuracao> cfg;
    Contexto ctx;
    // Runs the export exactly as the command line does. The three formats are called with the same
    // arguments except for the file name's extension.
    auto dm = abrir(pasta, cfg, ctx);
    Contexto sessao;
    // A session that cannot be read for SIS/D1 returns 1, and the parent treats that exit code as
    // a failure.
    if (!LerSessaoProjeto(dm->banco(), "SIS", "D1", sessao))
        return 1;
    Conjunto lista(dm->banco());
    AbrirConsulta(lista, ConsultaFuncoes(true, false, sessao));
    const ResultadoExportacao r = ExportarLista(arquivo, LinhasDoConjunto(lista), "DADOS", sessao);
    if (!r.gravado) {
        std::fprintf(stderr, "%s\n", qPrintable(r.erro));
        return 1;
    }
    // ru_maxrss is the peak resident size in kilobytes on Linux. It goes to standard output, where
    // the parent reads it.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%ld\n", u.ru_maxrss);
    return 0;
}

void gerar(const QString &pasta, int funcoes)
{
    std::unique_ptr<Configuracao> cfg;
    Contexto ctx;
    auto dm = abrir(pasta, cfg, ctx);
    Banco &b = dm->banco();
    b.executar("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values ('SIS', 'G', 'G')");
    b.executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) values "
               "('SIS', 'D1', 'D', 'DESENVOLVIMENTO', 'A')");
    // Descriptions of 20 to 50 characters; one in 50 starts as a formula would.
    b.executar(
        "insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, "
        "ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) "
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
        "select i, 'SIS', 'D1', case i % 3 when 0 then 'AIE' else 'ALI' end, "
        "case when i % 50 = 0 then '=Cadastro ' else 'Cadastro de ' end || "
        "substr('clientes pessoas físicas e jurídicas da região', 1, 8 + i % 30) || ' ' || i, "
        "1 + i % 7, 1 + i % 60, case i % 3 when 0 then 'Simples' when 1 then 'Média' else 'Complexa' end, "
        "5 + i % 11 from n",
        {funcoes});
    dm->pontos().CriarPontosD("SIS", "D1");
}

struct Medida {
    double ms = 0, cpu = 0;
    long kb = 0;
};

// Only children that have ended and been waited for are counted. One second and 200,000 µs in
// total gives 1000 + 200 = 1200 ms. Because each child runs alone and is awaited, the difference
// around one run is that child's processor time.
double cpuFilhos()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

Medida filho(const QString &programa, const QStringList &args, const QString &saida = {})
{
    QProcess p;
    // Standard error is passed through, so a child's messages reach the console.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!saida.isEmpty())
        p.setStandardOutputFile(saida);
    const double antes = cpuFilhos();
    QElapsedTimer t;
    t.start();
    p.start(programa, args);
    p.waitForFinished(-1);
    Medida m;
    m.ms = t.nsecsElapsed() / 1e6;
    m.cpu = cpuFilhos() - antes;
    // A crash or a nonzero exit of any child ends the whole benchmark.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "falhou: %s\n", qPrintable(programa));
        std::exit(1);
    }
    // Standard output is read only when it was not sent to a file; the shell run therefore keeps
    // kb at 0.
    if (saida.isEmpty())
        m.kb = p.readAllStandardOutput().trimmed().toLong();
    return m;
}

double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Exactly four arguments starting with --exportar switch to the child role used by filho.
    if (argc == 4 && QByteArray(argv[1]) == "--exportar")
        return exportar(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const int funcoes = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000000;
    QTemporaryDir temporaria;
    // An empty folder argument keeps the temporary folder while still letting rounds be set, as in
    // `bench_exportacao 1000 "" 5`.
    const QString pasta = argc > 2 && argv[2][0] ? QString::fromLocal8Bit(argv[2]) : temporaria.path();
    const int rodadas = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    QDir().mkpath(pasta);
    const QString banco = QDir(pasta).filePath("Zelmora.sqlite");
    // An existing database file is used as it is, whatever function count was given.
    if (!QFile::exists(banco)) {
        QElapsedTimer t;
        t.start();
        gerar(pasta, funcoes);
        std::printf("%d funções geradas em %.1f s\n", funcoes, t.elapsed() / 1000.0);
    }
    const QString shell =
        QStringLiteral("select %1 from FUN_TD_D where CO_APLICATIVO = 'SIS' and CO_PROJETO = 'D1' "
                       "order by ID_FTD")
            .arg(QLatin1String(Colunas));
    // Index 0 is sqlite3, 1 is CSV, 2 is XLS and 3 is XLSX, in the same order as nomes; kb keeps
    // the highest peak over all rounds.
    QList<double> ms[4], cpu[4];
    long kb[4] = {};
    const QStringList nomes{"sqlite3 -csv", "CSV", "XLS", "XLSX"};
    const QString eu = QCoreApplication::applicationFilePath();
    for (int r = 0; r < rodadas; ++r) {
        const Medida medidas[4] = {
            filho("sqlite3", {"-csv", banco, shell}, QDir(pasta).filePath("shell.csv")),
            filho(eu, {"--exportar", pasta, QDir(pasta).filePath("funcoes.csv")}),
            filho(eu, {"--exportar", pasta, QDir(pasta).filePath("funcoes.xls")}),
            filho(eu, {"--exportar", pasta, QDir(pasta).filePath("funcoes.xlsx")}),
        };
        std::printf("rodada %d:", r + 1);
        for (int i = 0; i < 4; ++i) {
            ms[i] << medidas[i].ms;
            cpu[i] << medidas[i].cpu;
            kb[i] = std::max(kb[i], medidas[i].kb);
            std::printf(" %s %.0f ms (proc. %.0f);", qPrintable(nomes[i]), medidas[i].ms, medidas[i].cpu);
        }
        std::printf("\n");
    }
    for (int i = 0; i < 4; ++i) {
        // Each export's file is "funcoes." plus the lower-case format name, for example
        // funcoes.xlsx.
        const QFileInfo arquivo(QDir(pasta).filePath(i == 0 ? "shell.csv" : "funcoes." + nomes[i].toLower()));
        std::printf("%-13s %8.0f ms, processador %8.0f ms, %6.1f MB escritos", qPrintable(nomes[i]),
                    mediana(ms[i]), mediana(cpu[i]), arquivo.size() / 1e6);
        // Peak memory is left out for sqlite3, whose output is a CSV file and not a memory figure.
        if (i > 0)
            std::printf(", pico de memória %.1f MB", kb[i] / 1024.0);
        std::printf("\n");
    }
    std::printf("razão CSV / sqlite3 -csv: %.2f (processador %.2f)\n", mediana(ms[1]) / mediana(ms[0]),
                mediana(cpu[1]) / mediana(cpu[0]));
    std::printf("razão XLSX / CSV: %.2f (processador %.2f)\n", mediana(ms[3]) / mediana(ms[1]),
                mediana(cpu[3]) / mediana(cpu[1]));
    return 0;
}
