/*
 * Runs the contract counting checks against both SQLite and Firebird. initTestCase_data adds a
 * global "motor" column, so every test function runs once per engine. init reopens the data module
 * only when the engine changes, and then rebuilds the whole fixture in one transaction, so each
 * test starts from the same rows. Most tests compute a ResultadoContrato with
 * ContagemContrato::Calcular and compare its per-mark contract points, item points, total and
 * value. Others drive GuiasMetricas, ItensNaoMensuraveis and OperacoesFuncao and expect Recusa
 * exceptions when a write is refused.
 */
#include "BancoFirebirdTeste.h"
#include "core/ContagemContrato.h"
#include "core/GuiasMetricas.h"
#include "core/OperacoesFuncao.h"
#include "core/PontosProjeto.h"
#include "core/Recusa.h"
#include "core/Vocabulario.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Counting for contracts under metric guides, over both engines.
//
// Fixture: application "SIS", finalized development project "D1", active
// enhancement project "M1" with: ALI 12 altered (10 points, the case's
// impact factor), AIE 500 and SE 502 included (7 and 5), EE 20 deleted after
// having been altered (4, a stale factor 75), AIE 14 deleted (7), EE 501
// conversion (4), ALI 13 taken over unchanged (7, no mark). Factors: 1.10
// rated in M1, 0.90 of the baseline. Application "DEV": active development
// project "D2" with ALI 7, EE 3, EEC 4 and the factor 1.02.
class TestContagemContrato : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    // Releases the shared data module once every test has run for both engines.
    void cleanupTestCase() { m_dm.reset(); }

    void regra_data();
    void regra();
    void desenvolvimento_data();
    void desenvolvimento();
    void alteradaDepoisExcluida();
    void guias();
    void projetoSemGuiaOuFinalizado();
    void bancoAnteriorGanhaTabelas();

private:
    // Dereferences m_dm unchecked, so it may only be called after abrir has built the module.
    Banco &b() { return m_dm->banco(); }
    OperacoesFuncao ops()
    {
        // A fresh OperacoesFuncao is built on each call. Its id source asks the data module for
        // the next n ids of table t, and it captures this, so the object must not outlive the
        // fixture.
        return OperacoesFuncao(b(), [this](const QString &t, int n) { return m_dm->ProximosIds(t, n); });
    }
    void abrir(const QString &motor);

    // Holds each engine's ini file and the SQLite folder for the whole run.
    QTemporaryDir m_dir;
    // Empty until the first Firebird open creates the database. Later opens reuse the same
    // database, which is what lets bancoAnteriorGanhaTabelas reopen a database whose tables it
    // altered.
    QString m_fbBanco;
    QString m_ini;
    std::unique_ptr<Configuracao> m_cfg;
    // m_cfg and m_ctx are passed by reference to TfDMZor. They are declared before m_dm, so they
    // are destroyed after it.
    Contexto m_ctx;
    std::unique_ptr<TfDMZor> m_dm;
    // The engine of the open module; init compares it with the row's engine to decide whether to
    // reopen.
    QString m_motor;
};

void TestContagemContrato::initTestCase_data()
{
    // Global data: each test function runs under every row, first sqlite and then firebird.
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestContagemContrato::abrir(const QString &motor)
{
    m_dm.reset();
    m_ini = QDir(m_dir.path()).filePath(motor + ".ini");
    IniArquivo arquivo(m_ini);
    if (motor == "firebird") {
        // QSKIP marks the current test as skipped and returns from abrir without building a
        // module.
        if (!BancoFirebirdTeste::disponivel())
            QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
        if (m_fbBanco.isEmpty()) {
            QString erro;
            m_fbBanco = BancoFirebirdTeste::criar("tst_contagem_contrato", &erro);
            QVERIFY2(!m_fbBanco.isEmpty(), qPrintable(erro));
        }
        BancoFirebirdTeste::configurar(arquivo, m_fbBanco);
    } else {
        const QString pasta = QDir(m_dir.path()).filePath("sqlite");
        QDir().mkpath(pasta);
        // For SQLite, the ServerName key is set to a folder inside the temporary directory.
        arquivo.escrever("CurrentVersion", "ServerName", pasta);
    }
    // The ini must be on disk before Configuracao reads it on the next line.
    QVERIFY(arquivo.gravar());
    m_cfg = std::make_unique<Configuracao>(m_ini);
    // The context is cleared so nothing from a previous module carries into the new one.
    m_ctx = {};
    m_dm = std::make_unique<TfDMZor>(*m_cfg, m_ctx);
    // bancoAnteriorGanhaTabelas depends on this opening step to bring back the dropped guide
    // tables and columns.
    QVERIFY2(m_dm->db_ZorBeforeConnect(), qPrintable(m_dm->erro()));
    // Set only after the open succeeds, so after a failed open the next init tries again.
    m_motor = motor;
}

void TestContagemContrato::init()
{
    QFETCH_GLOBAL(QString, motor);
    if (!m_dm || m_motor != motor)
        abrir(motor);
    // abrir may have skipped or failed, leaving no module to seed.
    if (!m_dm)
        return;
    // All deletes and inserts run in one transaction, so the fixture is written as a whole.
    b().transacao([&] {
        for (const char *t : {"PROJETO", "APLICATI", "FUN_TD_D", "FUN_TT_D", "FUN_TD_M", "FUN_TT_M", "PONTOS_D",
                              "PONTOS_M", "ITEM_INM", "GUIA", "GUIA_FAT", "GUIA_INM", "SEQUENCI"})
            b().executar(QStringLiteral("delete from %1").arg(t));
        for (const char *a : {"SIS", "DEV"})
            b().executar("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, ?, ?)",
                         {a, "Aplicativo", "Dono"});
        // Inserts a project with the given category and situation; "F" is the finalized situation
        // that the other tests rely on.
        const auto projeto = [&](const char *a, const char *p, const QString &categoria, const char *situacao) {
            b().executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) "
                         "values (?, ?, ?, ?, ?)",
                         {a, p, "Projeto", categoria, situacao});
        };
        projeto("SIS", "D1", Vocabulario::Desenvolvimento, "F");
        projeto("SIS", "M1", Vocabulario::Melhoria, "A");
        projeto("DEV", "D2", Vocabulario::Desenvolvimento, "A");
        // Typed nulls, so the driver binds a null string for CO_PROJETO_D or MELHORIA and a null
        // double for FATOR_IMPACTO.
        const QVariant nulo(QMetaType::fromType<QString>());
        const QVariant semFator(QMetaType::fromType<double>());
        // Inserts an enhancement function of SIS/M1, into FUN_TD_M keyed by ID_FTD when dados is
        // true, otherwise into FUN_TT_M keyed by ID_FTT. A null projetoD marks a function that did
        // not exist in D1.
        const auto m = [&](bool dados, int id, const QVariant &projetoD, const char *funcao, int pontos,
                           const QVariant &marca, const QVariant &fator) {
            b().executar(QStringLiteral("insert into %1 (%2, CO_APLICATIVO, CO_PROJETO, CO_PROJETO_D, FUNCAO, "
                                        "DESCRICAO, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA, FATOR_IMPACTO) "
                                        "values (?, 'SIS', 'M1', ?, ?, ?, 'Simples', ?, ?, ?)")
                             .arg(dados ? "FUN_TD_M" : "FUN_TT_M", dados ? "ID_FTD" : "ID_FTT"),
                         {id, projetoD, funcao, QStringLiteral("Função %1").arg(id), pontos, marca, fator});
        };
        m(true, 12, "D1", "ALI", 10, Vocabulario::Alteracao, semFator);
        m(true, 500, nulo, "AIE", 7, Vocabulario::Inclusao, semFator);
        m(false, 502, nulo, "SE", 5, Vocabulario::Inclusao, semFator);
        // The deletion keeps a factor of 75, but the counting must ignore it: regra expects
        // deletions at 30 %, giving 4 × 30 % = 1,20.
        m(false, 20, "D1", "EE", 4, Vocabulario::Exclusao, 75.0);
        m(true, 14, "D1", "AIE", 7, Vocabulario::Exclusao, semFator);
        m(false, 501, nulo, "EE", 4, Vocabulario::Conversao, semFator);
        // With no mark, ALI 13 is left out of the result, which is why r.funcoes has 6 lines, not
        // 7.
        m(true, 13, "D1", "ALI", 7, nulo, semFator);
        // The adjustment factors feed IFPUG rows, for example inclusion 12 × 1,10 = 13,2 and
        // deletion 11 × 0,90 = 9,9; the stored point columns stay zero.
        b().executar("insert into PONTOS_M (CO_APLICATIVO, CO_PROJETO, PONTOS_INC_M, PONTOS_ALT_M, PONTOS_EXC_M, "
                     "PONTOS_CON_M, FATOR_AJUSTE_M, FATOR_AJUSTE_D) values ('SIS', 'M1', 0, 0, 0, 0, 1.10, 0.90)");
        const auto d = [&](bool dados, int id, const char *funcao, int pontos) {
            b().executar(QStringLiteral("insert into %1 (%2, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, "
                                        "COMPLEXIDADE, PONTOS_FUNCAO) values (?, 'DEV', 'D2', ?, ?, 'Simples', ?)")
                             .arg(dados ? "FUN_TD_D" : "FUN_TT_D", dados ? "ID_FTD" : "ID_FTT"),
                         {id, funcao, QStringLiteral("Função %1").arg(id), pontos});
        };
        d(true, 1, "ALI", 7);
        d(false, 2, "EE", 3);
        d(false, 3, "EEC", 4);
        // This positional insert depends on PONTOS_D's column order; its last value is the 1,02
        // factor.
        b().executar("insert into PONTOS_D values ('DEV', 'D2', 0, 0, 0, 0, 0, 0, 0, 1.02)");
        // Both sequence starts are above every fixture id, the highest of which is 502.
        b().executar("insert into SEQUENCI (FTD, FTT) values (600, 700)");
    });
}

void TestContagemContrato::regra_data()
{
    QTest::addColumn<QString>("guia");
    QTest::addColumn<double>("fator"); // impact factor of ALI 12; 0: none stored
    QTest::addColumn<bool>("itens");   // 3 × item 1 and 1 × item 3 (0,6 PF each)
    QTest::addColumn<double>("preco"); // 0: no price
    // Contract points: included, altered, deleted, conversion, items, total; value (-1: none).
    QTest::addColumn<QList<double>>("esperado");
    QTest::addColumn<double>("valor");

    // Traced: inclusion 7 + 5 = 12 at 100 %, alteration 10 × 50 % = 5, deletion (4 + 7) × 30 % =
    // 3,3, conversion 4, total 24,3.
    QTest::newRow("SISP 2.1, fator 50 %") << "SISP 2.1" << 50.0 << false << 0.0
                                          << QList<double>{12, 5, 3.3, 4, 0, 24.3} << -1.0;
    QTest::newRow("SISP 2.1, fator 75 %") << "SISP 2.1" << 75.0 << false << 0.0
                                          << QList<double>{12, 7.5, 3.3, 4, 0, 26.8} << -1.0;
    QTest::newRow("SISP 2.1, fator 90 %") << "SISP 2.1" << 90.0 << false << 0.0
                                          << QList<double>{12, 9, 3.3, 4, 0, 28.3} << -1.0;
    // With no stored factor and with 60, which is not in the guide's list, the count falls back to
    // the default 50 %, matching the first row.
    QTest::newRow("SISP 2.1, sem fator: o padrão") << "SISP 2.1" << 0.0 << false << 0.0
                                                   << QList<double>{12, 5, 3.3, 4, 0, 24.3} << -1.0;
    QTest::newRow("SISP 2.1, fator fora da lista: o padrão") << "SISP 2.1" << 60.0 << false << 0.0
                                                            << QList<double>{12, 5, 3.3, 4, 0, 24.3} << -1.0;
    // The same figures, except deletion is 11 × 40 % = 4,4, giving a total of 25,4.
    QTest::newRow("SISP 2.0, exclusão 40 %") << "SISP 2.0" << 50.0 << false << 0.0
                                             << QList<double>{12, 5, 4.4, 4, 0, 25.4} << -1.0;
    // IFPUG: the plain adjusted figure, (7 + 5 + 10 + 4) × 1,10 + 11 × 0,90.
    QTest::newRow("IFPUG com fator de ajuste") << "IFPUG" << 0.0 << false << 0.0
                                               << QList<double>{13.2, 11, 9.9, 4.4, 0, 38.5} << -1.0;
    // 26,70 × 550,55 = 14699,685: cut to the cent, as every figure.
    QTest::newRow("itens e preço") << "SISP 2.1" << 50.0 << true << 550.55
                                   << QList<double>{12, 5, 3.3, 4, 2.4, 26.7} << 14699.68;
    // 4 × 41,7 % = 1,668 and 7 × 41,7 % = 2,919: each line cut to 1,66 and 2,91.
    QTest::newRow("percentual cortado por função") << "Contrato 41,7" << 50.0 << false << 10.0
                                                   << QList<double>{12, 5, 4.57, 4, 0, 25.57} << 255.7;
}

void TestContagemContrato::regra()
{
    QFETCH(QString, guia);
    QFETCH(double, fator);
    QFETCH(bool, itens);
    QFETCH(double, preco);
    QFETCH(QList<double>, esperado);
    QFETCH(double, valor);
    GuiasMetricas guias(b());
    // The guide is copied from SISP 2.1 with a 41,7 % deletion and saved under the row's own name.
    if (guia == "Contrato 41,7") {
        Guia g = guias.Copiar("SISP 2.1", guia);
        g.exclusao = 41.7;
        g.preco = preco;
        guias.Gravar(g, guia);
    } else if (preco > 0) {
        Guia g = guias.Copiar(guia, "Com preço");
        g.preco = preco;
        guias.Gravar(g, "Com preço");
        guia = "Com preço";
    }
    guias.DefinirGuiaProjeto("SIS", "M1", guia);
    // A factor of 0 leaves the stored value null, so the guide's default applies.
    if (fator > 0)
        b().executar("update FUN_TD_M set FATOR_IMPACTO = ? where ID_FTD = 12", {fator});
    if (itens) {
        ItensNaoMensuraveis inm(b());
        // Incluir returns the item's sequence in the project, 1 and then 2. The second call names
        // its item by text rather than by code.
        QCOMPARE(inm.Incluir("SIS", "M1", "1", 3, "Rótulos da tela de clientes"), 1);
        QCOMPARE(inm.Incluir("SIS", "M1", "arquivo de CONFIGURACAO", 1, "Parâmetros"), 2);
    }
    const ResultadoContrato r = ContagemContrato(b()).Calcular("SIS", "M1");
    QCOMPARE(r.guia.nome, guia);
    QCOMPARE(QList<double>({r.inclusao.contrato, r.alteracao.contrato, r.exclusao.contrato, r.conversao.contrato,
                            r.pontosItens, r.total}),
             esperado);
    // -1 in the row means the guide has no price, so no value is expected.
    QCOMPARE(r.valor.has_value(), valor >= 0);
    if (r.valor)
        QCOMPARE(*r.valor, valor);
    // IFPUG points by mark, whatever the guide; the unchanged function is left out.
    QCOMPARE(QList<double>({r.inclusao.pontos, r.alteracao.pontos, r.exclusao.pontos, r.conversao.pontos}),
             QList<double>({12, 10, 11, 4}));
    // Six lines: the seven fixture functions minus the unmarked ALI 13.
    QCOMPARE(r.funcoes.size(), 6);
    // The lines add up to the total.
    double soma = 0;
    for (const LinhaContrato &l : r.funcoes)
        soma += l.contrato;
    for (const ItemProjeto &i : r.itens)
        soma += i.pontos;
    // Compared in cents, so floating-point drift in the sum cannot fail the check.
    QCOMPARE(qRound64(soma * 100), qRound64(r.total * 100));
}

void TestContagemContrato::desenvolvimento_data()
{
    QTest::addColumn<QString>("guia");
    QTest::addColumn<QList<double>>("esperado"); // included, conversion, total
    // ALI 7 + EE 3 = 10 counted as inclusion and EEC 4 as conversion; under IFPUG each is
    // multiplied by 1,02.
    QTest::newRow("SISP 2.1: tudo inclusão, EEC conversão") << "SISP 2.1" << QList<double>{10, 4, 14};
    QTest::newRow("IFPUG: fator 1,02") << "IFPUG" << QList<double>{10.2, 4.08, 14.28};
}

void TestContagemContrato::desenvolvimento()
{
    QFETCH(QString, guia);
    QFETCH(QList<double>, esperado);
    GuiasMetricas(b()).DefinirGuiaProjeto("DEV", "D2", guia);
    const ResultadoContrato r = ContagemContrato(b()).Calcular("DEV", "D2");
    QCOMPARE(QList<double>({r.inclusao.contrato, r.conversao.contrato, r.total}), esperado);
    // A development project has no alterations or deletions. EEC counts as conversion, so
    // inclusion has 2 functions.
    QCOMPARE(r.alteracao.funcoes + r.exclusao.funcoes, 0);
    QCOMPARE(r.inclusao.funcoes, 2);
}

void TestContagemContrato::alteradaDepoisExcluida()
{
    GuiasMetricas(b()).DefinirGuiaProjeto("SIS", "M1", "SISP 2.1");
    const ProjetoAlvo alvo{"SIS", "M1"};
    // Saving ALI 13, which was taken over unchanged from D1, with these counts marks it as
    // altered, as the next check shows.
    EntradaFuncao e;
    e.id = 13;
    e.funcao = "ALI";
    e.descricao = "Função 13";
    e.contagem1 = 1;
    e.contagem2 = 10;
    e.fatorImpacto = 75;
    FuncaoGravada f = ops().Salvar(alvo, GrupoFuncao::Dados, e);
    QCOMPARE(f.melhoria, Vocabulario::Alteracao);
    QCOMPARE(f.fatorImpacto.value_or(-1), 75.0);
    // Saved again without a factor: keeps its own.
    e.fatorImpacto.reset();
    f = ops().Salvar(alvo, GrupoFuncao::Dados, e);
    QCOMPARE(f.fatorImpacto.value_or(-1), 75.0);
    // A factor outside the guide's list is refused.
    e.fatorImpacto = 60;
    try {
        ops().Salvar(alvo, GrupoFuncao::Dados, e);
        QFAIL("fator fora da lista aceito");
    } catch (const Recusa &r) {
        QCOMPARE(r.campo(), QStringLiteral("FATOR_IMPACTO"));
    }
    // A new altered function takes the default.
    e.id = 14;
    e.funcao = "AIE";
    e.fatorImpacto.reset();
    e.descricao = "Função 14";
    QCOMPARE(ops().Salvar(alvo, GrupoFuncao::Dados, e).fatorImpacto.value_or(-1), 50.0);

    // 13 deleted after the change: paid as a deletion (7 × 30 % = 2,10, not 2,09).
    f = ops().MarcarExclusao(alvo, GrupoFuncao::Dados, 13);
    QVERIFY(!f.fatorImpacto);
    QVERIFY(b().valor("select FATOR_IMPACTO from FUN_TD_M where ID_FTD = 13").isNull());
    const ResultadoContrato r = ContagemContrato(b()).Calcular("SIS", "M1");
    for (const LinhaContrato &l : r.funcoes)
        if (l.id == 13 && l.dados) {
            QCOMPARE(l.marca, Vocabulario::Exclusao);
            QCOMPARE(l.percentual, 30.0);
            QCOMPARE(l.contrato, 2.1);
        }
    // Deletions: 20 and 13 (4 and 7 points) × 30 % = 1,20 + 2,10; 14 is altered now.
    QCOMPARE(r.exclusao.contrato, 3.3);
}

void TestContagemContrato::guias()
{
    GuiasMetricas guias(b());
    // The three built-in guides, in sorted order.
    QCOMPARE(guias.Nomes(), QStringList({"IFPUG", "SISP 2.0", "SISP 2.1"}));
    const Guia sisp = guias.Ler("SISP 2.1");
    QVERIFY(sisp.embutido);
    QCOMPARE(sisp.exclusao, 30.0);
    // The default, 50, is one of SISP 2.1's three factors.
    QCOMPARE(sisp.fatorPadrao(), 50.0);
    QCOMPARE(sisp.fatores.size(), 3);
    QCOMPARE(sisp.itens.size(), 3);
    QVERIFY(!sisp.preco);
    QVERIFY(!sisp.fatorAjuste);
    QVERIFY(guias.Ler("IFPUG").fatorAjuste);
    QCOMPARE(guias.Ler("SISP 2.0").exclusao, 40.0);
    // The program's guides are read-only.
    QVERIFY_THROWS_EXCEPTION(Recusa, guias.Gravar(sisp, "SISP 2.1"));
    QVERIFY_THROWS_EXCEPTION(Recusa, guias.Excluir("SISP 2.1"));
    // A copy changes; once a finalized project uses it, it does not.
    Guia copia = guias.Copiar("SISP 2.1", "Órgão X");
    QVERIFY(!copia.embutido);
    copia.preco = 612.5;
    guias.Gravar(copia, "Órgão X");
    QCOMPARE(guias.Ler("Órgão X").preco.value_or(0), 612.5);
    // Copying to a name that is already taken is refused.
    QVERIFY_THROWS_EXCEPTION(Recusa, guias.Copiar("SISP 2.1", "Órgão X")); // name taken
    guias.DefinirGuiaProjeto("SIS", "M1", "Órgão X");
    // Deletion is refused while project M1 uses the guide.
    QVERIFY_THROWS_EXCEPTION(Recusa, guias.Excluir("Órgão X")); // in use
    // Once M1 is finalized, its guide can no longer be changed.
    b().executar("update PROJETO set SITUACAO = 'F' where CO_PROJETO = 'M1'");
    copia.exclusao = 10;
    try {
        guias.Gravar(copia, "Órgão X");
        QFAIL("guia de projeto finalizado alterado");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(),
                 QStringLiteral("O guia Órgão X é usado por um projeto finalizado e não pode ser alterado: copie-o."));
    }
    // The refused save left the stored deletion at 30 %.
    QCOMPARE(guias.Ler("Órgão X").exclusao, 30.0);
    // Invalid guides.
    Guia ruim = copia;
    ruim.nome = "Ruim";
    // A second factor of 50 duplicates an existing one and is refused.
    ruim.fatores << FatorImpacto{50, "de novo", false};
    QVERIFY_THROWS_EXCEPTION(Recusa, guias.Gravar(ruim));
    ruim = copia;
    // A 31-character name is refused.
    ruim.nome = QString(31, 'x');
    QVERIFY_THROWS_EXCEPTION(Recusa, guias.Gravar(ruim));
    ruim = copia;
    ruim.nome = "Ruim";
    // A negative price is refused.
    ruim.preco = -1;
    QVERIFY_THROWS_EXCEPTION(Recusa, guias.Gravar(ruim));
}

void TestContagemContrato::projetoSemGuiaOuFinalizado()
{
    try {
        // init assigns no guide, so the count is refused.
        ContagemContrato(b()).Calcular("SIS", "M1");
        QFAIL("contagem sem guia");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), QStringLiteral("O projeto não tem guia de métricas."));
    }
    ItensNaoMensuraveis inm(b());
    // Items are also refused while the project has no guide.
    QVERIFY_THROWS_EXCEPTION(Recusa, inm.Incluir("SIS", "M1", "1", 1, "x"));
    GuiasMetricas guias(b());
    QVERIFY_THROWS_EXCEPTION(Recusa, guias.DefinirGuiaProjeto("SIS", "M1", "Nenhum"));
    guias.DefinirGuiaProjeto("SIS", "M1", "SISP 2.1");
    QVERIFY_THROWS_EXCEPTION(Recusa, inm.Incluir("SIS", "M1", "9", 1, "x"));        // not in the guide
    QVERIFY_THROWS_EXCEPTION(Recusa, inm.Incluir("SIS", "M1", "1", 0, "x"));        // quantity
    QVERIFY_THROWS_EXCEPTION(Recusa, inm.Incluir("SIS", "M1", "1", 1, QString(101, 'x')));
    // Item named by text, quantity 2; the last check below reads its points as 1,2.
    QCOMPARE(inm.Incluir("SIS", "M1", "página estática", 2, "Ajuda"), 1);
    // IFPUG has no items: the project's item keeps the guide.
    QVERIFY_THROWS_EXCEPTION(Recusa, guias.DefinirGuiaProjeto("SIS", "M1", "IFPUG"));
    QCOMPARE(guias.GuiaDoProjeto("SIS", "M1"), QStringLiteral("SISP 2.1"));
    // Finalized projects refuse every write.
    QVERIFY_THROWS_EXCEPTION(Recusa, guias.DefinirGuiaProjeto("SIS", "D1", "SISP 2.1"));
    b().executar("update PROJETO set SITUACAO = 'F' where CO_PROJETO = 'M1'");
    QVERIFY_THROWS_EXCEPTION(Recusa, inm.Incluir("SIS", "M1", "1", 1, "x"));
    QVERIFY_THROWS_EXCEPTION(Recusa, inm.Excluir("SIS", "M1", 1));
    QVERIFY_THROWS_EXCEPTION(Recusa, guias.DefinirGuiaProjeto("SIS", "M1", "SISP 2.0"));
    // The refused writes left the single item untouched.
    QCOMPARE(inm.Listar("SIS", "M1").size(), 1);
    QCOMPARE(inm.Listar("SIS", "M1").first().pontos, 1.2);
}

void TestContagemContrato::bancoAnteriorGanhaTabelas()
{
    // A database of the previous version: without the guide tables and the new columns.
    b().executar("insert into GUIA (NO_GUIA, PC_INCLUSAO, PC_EXCLUSAO, PC_CONVERSAO, FATOR_AJUSTE, EMBUTIDO) "
                 "values ('X', 100, 100, 100, 'N', 'N')");
    for (const char *t : {"GUIA", "GUIA_FAT", "GUIA_INM", "ITEM_INM"})
        b().transacao([&] { b().executar(QStringLiteral("drop table %1").arg(t)); });
    // SQLite needs "drop column"; Firebird takes "drop".
    const QString drop = m_motor == "sqlite" ? "drop column" : "drop";
    for (const char *t : {"FUN_TD_M", "FUN_TT_M"})
        b().transacao([&] { b().executar(QStringLiteral("alter table %1 %2 FATOR_IMPACTO").arg(t, drop)); });
    b().transacao([&] { b().executar("alter table PROJETO " + drop + " NO_GUIA"); });
    QVERIFY(!b().existeTabela("GUIA"));
    // Reopening the same engine reuses the same database, so this open has to restore what was
    // dropped.
    abrir(m_motor);
    QVERIFY(m_dm);
    for (const char *t : {"GUIA", "GUIA_FAT", "GUIA_INM", "ITEM_INM"})
        QVERIFY2(b().existeTabela(t), t);
    // The functions kept their rows and gained the column.
    QCOMPARE(b().valor("select count(*) from FUN_TD_M where FATOR_IMPACTO is null").toInt(), 4);
    GuiasMetricas(b()).DefinirGuiaProjeto("SIS", "M1", "SISP 2.1");
    // 24,3 is SISP 2.1 with the default 50 % factor, the same as regra's first row.
    QCOMPARE(ContagemContrato(b()).Calcular("SIS", "M1").total, 24.3);
}

// Builds main without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestContagemContrato)
#include "tst_contagem_contrato.moc"
