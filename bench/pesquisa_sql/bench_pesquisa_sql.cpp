// The search conditions of the register lists at the statement level, on
// 100,000 data functions of one project: the former forms (SQLite folding
// each row into a new text with zor_semacento, Firebird folding each row
// through COLLATE UNICODE_CI_AI) beside the present ones (zor_semelhante;
// the folded copy DESCRICAO_PESQ), in the same process and at the same time,
// so that a busy machine slows both alike. The list statement as a window
// runs it: ordered by the description, the first page of 256 rows read, the
// cursor dropped (on Firebird that waits for the rows the server is still
// looking for, unless the statement asked for one page only: "rows 257").
//
//   bench_pesquisa_sql        (Firebird too when ZOR_FB_DIR... are set)
#include "BancoFirebirdTeste.h"

#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// Prints the text to standard error and ends the process with status 1, so any failure stops the
// run before more figures are printed.
void falhar(const QString &t)
{
    std::fprintf(stderr, "%s\n", qPrintable(t));
    std::exit(1);
}

// Fills FUN_TD_D with n rows of application APL, project P01, inside one transaction and through
// one prepared statement rebound per row.
void gerar(Banco &banco, int n)
{
    static const char *funcoes[] = {"ALI", "AIE"};
    static const char *complexidades[] = {"Simples", "Média", "Complexa"};
    banco.transacao([&] {
        QSqlQuery q(banco.db());
        if (!q.prepare(QStringLiteral(
                "insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, "
                "ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            throw ErroBanco::deQSqlError(q.lastError());
        for (int i = 1; i <= n; ++i) {
            // Every hundredth row (100, 200, …) gets the accented "Média" description, so with n =
            // 100,000 exactly 1,000 rows fold to "%media%"; no row holds "inexistente".
            const QString descricao = i % 100 == 0 ? QStringLiteral("Média de vendas por região %1").arg(i)
                                                   : QStringLiteral("Cadastro de clientes número %1").arg(i);
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("APL"));
            q.bindValue(2, QStringLiteral("P01"));
            // Odd and even ids alternate between ALI and AIE.
            q.bindValue(3, QString::fromLatin1(funcoes[i % 2]));
            q.bindValue(4, descricao);
            q.bindValue(5, 1 + i % 5);
            q.bindValue(6, 1 + i % 60);
            // i % 3 == 2 gives "Complexa", so among the 1,000 "Média" rows (ids 100k, where 100k %
            // 3 equals k % 3) the combined search matches k = 2, 5, … 998: 333 rows.
            q.bindValue(7, QString::fromUtf8(complexidades[i % 3]));
            // Parsed as 7.0 + (i % 3) * 3, giving 7, 10 or 13 points.
            q.bindValue(8, 7.0 + i % 3 * 3);
            if (!q.exec())
                throw ErroBanco::deQSqlError(q.lastError());
        }
    });
}

// Runs the list statement rep times and prints the median time. The number of '?' in cond must
// equal valores.size(), because the two fixed values are bound first.
void medir(Banco &b, const char *nome, const QString &cond, const QVariantList &valores,
           const QString &ordem = QStringLiteral(" order by DESCRICAO"), int rep = 7)
{
    std::vector<double> ms;
    int linhas = 0;
    for (int r = 0; r < rep; ++r) {
        QElapsedTimer t;
        t.start();
        // APL and P01 fill the two placeholders that come before cond in the statement.
        QVariantList v{QStringLiteral("APL"), QStringLiteral("P01")};
        v += valores;
        // ordem follows the conditions; an empty QString leaves the rows unordered, and " rows
        // 257" takes the place of the ordering.
        QSqlQuery q = b.executar(
            QStringLiteral("select * from FUN_TD_D where CO_APLICATIVO = ? and CO_PROJETO = ? and ") + cond + ordem,
            v);
        linhas = 0;
        // At most 256 rows are read, one page of the list.
        while (linhas < 256 && q.next())
            ++linhas;
        // Dropping a cursor that has not reached its end waits for the rows
        // the engine is still sending: part of what the search costs.
        q = QSqlQuery();
        // The timer is read only after the cursor is dropped, so the wait while it is released is
        // counted.
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // With the default 7 runs the sorted middle is ms[3]. linhas is the count of the last run.
    std::printf("  %-60s %7.1f ms  (%d linhas)\n", nome, ms[ms.size() / 2], linhas);
}

// Writes Zelmora.ini in pasta and connects. With fb empty, ServerName points to a "dados" folder
// created here; otherwise BancoFirebirdTeste::configurar fills the file. cfg is returned to the
// caller, which deletes it only after dm.reset(), because dm is built on *cfg.
std::unique_ptr<TfDMZor> conectar(const QString &pasta, const QString &fb, Configuracao *&cfg, Contexto &ctx)
{
    const QString ini = QDir(pasta).filePath(QStringLiteral("Zelmora.ini"));
    IniArquivo arquivo(ini);
    if (fb.isEmpty()) {
        const QString dados = QDir(pasta).filePath(QStringLiteral("dados"));
        QDir().mkpath(dados);
        arquivo.escrever(QStringLiteral("CurrentVersion"), QStringLiteral("ServerName"), dados);
    } else {
        BancoFirebirdTeste::configurar(arquivo, fb);
    }
    arquivo.escrever(QStringLiteral("CurrentVersion"), QStringLiteral("RootDirectory"), pasta);
    arquivo.gravar();
    cfg = new Configuracao(ini);
    auto dm = std::make_unique<TfDMZor>(*cfg, ctx);
    // Warnings go to an empty callback and are dropped.
    dm->definirAviso([](const QString &) {});
    if (!dm->db_ZorBeforeConnect())
        falhar(dm->erro());
    return dm;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = 100000;
    // The argument "firebird" skips the SQLite part. Any other argument, or none, runs it.
    const bool fazerSqlite = argc < 2 || QByteArray(argv[1]) != "firebird";
    try {
        if (fazerSqlite) {
            QTemporaryDir pasta;
            Contexto ctx;
            Configuracao *cfg = nullptr;
            auto dm = conectar(pasta.path(), {}, cfg, ctx);
            Banco &b = dm->banco();
            gerar(b, n);
            // Gathers table statistics for the planner before anything is timed.
            b.executar("analyze");
            std::printf("SQLite\n");
            // Each measure is taken in two passes, so every figure is printed twice, the second
            // after the table has already been read.
            for (int volta = 0; volta < 2; ++volta) {
                medir(b, "antes: media", "zor_semacento(DESCRICAO) like ?", {"%media%"});
                medir(b, "agora: media", "zor_semelhante(DESCRICAO, ?)", {"%media%"});
                medir(b, "antes: media + complexa",
                      "zor_semacento(DESCRICAO) like ? and zor_semacento(COMPLEXIDADE) like ?",
                      {"%media%", "%complexa%"});
                medir(b, "agora: media + complexa",
                      "zor_semelhante(DESCRICAO, ?) and zor_semelhante(COMPLEXIDADE, ?)",
                      {"%media%", "%complexa%"});
                medir(b, "antes: nada", "zor_semacento(DESCRICAO) like ?", {"%inexistente%"});
                medir(b, "agora: nada", "zor_semelhante(DESCRICAO, ?)", {"%inexistente%"});
            }
            dm.reset();
            delete cfg;
        }
        // The Firebird part runs only when the test server is configured. The database is created
        // under the name given here.
        if (BancoFirebirdTeste::disponivel()) {
            QString erro;
            const QString caminho = BancoFirebirdTeste::criar(QStringLiteral("erros_pesquisa_sql"), &erro);
            if (caminho.isEmpty())
                falhar(erro);
            QTemporaryDir pasta;
            Contexto ctx;
            Configuracao *cfg = nullptr;
            auto dm = conectar(pasta.path(), caminho, cfg, ctx);
            Banco &b = dm->banco();
            gerar(b, n);
            std::printf("Firebird\n");
            // The varchar length equals the pattern length: "%media%" is 7 characters,
            // "%complexa%" 10 and "%inexistente%" 13.
            auto velha = [](const char *c, int n) {
                return QString("%1 collate UNICODE_CI_AI like cast(? as varchar(%2) character set UTF8)")
                    .arg(c)
                    .arg(n);
            };
            // Tests the folded column c_PESQ and falls back to the collated test only where it is
            // null. This gives two placeholders per condition, so each pattern is bound twice in
            // the calls below.
            auto nova = [&](const char *c, int n) {
                return QString("(%1_PESQ like cast(? as varchar(%2) character set ASCII) or "
                               "(%1_PESQ is null and %3))")
                    .arg(c)
                    .arg(n)
                    .arg(velha(c, n));
            };
            for (int volta = 0; volta < 2; ++volta) {
                medir(b, "antes: media", velha("DESCRICAO", 7), {"%media%"});
                medir(b, "agora: media", nova("DESCRICAO", 7), {"%media%", "%media%"});
                medir(b, "antes: media + complexa",
                      velha("DESCRICAO", 7) + " and " + velha("COMPLEXIDADE", 10), {"%media%", "%complexa%"});
                medir(b, "agora: media + complexa", nova("DESCRICAO", 7) + " and " + nova("COMPLEXIDADE", 10),
                      {"%media%", "%media%", "%complexa%", "%complexa%"});
                // An empty ordem drops the "order by DESCRICAO" default.
                medir(b, "agora: media, sem ordem", nova("DESCRICAO", 7), {"%media%", "%media%"}, QString());
                medir(b, "agora: media, sem ordem, só a primeira página", nova("DESCRICAO", 7),
                      {"%media%", "%media%"}, QStringLiteral(" rows 257"));
                medir(b, "agora: media + complexa, sem ordem",
                      nova("DESCRICAO", 7) + " and " + nova("COMPLEXIDADE", 10),
                      {"%media%", "%media%", "%complexa%", "%complexa%"}, QString());
                medir(b, "antes: nada", velha("DESCRICAO", 13), {"%inexistente%"});
                medir(b, "agora: nada", nova("DESCRICAO", 13), {"%inexistente%", "%inexistente%"});
            }
            dm.reset();
            delete cfg;
        }
    } catch (const ErroBanco &e) {
        // The database error is printed with its statement in brackets.
        falhar(e.texto() + " [" + e.sql() + "]");
    }
    return 0;
}
