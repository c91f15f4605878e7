// Finalizing an enhancement (the merge into the baseline) beside the same
// merge written by hand as set statements, on one SQLite file (run by hand):
// two applications hold the same baseline and the same enhancement with
// CHANGES marked functions (40% changed, 30% removed, 30% added, half data,
// half transaction functions); "A" is finalized by the operation, "B" by
// the hand-written delete/update ... from/insert ... select in one
// transaction. Prints both times, their ratio and the resident memory
// before and after each.
// Usage: bench_finalizacao [changes=100000] [folder]

#include "core/Contexto.h"
#include "core/OperacoesProjeto.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// Resident and peak resident memory of this process, in MB.
QString memoria()
{
    // Reads the Linux status file of this process. VmRSS is the current resident size and VmHWM
    // the peak; simplified collapses the spacing to "VmRSS: <n> kB". An empty string comes back
    // when the file cannot be opened.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList r;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS") || linha.startsWith("VmHWM"))
            r << QString::fromLatin1(linha.simplified());
    return r.join(QStringLiteral(", "));
}

struct Tempo {
    double parede;
    double processador;
};

// Wall time comes from QElapsedTimer. Processor time comes from std::clock ticks turned into
// milliseconds with * 1000 / CLOCKS_PER_SEC.
Tempo medir(const std::function<void()> &f)
{
    QElapsedTimer t;
    const std::clock_t c = std::clock();
    t.start();
    f();
    return {t.nsecsElapsed() / 1e6, double(std::clock() - c) * 1000.0 / CLOCKS_PER_SEC};
}

// The baseline project is created already in situation "F". Even i goes to FUN_TD_D as ALI and odd
// i to FUN_TT_D as EE, so the data table holds even ids and the transaction table odd ids, from 0
// to funcoes - 1.
void gerar(Banco &b, const QString &a, int funcoes)
{
    b.executar("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, 'G', 'G')", {a});
    b.executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) values "
               "(?, 'D1', 'D', 'DESENVOLVIMENTO', 'F')",
               {a});
    b.transacao([&] {
        QSqlQuery td(b.db()), tt(b.db());
        td.prepare("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, "
                   "ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, 'D1', ?, ?, ?, ?, 'Média', ?)");
        tt.prepare("insert into FUN_TT_D (ID_FTT, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, ARQ_LOGICOS, "
                   "ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, 'D1', ?, ?, ?, ?, 'Média', ?)");
        for (int i = 0; i < funcoes; ++i) {
            QSqlQuery &q = i % 2 ? tt : td;
            const QVariantList v{i, a, i % 2 ? "EE" : "ALI", QStringLiteral("Função %1").arg(i), 1 + i % 7, i % 60,
                                 double(3 + i % 5)};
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
    const int mudancas = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100000;
    QTemporaryDir temporaria;
    const QString pasta = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporaria.path();
    QDir().mkpath(pasta);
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

    // A baseline of as many functions as changes (the 30% added come new).
    const int base = mudancas * 7 / 10;
    QElapsedTimer t;
    t.start();
    // Applications A and B get identical baselines and marks, so the two finalizations work on the
    // same amount of data.
    for (const QString a : {"A", "B"}) {
        gerar(b, a, base);
        dm.pontos().CriarPontosD(a, "D1");
        dm.pontos().CriarItensInfluencia(a, "D1");
        OperacoesProjeto(b).CriarProjeto(a, "M1", "M", "MELHORIA");
        b.transacao([&] {
            for (const QString &tabela : {QStringLiteral("FUN_TD_M"), QStringLiteral("FUN_TT_M")}) {
                const QString id = tabela == "FUN_TD_M" ? "ID_FTD" : "ID_FTT";
                b.executar("update " + tabela + " set MELHORIA = ?, DESCRICAO = 'Alterada', PONTOS_FUNCAO = 7.125 "
                                                "where CO_APLICATIVO = ? and " + id + " % 7 < 4",
                           {QStringLiteral("ALTERAÇÃO"), a});
                b.executar("update " + tabela + " set MELHORIA = ? where CO_APLICATIVO = ? and " + id + " % 7 >= 4",
                           {QStringLiteral("EXCLUSÃO"), a});
                // New ids are the source id plus 2 * base, above every baseline id, which stays
                // below base; for a base of 70,000 they start at 140,000.
                b.executar("insert into " + tabela + " (" + id +
                               ", CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, " +
                               (tabela == "FUN_TD_M" ? "REG_LOGICOS" : "ARQ_LOGICOS") +
                               ", ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) select " + id + " + ?, "
                               "CO_APLICATIVO, CO_PROJETO, FUNCAO, 'Nova', 1, 1, 'Simples', 3, ? from " + tabela +
                               " where CO_APLICATIVO = ? and " + id + " % 7 < 3",
                           {base * 2, QStringLiteral("INCLUSÃO"), a});
            }
        });
    }
    // Only A is counted, since B is built the same way.
    const int marcadas = b.valor("select count(*) from FUN_TD_M where CO_APLICATIVO = 'A' and MELHORIA is not null")
                             .toInt() +
                         b.valor("select count(*) from FUN_TT_M where CO_APLICATIVO = 'A' and MELHORIA is not null")
                             .toInt();
    std::printf("finalizar melhoria: %d mudanças sobre base de %d funções (geradas em %.1f s)\n", marcadas, base,
                t.elapsed() / 1000.0);

    std::printf("memória antes: %s\n", qPrintable(memoria()));
    // The operation finalizes A and the hand-written statements finalize B. Resident memory
    // printed after each shows whether the peak grew.
    const Tempo operacao = medir([&] { OperacoesProjeto(dm.banco()).MudarSituacao("A", "M1", OperacoesProjeto::Acao::Finalizar); });
    std::printf("Finalizar (MudarSituacao): %.0f ms (processador %.0f ms); memória: %s\n", operacao.parede,
                operacao.processador, qPrintable(memoria()));

    const Tempo manual = medir([&] {
        b.transacao([&] {
            for (const bool dados : {true, false}) {
                const QString id = dados ? "ID_FTD" : "ID_FTT", c = dados ? "REG_LOGICOS" : "ARQ_LOGICOS";
                const QString d = dados ? "FUN_TD_D" : "FUN_TT_D", m = dados ? "FUN_TD_M" : "FUN_TT_M";
                // For each table pair: drop the removed rows from the baseline, copy the changed
                // columns over with update ... from, and insert the added rows under baseline
                // project D1.
                b.executar("delete from " + d + " where CO_APLICATIVO = 'B' and " + id + " in (select " + id +
                           " from " + m + " where CO_APLICATIVO = 'B' and CO_PROJETO = 'M1' and MELHORIA = ?)",
                           {QStringLiteral("EXCLUSÃO")});
                b.executar("update " + d + " set DESCRICAO = M.DESCRICAO, " + c + " = M." + c +
                           ", ITENS_DADOS = M.ITENS_DADOS, COMPLEXIDADE = M.COMPLEXIDADE, PONTOS_FUNCAO = "
                           "M.PONTOS_FUNCAO from " + m + " M where M.CO_APLICATIVO = 'B' and M.CO_PROJETO = 'M1' "
                           "and M.MELHORIA = ? and " + d + "." + id + " = M." + id + " and " + d +
                           ".CO_APLICATIVO = 'B'",
                           {QStringLiteral("ALTERAÇÃO")});
                b.executar("insert into " + d + " (" + id + ", CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, " + c +
                           ", ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) select " + id +
                           ", CO_APLICATIVO, 'D1', FUNCAO, DESCRICAO, " + c +
                           ", ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO from " + m +
                           " where CO_APLICATIVO = 'B' and CO_PROJETO = 'M1' and MELHORIA = ?",
                           {QStringLiteral("INCLUSÃO")});
            }
        });
    });
    std::printf("comandos escritos à mão: %.0f ms (processador %.0f ms); memória: %s\n", manual.parede,
                manual.processador, qPrintable(memoria()));
    // A ratio above 1 means the operation took longer than the hand-written statements.
    std::printf("razão: %.2f (processador %.2f)\n", operacao.parede / manual.parede,
                operacao.processador / manual.processador);
    return 0;
}
