// Timings of the counting work on a generated SQLite database (run by hand):
//   1. "Calcular" of the detailed count (recomputation + read) on a project
//      of 20,000 functions, beside the sqlite3 shell's grouped sum on the
//      same file;
//   2. creating an enhancement project over a 20,000-function baseline;
//   3. finalizing an enhancement with 10,000 changed, added and removed
//      functions.
// Usage: bench_contagem [folder]   (default: a temporary folder)

#include "core/Contagem.h"
#include "core/Contexto.h"
#include "core/OperacoesProjeto.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Sorts a copy and returns its upper middle value; of the 30 samples it takes index 15 after
// sorting, and an empty list gives 0.
double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Returns the wall time of one call to f, in milliseconds.
double medir(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

const char *const Tipos[] = {"ALI", "AIE", "EE", "EEC", "SE", "CE"};

// Types whose index i % 6 is 0 or 1 (ALI, AIE) go to FUN_TD_D and the other four go to FUN_TT_D.
// For 20,000 functions that makes 6,668 data rows and 13,332 transaction rows. Ids run from
// primeiroId, so two calls with the same start reuse the same ids under different application
// codes.
void gerarBase(Banco &b, const QString &a, const QString &p, int funcoes, qint64 primeiroId)
{
    b.transacao([&] {
        QSqlQuery td(b.db()), tt(b.db());
        td.prepare("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        tt.prepare("insert into FUN_TT_D (ID_FTT, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < funcoes; ++i) {
            const QString tipo = QString::fromLatin1(Tipos[i % 6]);
            QSqlQuery &q = (i % 6) < 2 ? td : tt;
            // The nine values follow the placeholder order: logical counts 1 to 7, items 0 to 59,
            // and points 3 to 7.
            const QVariantList v{primeiroId + i, a, p, tipo, QStringLiteral("Função %1").arg(i), 1 + i % 7,
                                 i % 60, "Média", double(3 + i % 5)};
            for (int k = 0; k < v.size(); ++k)
                q.bindValue(k, v[k]);
            q.exec();
        }
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporaria;
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporaria.path();
    QDir().mkpath(pasta);
    // Deleting the old database file makes each run start from an empty database, even in a folder
    // given on the command line.
    QFile::remove(QDir(pasta).filePath("Zelmora.sqlite"));
    IniArquivo ini(QDir(pasta).filePath("Zelmora.ini"));
    ini.escrever("CurrentVersion", "ServerName", pasta);
    ini.gravar();
    Configuracao cfg(ini.caminho());
    Contexto ctx;
    TfDMZor dm(cfg, ctx);
    if (!dm.db_ZorBeforeConnect()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.erro()));
        return 1;
    }
    Banco &b = dm.banco();

    // 1. Calcular on 20,000 functions.
    b.executar("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values ('GRANDE', 'G', 'G')");
    b.executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) values "
               "('GRANDE', 'D1', 'D', 'DESENVOLVIMENTO', 'A')");
    // The project's point records are created before the functions are generated, so Calcular
    // works on a fully set-up project.
    dm.pontos().CriarPontosD("GRANDE", "D1");
    dm.pontos().CriarItensInfluencia("GRANDE", "D1");
    gerarBase(b, "GRANDE", "D1", 20000, 1);
    // Other applications' functions make the table realistic.
    gerarBase(b, "OUTRO", "X", 20000, 1);
    Contagem contagem(b);
    QList<double> tempos;
    // Thirty timed calls, reported by their median; the extra call after them only supplies the
    // result whose unadjusted count is printed, or -1 when it has none.
    for (int i = 0; i < 30; ++i)
        tempos << medir([&] { contagem.DetalhadaD("GRANDE", "D1"); });
    const double calcular = mediana(tempos);
    const ResultadoContagem r = contagem.DetalhadaD("GRANDE", "D1");

    const QString arquivo = QDir(pasta).filePath("Zelmora.sqlite");
    // The shell's time per run of both grouped sums: 101 runs minus 1 run,
    // so that starting the shell does not count.
    const QString consulta = "select FUNCAO, sum(PONTOS_FUNCAO) from FUN_TD_D where CO_APLICATIVO = 'GRANDE' "
                             "and CO_PROJETO = 'D1' group by FUNCAO;\n"
                             "select FUNCAO, sum(PONTOS_FUNCAO) from FUN_TT_D where CO_APLICATIVO = 'GRANDE' "
                             "and CO_PROJETO = 'D1' group by FUNCAO;\n";
    // The queries are written to the shell's standard input and the channel is then closed, so the
    // shell ends after the last query. Timing starts only after the process has started.
    auto rodarShell = [&](int vezes) {
        QProcess p;
        p.start("sqlite3", {arquivo});
        p.waitForStarted();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < vezes; ++i)
            p.write(consulta.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(-1);
        return t.nsecsElapsed() / 1e6;
    };
    QList<double> amostras;
    for (int i = 0; i < 5; ++i)
        amostras << (rodarShell(101) - rodarShell(1)) / 100;
    const double shell = mediana(amostras);
    std::printf("Calcular (recomputação + leitura), 20.000 funções: %.2f ms (mediana de 30); "
                "sqlite3 group by: %.2f ms; razão %.2f; não ajustados %.0f\n",
                calcular, shell, shell > 0 ? calcular / shell : 0.0, r.naoAjustados.value_or(-1));

    // 2. A new enhancement project over a 20,000-function baseline.
    b.executar("update PROJETO set SITUACAO = 'F'");
    // Every project is marked "F" just before this, so the enhancement is created over a baseline
    // that is already closed.
    const double criar = medir([&] { OperacoesProjeto(b).CriarProjeto("GRANDE", "M1", "M", "MELHORIA"); });
    std::printf("Criar projeto de melhoria sobre base de 20.000 funções: %.1f ms\n", criar);

    // 3. Finalizing an enhancement with 10,000 changes: 4,000 changed,
    // 3,000 removed, 3,000 added.
    b.transacao([&] {
        // Rows with an id ending in 0 or 5 are marked as changed and rows with id % 5 = 1 as
        // removed, in both tables; the filter is on the project code alone.
        b.executar("update FUN_TD_M set MELHORIA = ?, DESCRICAO = 'Alterada' where CO_PROJETO = 'M1' and "
                   "ID_FTD % 5 = 0",
                   {QStringLiteral("ALTERAÇÃO")});
        b.executar("update FUN_TT_M set MELHORIA = ?, DESCRICAO = 'Alterada' where CO_PROJETO = 'M1' and "
                   "ID_FTT % 5 = 0",
                   {QStringLiteral("ALTERAÇÃO")});
        b.executar("update FUN_TD_M set MELHORIA = ? where CO_PROJETO = 'M1' and ID_FTD % 5 = 1",
                   {QStringLiteral("EXCLUSÃO")});
        b.executar("update FUN_TT_M set MELHORIA = ? where CO_PROJETO = 'M1' and ID_FTT % 5 = 1",
                   {QStringLiteral("EXCLUSÃO")});
        QSqlQuery q(b.db());
        // Added rows take ids from 100000 up, well past the generated ids 1 to 20,000.
        q.prepare("insert into FUN_TT_M (ID_FTT, CO_APLICATIVO, CO_PROJETO, CO_PROJETO_D, FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) values (?, 'GRANDE', 'M1', null, 'EE', 'Nova', 1, 1, 'Simples', 3, ?)");
        for (int i = 0; i < 3000; ++i) {
            q.bindValue(0, 100000 + i);
            q.bindValue(1, QStringLiteral("INCLUSÃO"));
            q.exec();
        }
    });
    // The printed count is read back from the tables, so it shows what the updates really marked.
    const int mudancas = b.valor("select count(*) from FUN_TD_M where MELHORIA is not null").toInt() +
                         b.valor("select count(*) from FUN_TT_M where MELHORIA is not null").toInt();
    const double finalizar = medir([&] { OperacoesProjeto(dm.banco()).MudarSituacao("GRANDE", "M1", OperacoesProjeto::Acao::Finalizar); });
    std::printf("Finalizar melhoria com %d funções alteradas, incluídas e excluídas: %.1f ms\n", mudancas, finalizar);
    return 0;
}
