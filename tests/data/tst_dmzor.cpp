/*
 * Runs the data module and the project, application and statistics operations against a real
 * database, once for each engine row of the global data table: SQLite in a folder under a
 * temporary directory, and Firebird only when the test server can be reached. Before every case,
 * init writes an INI file for the engine and builds the configuration, a fresh session context and
 * the data module. It then connects, empties every schema table and recreates the structure, so
 * each case starts from the same empty database; cleanup destroys the module again. Small helpers
 * insert applications, projects and function rows directly with bound SQL. The cases then call the
 * operations under test and read the results back through the same connection.
 */
#include "BancoFirebirdTeste.h"
#include "core/Estatisticas.h"
#include "core/OperacoesAplicativo.h"
#include "core/OperacoesProjeto.h"
#include "core/Recusa.h"
#include "core/Senha.h"
#include "core/Utilitarios.h"
#include "core/Vocabulario.h"
#include "data/Conjunto.h"
#include "data/Esquema.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// The data module's operations, run as a table over both engines: SQLite
// always, Firebird when the test environment provides a server.
class TestDMZor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void colunasNaOrdemDoEsquema();
    void proximoId();
    void proximoIdVolta();
    void proximoIdComBancoOcupado();
    void totaisDesenvolvimento();
    void totaisSemFuncoes();
    void fatorAjuste();
    void criarPontosNaoSobrescreve();
    void totaisMelhoria();
    void melhoriaSemTotaisDoDesenvolvimento();
    void novaMelhoriaCopiaBase();
    void novaMelhoriaSemItensDoDesenvolvimento();
    void finalizarMelhoria();
    void finalizarMelhoriaComFalhaNaoAlteraNada();
    void finalizarMelhoriaIgualALinhaALinha();
    void estatisticasAcompanhamOCrescimento();
    void listaDoProjetoPeloIndiceDoProjeto();
    void finalizarDesenvolvimento();
    void suspenderEReativar();
    void finalizarDesenvolvimentoComFalhaNasConversoes();
    void finalizarMelhoriaSemDesenvolvimento();
    void excluirProjeto();
    void excluirAplicativo();
    void novoProjeto_data();
    void novoProjeto();
    void localizarSemDesenvolvimento();
    void estacoes();
    void verificarEstrutura();
    void fasesPadraoPreservamDescricao();
    void usuarioPadrao();
    void camposFase();
    void limpezas();
    void textoComoDigitado();
    void indiceSemCaixa();
    void consultasDeCadastro();

private:
    // The connection wrapper owned by the data module. It is usable only while m_dm exists, so it
    // must not be reached after cleanup or after one of the resets some cases perform.
    Banco &b() { return m_dm->banco(); }
    void aplicativo(const QString &a);
    void projeto(const QString &a, const QString &p, const QString &categoria, const QString &situacao = "A");
    void funcaoDados(qint64 id, const QString &a, const QString &p, const QString &funcao, double pontos,
                     const QString &descricao = "Função");
    void funcaoTransacao(qint64 id, const QString &a, const QString &p, const QString &funcao, double pontos);
    void funcaoMelhoria(bool dados, qint64 id, const QString &a, const QString &m, const QString &funcao,
                        double pontos, const QString &melhoria, const QString &projetoD = {},
                        const QString &descricao = "Função", int contagem = 1);
    // Reads the first column of the query as a double; a null value reads as 0 through QVariant's
    // conversion.
    double numero(const QString &sql, const QVariantList &v = {}) { return b().valor(sql, v).toDouble(); }
    int contar(const QString &tabela, const QString &condicao = {}, const QVariantList &v = {})
    {
        // The table name and condition are pasted into the statement text, so only fixed strings
        // from the cases belong there; values go through the bound list.
        return b().valor("select count(*) from " + tabela + (condicao.isEmpty() ? "" : " where " + condicao), v)
            .toInt();
    }
    // A development project "P1" of application "SIS", finalized, with data
    // functions 12 and 15 and transaction function 20 in its baseline.
    void baseFinalizada(double fator = 1.0);
    // A new enhancement project of a finalized development project "P1", as
    // the register and zelmora-cli create it (baseline copied).
    void novaMelhoria(const QString &a, const QString &m);
    // The finalization the windows and zelmora-cli run.
    void finalizar(const QString &a, const QString &p)
    {
        // Runs the same operation the application uses, so a refusal or a database error reaches
        // the case as an exception.
        OperacoesProjeto(b()).MudarSituacao(a, p, OperacoesProjeto::Acao::Finalizar);
    }

    // Holds the INI files and the SQLite folder for the whole run; QTemporaryDir removes it when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    // Path of the Firebird test database, created by the first Firebird init and reused by every
    // later case of that row.
    QString m_fbBanco;
    std::unique_ptr<Configuracao> m_cfg;
    // Session state the module reads and writes, as the cases on the current project, the
    // development lookup and the default user show; init resets it before each case.
    Contexto m_ctx;
    std::unique_ptr<TfDMZor> m_dm;
    // Collects each warning text the module reports through the callback installed in init, so
    // cases can count them instead of showing them.
    QStringList m_avisos;
};

void TestDMZor::initTestCase_data()
{
    // Each global row runs every case once, and its name becomes part of each case's reported
    // name.
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestDMZor::init()
{
    QFETCH_GLOBAL(QString, motor);
    const QString ini = QDir(m_dir.path()).filePath(motor + ".ini");
    IniArquivo arquivo(ini);
    // Firebird needs a server: without one, every case of this row is skipped with the helper's
    // reason.
    if (motor == "firebird") {
        if (!BancoFirebirdTeste::disponivel())
            QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
        // The database is created only once per run; its tables are emptied below, as they are for
        // SQLite.
        if (m_fbBanco.isEmpty()) {
            QString erro;
            m_fbBanco = BancoFirebirdTeste::criar("tst_dmzor", &erro);
            QVERIFY2(!m_fbBanco.isEmpty(), qPrintable(erro));
        }
        BancoFirebirdTeste::configurar(arquivo, m_fbBanco);
    } else {
        const QString pasta = QDir(m_dir.path()).filePath("sqlite");
        QDir().mkpath(pasta);
        // For SQLite, the folder that holds the database file is written under the server name
        // key.
        arquivo.escrever("CurrentVersion", "ServerName", pasta);
    }
    // The file must be on disk before Configuracao reads it on the next line.
    QVERIFY(arquivo.gravar());
    m_cfg = std::make_unique<Configuracao>(ini);
    // A fresh session, so values a previous case stored cannot leak into this one.
    m_ctx = {};
    m_dm = std::make_unique<TfDMZor>(*m_cfg, m_ctx);
    m_avisos.clear();
    // Warnings are captured instead of shown, so verificarEstrutura can count them.
    m_dm->definirAviso([this](const QString &t) { m_avisos << t; });
    // Connecting also brings the structure up to date, as the index case shows; a failure stops
    // the case with the module's error text.
    QVERIFY2(m_dm->db_ZorBeforeConnect(), qPrintable(m_dm->erro()));
    // A clean slate: every table of the schema present and empty, the phases in place.
    for (const Esquema::Tabela &t : Esquema::tabelas()) {
        // Only existing tables are emptied, because earlier cases drop tables such as Logon, Fase
        // and Custo.
        if (b().existeTabela(t.nome))
            b().executar("delete from " + t.nome);
    }
    // Recreates any dropped table and puts back the default phases after the wipe.
    m_dm->CriarEstrutura();
}

// Releases the module and its connection before the next init opens a new one.
void TestDMZor::cleanup() { m_dm.reset(); }

void TestDMZor::aplicativo(const QString &a)
{
    // Only the three columns the cases need; the application's name is derived from its code.
    b().executar("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, ?, ?)",
                 {a, "Aplicativo " + a, "Dono"});
}

void TestDMZor::projeto(const QString &a, const QString &p, const QString &categoria, const QString &situacao)
{
    // Every project gets the same creation date, and the situation defaults to active ("A").
    b().executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, DT_CRIACAO, SITUACAO) values "
                 "(?, ?, ?, ?, ?, ?)",
                 {a, p, "Projeto " + p, categoria, QDate(2026, 1, 2), situacao});
}

void TestDMZor::funcaoDados(qint64 id, const QString &a, const QString &p, const QString &funcao, double pontos,
                            const QString &descricao)
{
    // Counts and complexity are fixed; only the id, owner, kind, description and points vary
    // between calls.
    b().executar("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {id, a, p, funcao, descricao, 1, 10, "Simples", pontos});
}

void TestDMZor::funcaoTransacao(qint64 id, const QString &a, const QString &p, const QString &funcao, double pontos)
{
    // The transaction counterpart of funcaoDados, with a fixed description and a count of 5 data
    // items.
    b().executar("insert into FUN_TT_D (ID_FTT, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {id, a, p, funcao, "Transação", 1, 5, "Simples", pontos});
}

void TestDMZor::funcaoMelhoria(bool dados, qint64 id, const QString &a, const QString &m, const QString &funcao,
                               double pontos, const QString &melhoria, const QString &projetoD,
                               const QString &descricao, int contagem)
{
    // One helper writes both enhancement tables. The flag picks the table, its id column and its
    // count column; for example, dados=false writes FUN_TT_M with ID_FTT and ARQ_LOGICOS. An empty
    // projetoD or melhoria is stored as NULL, and a NULL mark is a row the totals leave out.
    b().executar(QStringLiteral("insert into %1 (%2, CO_APLICATIVO, CO_PROJETO, CO_PROJETO_D, FUNCAO, DESCRICAO, %3, "
                                    "ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) "
                                    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(dados ? "FUN_TD_M" : "FUN_TT_M", dados ? "ID_FTD" : "ID_FTT",
                          dados ? "REG_LOGICOS" : "ARQ_LOGICOS"),
                 {id, a, m, projetoD.isEmpty() ? QVariant() : QVariant(projetoD), funcao, descricao, contagem, 20,
                  "Média", pontos, melhoria.isEmpty() ? QVariant() : QVariant(melhoria)});
}

void TestDMZor::novaMelhoria(const QString &a, const QString &m)
{
    // Goes through the same creation path the register uses, which also copies the finalized
    // baseline rows, totals and influence items into the enhancement.
    OperacoesProjeto(b()).CriarProjeto(a, m, "Projeto " + m, "MELHORIA", QDate(2026, 1, 2));
}

void TestDMZor::baseFinalizada(double fator)
{
    aplicativo("SIS");
    projeto("SIS", "P1", "DESENVOLVIMENTO");
    // The totals row and the influence items must exist before an enhancement can copy them.
    m_dm->pontos().CriarPontosD("SIS", "P1");
    m_dm->pontos().CriarItensInfluencia("SIS", "P1");
    // Applies to every PONTOS_D row, and P1's is the only one at this point.
    b().executar("update PONTOS_D set FATOR_AJUSTE = ?", {fator});
    funcaoDados(12, "SIS", "P1", "ALI", 7, "Cliente");
    funcaoDados(15, "SIS", "P1", "AIE", 5, "Tabela externa");
    funcaoTransacao(20, "SIS", "P1", "EE", 3);
    // Marks every project as finalized; P1 is the only project here.
    b().executar("update PROJETO set SITUACAO = 'F'");
}

void TestDMZor::colunasNaOrdemDoEsquema()
{
    // The schema's columns in its order; on Firebird the folded copies of the
    // searched columns follow them.
    for (const Esquema::Tabela &t : Esquema::tabelas()) {
        QStringList esperadas, copias;
        for (const Esquema::Coluna &c : t.colunas) {
            esperadas << c.nome;
            // Only Firebird adds the folded search copies; on SQLite the table holds the schema's
            // columns alone.
            if (b().motor() == Motor::Firebird && !Esquema::colunaPesquisa(t.nome, c.nome).isEmpty())
                copias << Esquema::colunaPesquisa(t.nome, c.nome);
        }
        // The driver's view of the table. Names are upper-cased so the comparison ignores the case
        // in which the driver reports them.
        const QSqlRecord r = b().db().record(t.nome);
        QStringList reais;
        for (int i = 0; i < r.count(); ++i)
            reais << r.fieldName(i).toUpper();
        // Order counts: all of the schema's columns first, then the copies in the order of the
        // columns they come from.
        QCOMPARE(reais, esperadas + copias);
    }
}

void TestDMZor::proximoId()
{
    // The first draw creates the single sequence row, with FTD at 1 and FTT left null.
    QCOMPARE(m_dm->ProximoId("FTD"), 1);
    QCOMPARE(contar("SEQUENCI"), 1);
    QVERIFY(b().valor("select FTT from SEQUENCI").isNull());
    // A null counter starts at 1, just like a missing row.
    QCOMPARE(m_dm->ProximoId("FTT"), 1);
    QCOMPARE(m_dm->ProximoId("FTD"), 2);
    QCOMPARE(m_dm->ProximoId("qualquer"), 2); // any other text draws a transaction id
    // Each kind keeps its own counter, so two draws of each leave both at 2.
    QCOMPARE(numero("select FTD from SEQUENCI"), 2.0);
    QCOMPARE(numero("select FTT from SEQUENCI"), 2.0);
}

void TestDMZor::proximoIdComBancoOcupado()
{
    // Another station holds the write lock (SQLite) or the sequence row
    // (Firebird): the retries end with the configured wait and the drawing
    // fails as busy, instead of waiting once per retry.
    QCOMPARE(m_dm->ProximoId("FTD"), 1);
    const ParametrosConexao &p = m_dm->parametros();
    // A second connection built from the module's own parameters plays the other station.
    QSqlDatabase outra = QSqlDatabase::addDatabase(p.driver, "outra_estacao");
    outra.setDatabaseName(p.banco);
    outra.setHostName(p.host);
    outra.setUserName(p.usuario);
    outra.setPassword(p.senha);
    outra.setConnectOptions(p.opcoes);
    QVERIFY2(outra.open(), qPrintable(outra.lastError().text()));
    // Runs on every exit, including a failed check. It ends any open transaction on either engine,
    // closes the connection and drops the last handle before removeDatabase, so Qt finds no copy
    // of the connection still in use.
    const auto liberar = qScopeGuard([&] {
        QSqlQuery(outra).exec("ROLLBACK");
        outra.rollback();
        outra.close();
        outra = QSqlDatabase();
        QSqlDatabase::removeDatabase("outra_estacao");
    });
    QSqlQuery q(outra);
    if (b().motor() == Motor::SQLite) {
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a write.
        QVERIFY(q.exec("BEGIN IMMEDIATE"));
    } else {
        QVERIFY(outra.transaction());
        // An update that changes nothing still locks the sequence row inside the open transaction
        // until the rollback.
        QVERIFY2(q.exec("update SEQUENCI set FTD = FTD"), qPrintable(q.lastError().text()));
    }
    // A 400 ms wait keeps the case short; the elapsed bound below allows ten times that.
    b().definirEspera(400);
    QElapsedTimer relogio;
    relogio.start();
    // Starts as another kind, so a draw that returns without throwing fails the comparison.
    ErroBanco::Tipo tipo = ErroBanco::Tipo::Outro;
    try {
        m_dm->ProximoId("FTD");
    } catch (const ErroBanco &e) {
        tipo = e.tipo();
    }
    const qint64 ms = relogio.elapsed();
    // Puts a long wait back before any check can end the case early.
    b().definirEspera(10000);
    QCOMPARE(tipo, ErroBanco::Tipo::Ocupado);
    // One wait and one last attempt: not one wait per retry (100 retries).
    QVERIFY2(ms < 4000, qPrintable(QString::number(ms)));
}

void TestDMZor::proximoIdVolta()
{
    // 2147483647 is the largest 32-bit signed integer. The next FTD wraps to 1 instead of
    // overflowing, while FTT simply goes from 41 to 42.
    b().executar("insert into SEQUENCI (FTD, FTT) values (2147483647, 41)");
    QCOMPARE(m_dm->ProximoId("FTD"), 1);
    QCOMPARE(m_dm->ProximoId("FTT"), 42);
}

void TestDMZor::totaisDesenvolvimento()
{
    aplicativo("SIS");
    projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_dm->pontos().CriarPontosD("SIS", "P1");
    funcaoDados(1, "SIS", "P1", "ALI", 7);
    funcaoDados(2, "SIS", "P1", "ALI", 10);
    funcaoDados(3, "SIS", "P1", "ALI", 15);
    funcaoTransacao(4, "SIS", "P1", "EEC", 4);
    funcaoDados(5, "SIS", "OUTRO", "ALI", 99); // another project's function
    // A total of 37 gives a factor of 1.02 (0.65 + 37 / 100).
    m_dm->pontos().GravarFatorAjuste("SIS", "P1", 37, "DESENVOLVIMENTO");
    // Unadjusted: ALI 7 + 10 + 15 = 32, plus EEC 4, gives 36; the 99 points of project OUTRO are
    // not counted.
    QCOMPARE(m_dm->pontos().TotalPontosD("SIS", "P1", false), 36.0);
    QCOMPARE(numero("select PONTOS_ALI from PONTOS_D"), 32.0);
    QCOMPARE(numero("select PONTOS_EEC from PONTOS_D"), 4.0);
    QCOMPARE(numero("select PONTOS_EE from PONTOS_D"), 0.0);
    // Adjusted: 36 x 1.02 = 36.72, compared as ten-decimal text so float noise would show.
    QCOMPARE(QString::number(m_dm->pontos().TotalPontosD("SIS", "P1", true), 'f', 10), QString("36.7200000000"));
    // One kind at a time gives the same column.
    b().executar("update PONTOS_D set PONTOS_ALI = 0");
    m_dm->pontos().RecalcularPontosTipo("SIS", "P1", "ALI");
    QCOMPARE(numero("select PONTOS_ALI from PONTOS_D"), 32.0);
    m_dm->pontos().RecalcularPontosTipo("SIS", "P1", "XYZ"); // no such kind: nothing happens
}

void TestDMZor::totaisSemFuncoes()
{
    aplicativo("SIS");
    projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_dm->pontos().CriarPontosD("SIS", "P1");
    // Stale totals with no function rows behind them.
    b().executar("update PONTOS_D set PONTOS_ALI = 5, PONTOS_CE = 9");
    // Recalculation sets every kind to 0 instead of keeping the old values.
    m_dm->pontos().RecalcularPontosD("SIS", "P1");
    for (const QString &k : Vocabulario::TiposFuncao)
        QCOMPARE(numero("select PONTOS_" + k + " from PONTOS_D"), 0.0);
    QCOMPARE(m_dm->pontos().TotalPontosD("SIS", "P1", true), 0.0);
    // A project without its totals row reads 0 and raises nothing.
    QCOMPARE(m_dm->pontos().TotalPontosD("SIS", "SEM", true), 0.0);
    QCOMPARE(m_dm->pontos().TotalPontosM("SIS", "SEM", true), 0.0);
}

void TestDMZor::fatorAjuste()
{
    aplicativo("SIS");
    projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_dm->pontos().CriarPontosD("SIS", "P1");
    // Each pair fits factor = 0.65 + total / 100; for example, 70 gives 1.35 and 0 gives 0.65.
    const QList<QPair<double, double>> casos{{0, 0.65}, {70, 1.35}, {37, 1.02}, {42, 1.07}};
    for (const auto &[total, fator] : casos) {
        m_dm->pontos().GravarFatorAjuste("SIS", "P1", total, "DESENVOLVIMENTO");
        QCOMPARE(numero("select FATOR_AJUSTE from PONTOS_D"), fator);
    }
    // An unknown category changes nothing: the factor stays at the 1.07 of the last pair.
    m_dm->pontos().GravarFatorAjuste("SIS", "P1", 10, "OUTRA");
    QCOMPARE(numero("select FATOR_AJUSTE from PONTOS_D"), 1.07);
}

void TestDMZor::criarPontosNaoSobrescreve()
{
    aplicativo("SIS");
    projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_dm->pontos().CriarPontosD("SIS", "P1");
    // A new totals row starts at the factor of a zero total.
    QCOMPARE(numero("select FATOR_AJUSTE from PONTOS_D"), 0.65);
    m_dm->pontos().GravarFatorAjuste("SIS", "P1", 50, "DESENVOLVIMENTO");
    // Creating again keeps the existing row and the 1.15 that a total of 50 gave.
    m_dm->pontos().CriarPontosD("SIS", "P1");
    m_dm->pontos().CriarItensInfluencia("SIS", "P1");
    m_dm->pontos().CriarItensInfluencia("SIS", "P1");
    QCOMPARE(contar("PONTOS_D"), 1);
    QCOMPARE(contar("ITEM_INF"), 1);
    QCOMPARE(numero("select FATOR_AJUSTE from PONTOS_D"), 1.15);
    QSqlQuery q = b().executar("select * from ITEM_INF");
    QVERIFY(q.next());
    // Every column from index 2 to 15 of the new influence row reads 0.
    for (int i = 2; i < 16; ++i)
        QCOMPARE(q.value(i).toInt(), 0);
    // The two text columns start as one '0' per position, 17 and 6 of them.
    QCOMPARE(q.value("INTERFACE_USUARIO_MP").toString(), QString(17, '0'));
    QCOMPARE(q.value("FACILIDADE_OPERACIONAL_MP").toString(), QString(6, '0'));
}

void TestDMZor::totaisMelhoria()
{
    // The baseline factor 0.90 becomes the enhancement's FATOR_AJUSTE_D when the enhancement is
    // created.
    baseFinalizada(0.90);
    novaMelhoria("SIS", "M1");
    QCOMPARE(numero("select FATOR_AJUSTE_D from PONTOS_M"), 0.90);
    // Drops the copied baseline rows, so only the five rows below are counted.
    b().executar("delete from FUN_TD_M");
    b().executar("delete from FUN_TT_M");
    funcaoMelhoria(true, 1, "SIS", "M1", "ALI", 10, "INCLUSÃO");
    funcaoMelhoria(false, 2, "SIS", "M1", "EE", 4, "ALTERAÇÃO", "P1");
    funcaoMelhoria(false, 3, "SIS", "M1", "EE", 6, "CONVERSÃO");
    funcaoMelhoria(true, 4, "SIS", "M1", "ALI", 10, "EXCLUSÃO", "P1");
    funcaoMelhoria(true, 5, "SIS", "M1", "AIE", 7, "", "P1"); // unchanged: in no total
    m_dm->pontos().GravarFatorAjuste("SIS", "M1", 45, "MELHORIA"); // 1.10
    QCOMPARE(numero("select FATOR_AJUSTE_M from PONTOS_M"), 1.10);
    QCOMPARE(numero("select FATOR_AJUSTE_D from PONTOS_M"), 0.90);
    // Marked rows only: 10 + 4 + 6 + 10 = 30; the unmarked 7 is left out.
    QCOMPARE(m_dm->pontos().TotalPontosM("SIS", "M1", false), 30.0);
    QCOMPARE(numero("select PONTOS_INC_M from PONTOS_M"), 10.0);
    QCOMPARE(numero("select PONTOS_ALT_M from PONTOS_M"), 4.0);
    QCOMPARE(numero("select PONTOS_CON_M from PONTOS_M"), 6.0);
    QCOMPARE(numero("select PONTOS_EXC_M from PONTOS_M"), 10.0);
    // (10 + 4 + 6) x 1.10 + 10 x 0.90
    QCOMPARE(QString::number(m_dm->pontos().TotalPontosM("SIS", "M1", true), 'f', 8), QString("31.00000000"));
    QCOMPARE(numero("select FATOR_AJUSTE from PONTOS_D"), 0.90); // the baseline's factor is untouched
}

void TestDMZor::melhoriaSemTotaisDoDesenvolvimento()
{
    aplicativo("SIS");
    // A finalized development project without a PONTOS_D row. Both of the enhancement's factors
    // start at 0, so its adjusted total is 0 whatever rows it has.
    projeto("SIS", "P1", "DESENVOLVIMENTO", "F");
    novaMelhoria("SIS", "M1");
    QCOMPARE(numero("select FATOR_AJUSTE_M from PONTOS_M"), 0.0);
    QCOMPARE(numero("select FATOR_AJUSTE_D from PONTOS_M"), 0.0);
    funcaoMelhoria(true, 1, "SIS", "M1", "ALI", 10, "INCLUSÃO");
    QCOMPARE(m_dm->pontos().TotalPontosM("SIS", "M1", true), 0.0);
}

void TestDMZor::novaMelhoriaCopiaBase()
{
    baseFinalizada(1.07);
    // Ratings set on the baseline's influence row, to check that they are copied.
    b().executar("update ITEM_INF set PERFORMANCE = 4, INTERFACE_USUARIO_MP = '11110000000000000'");
    novaMelhoria("SIS", "M1");
    // Both data functions and the transaction are copied into the enhancement.
    QCOMPARE(contar("FUN_TD_M", "CO_PROJETO = 'M1'"), 2);
    QCOMPARE(contar("FUN_TT_M", "CO_PROJETO = 'M1'"), 1);
    // A copied row points back to its development project, keeps its values and carries no mark.
    QSqlQuery q = b().executar("select CO_PROJETO_D, FUNCAO, DESCRICAO, PONTOS_FUNCAO, MELHORIA from FUN_TD_M "
                               "where ID_FTD = 12");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("P1"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("ALI"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Cliente"));
    QCOMPARE(q.value(3).toDouble(), 7.0);
    QVERIFY(q.value(4).toString().isEmpty());
    q.finish();
    // Both factors start at the baseline's 1.07.
    QCOMPARE(numero("select FATOR_AJUSTE_M from PONTOS_M where CO_PROJETO = 'M1'"), 1.07);
    QCOMPARE(numero("select FATOR_AJUSTE_D from PONTOS_M where CO_PROJETO = 'M1'"), 1.07);
    QCOMPARE(numero("select PERFORMANCE from ITEM_INF where CO_PROJETO = 'M1'"), 4.0);
    QCOMPARE(b().valor("select INTERFACE_USUARIO_MP from ITEM_INF where CO_PROJETO = 'M1'").toString(),
             QStringLiteral("11110000000000000"));
    // Rating the enhancement changes only its own factor.
    m_dm->pontos().GravarFatorAjuste("SIS", "M1", 0, "MELHORIA");
    QCOMPARE(numero("select FATOR_AJUSTE_M from PONTOS_M"), 0.65);
    QCOMPARE(numero("select FATOR_AJUSTE_D from PONTOS_M"), 1.07);
    // Two applications may share a project code; a second creation of the same one copies nothing.
    QVERIFY_THROWS_EXCEPTION(Recusa, novaMelhoria("SIS", "M1"));
    // The refusal left the two rows of the first creation as they were.
    QCOMPARE(contar("FUN_TD_M"), 2);
}

void TestDMZor::novaMelhoriaSemItensDoDesenvolvimento()
{
    baseFinalizada();
    // Without the baseline's influence row, the enhancement still gets one, with zero ratings.
    b().executar("delete from ITEM_INF");
    novaMelhoria("SIS", "M1");
    QCOMPARE(contar("ITEM_INF", "CO_PROJETO = 'M1'"), 1);
    QCOMPARE(numero("select FACILIDADE_MUDANCAS from ITEM_INF where CO_PROJETO = 'M1'"), 0.0);
    QCOMPARE(contar("FUN_TD_M"), 2);
}

void TestDMZor::finalizarMelhoria()
{
    baseFinalizada(1.0);
    novaMelhoria("SIS", "M1");
    // Included 57, changed 12, removed 15; a conversion and an unchanged transaction.
    funcaoMelhoria(true, 57, "SIS", "M1", "AIE", 5, "INCLUSÃO", {}, "Nova \"tabela\" ação");
    // Row 12 becomes a change with new counts, a new complexity and 10 points.
    b().executar("update FUN_TD_M set MELHORIA = ?, DESCRICAO = ?, REG_LOGICOS = 3, ITENS_DADOS = 30, "
                 "COMPLEXIDADE = ?, PONTOS_FUNCAO = 10 where ID_FTD = 12",
                 {"ALTERAÇÃO", "Cliente alterado", "Média"});
    b().executar("update FUN_TD_M set MELHORIA = ? where ID_FTD = 15", {"EXCLUSÃO"});
    funcaoMelhoria(false, 70, "SIS", "M1", "EE", 4, "CONVERSÃO");
    funcaoMelhoria(false, 71, "SIS", "M1", "SE", 5, "INCLUSÃO");
    // Ratings changed in the enhancement's influence row are expected on P1's row after
    // finalization.
    b().executar("update ITEM_INF set PERFORMANCE = 5, FACILIDADE_MUDANCAS_MP = '10100' where CO_PROJETO = 'M1'");
    m_dm->pontos().GravarFatorAjuste("SIS", "M1", 42, "MELHORIA"); // 1.07

    finalizar("SIS", "M1");

    // Removal: row 15 is gone from the baseline.
    QCOMPARE(contar("FUN_TD_D", "ID_FTD = 15"), 0);
    QSqlQuery q = b().executar("select CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, "
                               "PONTOS_FUNCAO from FUN_TD_D where ID_FTD = 12");
    QVERIFY(q.next());
    // The changed row stays under P1, with every changed column applied.
    QCOMPARE(q.value(0).toString(), QStringLiteral("P1"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("ALI"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Cliente alterado"));
    QCOMPARE(q.value(3).toInt(), 3);
    QCOMPARE(q.value(4).toInt(), 30);
    QCOMPARE(q.value(5).toString(), QStringLiteral("Média"));
    QCOMPARE(q.value(6).toDouble(), 10.0);
    q.finish();
    // The added row lands under P1, with its quotes and accents intact.
    QCOMPARE(b().valor("select DESCRICAO from FUN_TD_D where ID_FTD = 57 and CO_PROJETO = 'P1'").toString(),
             QStringLiteral("Nova \"tabela\" ação"));
    QCOMPARE(contar("FUN_TT_D", "ID_FTT = 70"), 0); // conversions stay out of the baseline
    QCOMPARE(contar("FUN_TT_D", "ID_FTT = 71 and CO_PROJETO = 'P1'"), 1);
    QCOMPARE(contar("FUN_TT_D", "ID_FTT = 20"), 1);
    // The enhancement's factor, 1.07 from a total of 42, replaces the baseline's.
    QCOMPARE(numero("select FATOR_AJUSTE from PONTOS_D"), 1.07);
    QCOMPARE(numero("select PERFORMANCE from ITEM_INF where CO_PROJETO = 'P1'"), 5.0);
    QCOMPARE(b().valor("select FACILIDADE_MUDANCAS_MP from ITEM_INF where CO_PROJETO = 'P1'").toString(),
             QStringLiteral("10100"));
    QCOMPARE(b().valor("select SITUACAO from PROJETO where CO_PROJETO = 'M1'").toString(), QStringLiteral("F"));
    // Finalization records today's date.
    QCOMPARE(b().valor("select DT_FINALIZACAO from PROJETO where CO_PROJETO = 'M1'").toDate(), QDate::currentDate());
    // A later enhancement copies the merged baseline.
    novaMelhoria("SIS", "M2");
    // The merged baseline now holds 12 and 57 as data functions, and 20 and 71 as transactions.
    QCOMPARE(contar("FUN_TD_M", "CO_PROJETO = 'M2'"), 2);
    QCOMPARE(contar("FUN_TT_M", "CO_PROJETO = 'M2'"), 2);
    QCOMPARE(numero("select FATOR_AJUSTE_D from PONTOS_M where CO_PROJETO = 'M2'"), 1.07);
}

void TestDMZor::finalizarMelhoriaComFalhaNaoAlteraNada()
{
    baseFinalizada(1.0);
    novaMelhoria("SIS", "M1");
    b().executar("update FUN_TD_M set MELHORIA = ? where ID_FTD = 15", {"EXCLUSÃO"});
    b().executar("update FUN_TD_M set MELHORIA = ?, DESCRICAO = 'Mudou' where ID_FTD = 12", {"ALTERAÇÃO"});
    // An added transaction whose id the baseline took meanwhile (another
    // station): the merge fails after the data functions were applied.
    funcaoMelhoria(false, 99, "SIS", "M1", "SE", 5, "INCLUSÃO");
    // The baseline takes id 99 first, so inserting the enhancement's addition collides.
    funcaoTransacao(99, "SIS", "P1", "CE", 3);
    m_dm->pontos().GravarFatorAjuste("SIS", "M1", 70, "MELHORIA");

    // The collision reaches the caller as ErroBanco, not as a refusal.
    QVERIFY_THROWS_EXCEPTION(ErroBanco, finalizar("SIS", "M1"));

    // Everything rolls back: row 15 is still there, row 12 keeps its description, the factor is
    // 1.0 rather than the 1.35 a total of 70 gives, and M1 stays active.
    QCOMPARE(contar("FUN_TD_D", "ID_FTD = 15"), 1);
    QCOMPARE(b().valor("select DESCRICAO from FUN_TD_D where ID_FTD = 12").toString(), QStringLiteral("Cliente"));
    QCOMPARE(numero("select FATOR_AJUSTE from PONTOS_D"), 1.0);
    QCOMPARE(b().valor("select SITUACAO from PROJETO where CO_PROJETO = 'M1'").toString(), QStringLiteral("A"));
}

// The merge of an enhancement into the baseline as set statements leaves the
// same rows as applying it row by row (removals, then changes with the points
// cut to two decimals, then additions), the former way: application "A1"
// finalized by the operation, its copy "A2" by the rows one at a time.
void TestDMZor::finalizarMelhoriaIgualALinhaALinha()
{
    // Points given to changed and added rows, picked by index i % 7. They include a null and a
    // value with float noise, to exercise the two-decimal cut.
    const QVariantList pontosAlterados{0.29, 7.999, 2.8000000000000003, QVariant(), 10.0, 1.005, 3.14159};
    // Two applications built the same way, so their baselines can be compared row by row after
    // each is merged its own way.
    for (const QString a : {"A1", "A2"}) {
        aplicativo(a);
        projeto(a, "P1", "DESENVOLVIMENTO", "F");
        // A finalized enhancement project that owns baseline row 61.
        projeto(a, "P0", "MELHORIA", "F");
        m_dm->pontos().CriarPontosD(a, "P1");
        m_dm->pontos().CriarItensInfluencia(a, "P1");
        // Sixty data rows and sixty transaction rows, with kinds and points that vary with i.
        for (int i = 1; i <= 60; ++i) {
            funcaoDados(i, a, "P1", i % 2 ? "ALI" : "AIE", 7 + i % 3, QStringLiteral("Dados %1").arg(i));
            funcaoTransacao(i, a, "P1", i % 3 ? "EE" : "SE", 3 + i % 4);
        }
        // A baseline row another project of the application holds.
        funcaoDados(61, a, "P0", "ALI", 7, "Outro projeto");
        novaMelhoria(a, "M1");
        for (const QString tabela : {"FUN_TD_M", "FUN_TT_M"}) {
            const QString id = tabela == "FUN_TD_M" ? "ID_FTD" : "ID_FTT";
            const QString contagem = tabela == "FUN_TD_M" ? "REG_LOGICOS" : "ARQ_LOGICOS";
            for (int i = 1; i <= 60; ++i) {
                const QString sql = "update " + tabela + " set MELHORIA = ?, DESCRICAO = ?, " + contagem +
                                    " = ?, ITENS_DADOS = ?, COMPLEXIDADE = ?, PONTOS_FUNCAO = ? where " + id +
                                    " = ? and CO_APLICATIVO = ? and CO_PROJETO = 'M1'";
                // i % 5 picks the mark: 0 removes, 1 changes, 2 converts, anything else leaves the
                // row unmarked. That makes 12 removals out of 60 rows.
                const QVariant pontos = pontosAlterados.at(i % pontosAlterados.size());
                switch (i % 5) {
                case 0:
                    b().executar(sql, {"EXCLUSÃO", "Removida", 1, 1, "Simples", 1, i, a});
                    break;
                case 1:
                    b().executar(sql, {"ALTERAÇÃO", QStringLiteral("Alterada %1 ção").arg(i), 2 + i % 4,
                                       20 + i, i % 2 ? "Média" : "Complexa", pontos, i, a});
                    break;
                case 2:
                    b().executar(sql, {"CONVERSÃO", "Convertida", 9, 9, "Alta", 99, i, a});
                    break;
                default:
                    break; // unmarked: stays as the baseline holds it
                }
            }
            // Ten additions, ids 100 to 109, with counts of i % 3, so some counts are 0.
            for (int i = 100; i < 110; ++i)
                funcaoMelhoria(tabela == "FUN_TD_M", i, a, "M1", tabela == "FUN_TD_M" ? "AIE" : "CE",
                               pontosAlterados.at(i % pontosAlterados.size()).toDouble(), "INCLUSÃO", {},
                               QStringLiteral("Incluída %1").arg(i), i % 3);
        }
        // Marks whose baseline row is gone, and the row of another project removed.
        funcaoMelhoria(true, 200, a, "M1", "ALI", 7, "ALTERAÇÃO");
        funcaoMelhoria(true, 201, a, "M1", "ALI", 7, "EXCLUSÃO");
        b().executar("update FUN_TD_M set MELHORIA = 'EXCLUSÃO' where ID_FTD = 61 and CO_APLICATIVO = ?", {a});
    }

    // A1 goes through the real operation; A2 is merged below by hand, inside one transaction.
    finalizar("A1", "M1");

    b().transacao([&] {
        for (const bool dados : {true, false}) {
            const QString id = dados ? "ID_FTD" : "ID_FTT";
            const QString contagem = dados ? "REG_LOGICOS" : "ARQ_LOGICOS";
            const QString base = dados ? "FUN_TD_D" : "FUN_TT_D";
            const QString projeto = dados ? "FUN_TD_M" : "FUN_TT_M";
            const auto marcadas = [&](const QString &marca) {
                QList<QVariantList> linhas;
                QSqlQuery q = b().executar("select " + id + ", FUNCAO, DESCRICAO, " + contagem +
                                               ", ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO from " + projeto +
                                               " where CO_APLICATIVO = 'A2' and CO_PROJETO = 'M1' and MELHORIA = ?",
                                           {marca});
                while (q.next()) {
                    QVariantList v;
                    for (int c = 0; c < 7; ++c)
                        v << q.value(c);
                    linhas << v;
                }
                return linhas;
            };
            for (const QVariantList &v : marcadas("EXCLUSÃO"))
                b().executar("delete from " + base + " where " + id + " = ? and CO_APLICATIVO = 'A2'", {v.at(0)});
            for (const QVariantList &v : marcadas("ALTERAÇÃO"))
                b().executar("update " + base + " set DESCRICAO = ?, " + contagem +
                                 " = ?, ITENS_DADOS = ?, COMPLEXIDADE = ?, PONTOS_FUNCAO = ? where " + id +
                                 " = ? and CO_APLICATIVO = 'A2'",
                             {v.at(2), v.at(3), v.at(4), v.at(5), ValorCortado(v.at(6).toDouble(), 2), v.at(0)});
            for (const QVariantList &v : marcadas("INCLUSÃO"))
                b().executar("insert into " + base + " (" + id +
                                 ", CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, " + contagem +
                                 ", ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, 'A2', 'P1', ?, ?, ?, ?, ?, ?)",
                             {v.at(0), v.at(1), v.at(2), v.at(3), v.at(4), v.at(5), v.at(6)});
        }
    });

    for (const QString tabela : {"FUN_TD_D", "FUN_TT_D"}) {
        const QString id = tabela == "FUN_TD_D" ? "ID_FTD" : "ID_FTT";
        const auto linhas = [&](const QString &a) {
            QStringList r;
            // All columns except the application code, ordered by id, with each row flattened to
            // one string.
            QSqlQuery q = b().executar("select * from " + tabela + " where CO_APLICATIVO = ? order by " + id, {a});
            while (q.next()) {
                QStringList campos;
                for (int c = 0; c < q.record().count(); ++c)
                    if (q.record().fieldName(c).compare("CO_APLICATIVO", Qt::CaseInsensitive) != 0)
                        campos << (q.value(c).isNull() ? QStringLiteral("<nulo>")
                                   : q.value(c).typeId() == QMetaType::Double
                                       ? QString::number(q.value(c).toDouble(), 'g', 17)
                                       : q.value(c).toString());
                r << campos.join('|');
            }
            return r;
        };
        const QStringList operacao = linhas("A1");
        QCOMPARE(operacao, linhas("A2"));
        // 60 rows, less the 12 removals, plus the 10 additions.
        QCOMPARE(operacao.size(), tabela == "FUN_TD_D" ? 60 - 12 + 10 : 60 - 12 + 10);
    }
    const auto pontos = [&](int id) {
        return b().valor("select PONTOS_FUNCAO from FUN_TD_D where CO_APLICATIVO = 'A1' and ID_FTD = ?", {id});
    };
    // Row 21: 21 % 7 = 0 picks 0.29, which stays. Row 1: 7.999 is cut, not rounded, to 7.99. Row
    // 16: 2.8000000000000003 becomes 2.8. Row 31: the null points are stored as 0, not as null.
    QCOMPARE(pontos(21).toDouble(), 0.29);
    QCOMPARE(pontos(1).toDouble(), 7.99);
    QCOMPARE(pontos(16).toDouble(), 2.8);
    QVERIFY(!pontos(31).isNull());
    QCOMPARE(pontos(31).toDouble(), 0.0);
}

// The planner statistics follow the function tables: taken when a table has
// none, taken again when it grew by more than a quarter, left alone for a
// small change; Firebird recomputes its indexes' selectivity.
void TestDMZor::estatisticasAcompanhamOCrescimento()
{
    aplicativo("SIS");
    // Inserts a range of P1 data rows in one transaction.
    const auto inserir = [&](int de, int ate) {
        b().transacao([&] {
            for (int i = de; i <= ate; ++i)
                funcaoDados(i, "SIS", "P1", i % 2 ? "ALI" : "AIE", 7);
        });
    };
    inserir(1, 100);
    if (b().motor() == Motor::Firebird) {
        // The key's index: one key per row.
        const auto seletividade = [&] {
            // The smallest selectivity is that of the unique key, one over the row count.
            return b().valor("select min(RDB$STATISTICS) from RDB$INDICES where RDB$RELATION_NAME = 'FUN_TD_D'")
                .toDouble();
        };
        Estatisticas::Atualizar(b());
        QCOMPARE(float(seletividade()), 1.0f / 100); // a single-precision column
        // Tripling the rows moves the selectivity to 1/300.
        inserir(101, 300);
        Estatisticas::Atualizar(b());
        QCOMPARE(float(seletividade()), 1.0f / 300);
        return;
    }
    const auto linhasNasEstatisticas = [&] {
        // In SQLite's stat text, the first number is the table's row count.
        return b().valor("select stat from sqlite_stat1 where tbl = 'FUN_TD_D' and idx = 'FUN_TD_D_IDX_PONTOS'")
            .toString()
            .section(' ', 0, 0)
            .toInt();
    };
    // Earlier cases of the run left statistics of rows since deleted.
    if (b().existeLinha("select 1 from sqlite_master where name = 'sqlite_stat1'"))
        b().executar("delete from sqlite_stat1");
    Estatisticas::Atualizar(b());
    QCOMPARE(linhasNasEstatisticas(), 100);
    inserir(101, 120); // a fifth more: the statistics stay
    Estatisticas::Atualizar(b());
    QCOMPARE(linhasNasEstatisticas(), 100);
    // 200 rows are twice the recorded 100, far more than a quarter, so the statistics are taken
    // again.
    inserir(121, 200);
    Estatisticas::Atualizar(b());
    QCOMPARE(linhasNasEstatisticas(), 200);
    // Read whole, not sampled: every row of the table belongs to the one
    // project, which is what makes the planner read the table in order.
    inserir(201, 3000);
    Estatisticas::Atualizar(b());
    // The first number is the row count, and each later one is SQLite's average rows per value of
    // a longer prefix of the index's columns.
    QCOMPARE(b().valor("select stat from sqlite_stat1 where tbl = 'FUN_TD_D' and idx = 'FUN_TD_D_IDX_PONTOS'")
                 .toString(),
             QStringLiteral("3000 3000 3000 1500 1500"));
    // An import brings them up to date by itself; closing the connection
    // runs PRAGMA optimize without failing.
    m_dm.reset();
}

// A project's function list in key order reads the project's rows alone
// (SQLite: the index that leads with the project, not the key of the whole
// table), while the totals keep their covering index. A database made before
// the index gets it when a station connects, with its statistics where the
// database keeps statistics. Firebird has no such index.
void TestDMZor::listaDoProjetoPeloIndiceDoProjeto()
{
    const bool sqlite = b().motor() == Motor::SQLite;
    // The four function tables, development and enhancement, each expected to have its own project
    // index.
    const QStringList tabelas{"FUN_TD_D", "FUN_TD_M", "FUN_TT_D", "FUN_TT_M"};
    const auto existe = [&](const QString &tabela) {
        return sqlite ? b().existeLinha("select 1 from sqlite_master where type = 'index' and name = ?",
                                        {tabela + "_IDX_PROJETO_CHAVE"})
                      : b().existeLinha("select 1 from RDB$INDICES where RDB$INDEX_NAME = ?",
                                        {tabela + "_IDX_PROJETO_CHAVE"});
    };
    for (const QString &t : tabelas)
        QCOMPARE(existe(t), sqlite);
    if (!sqlite)
        return;

    // 400 rows per table, 300 in P0 and 100 in P1, so reading only P1's rows is the cheaper plan.
    aplicativo("SIS");
    b().transacao([&] {
        for (int i = 1; i <= 400; ++i) {
            const QString p = i <= 300 ? "P0" : "P1";
            funcaoDados(i, "SIS", p, i % 2 ? "ALI" : "AIE", 7);
            funcaoTransacao(i, "SIS", p, "EE", 4);
            funcaoMelhoria(true, i, "SIS", p, "ALI", 7, "INCLUSÃO");
            funcaoMelhoria(false, i, "SIS", p, "EE", 4, "INCLUSÃO");
        }
    });
    Estatisticas::Atualizar(b());
    // Column 3 of EXPLAIN QUERY PLAN's output is each step's detail text; the steps are joined
    // into one line for the checks.
    const auto plano = [&](const QString &sql) {
        QSqlQuery q = b().executar("explain query plan " + sql, {"SIS", "P1"});
        QStringList passos;
        while (q.next())
            passos << q.value(3).toString();
        return passos.join(" | ");
    };
    const auto conferir = [&] {
        for (const QString &t : tabelas) {
            const QString id = t.startsWith("FUN_TD") ? "ID_FTD" : "ID_FTT";
            // The order of a full key: enhancement tables add the project after the id and the
            // application.
            const QString chave = t.endsWith("_M") ? id + ", CO_APLICATIVO, CO_PROJETO" : id + ", CO_APLICATIVO";
            const QString lista =
                plano(QString("select * from %1 where CO_APLICATIVO = ? and CO_PROJETO = ? order by %2").arg(t, chave));
            // A TEMP B-TREE step would mean the rows are sorted after they are read, instead of
            // coming in index order.
            QVERIFY2(lista.contains(t + "_IDX_PROJETO_CHAVE") && !lista.contains("TEMP B-TREE"), qPrintable(lista));
            // The sums by kind (by mark in an enhancement) that the totals and the count read.
            const QString totais = plano(QString("select %1, sum(PONTOS_FUNCAO), count(*) from %2 where "
                                                 "CO_APLICATIVO = ? and CO_PROJETO = ? group by %1")
                                             .arg(t.endsWith("_M") ? "MELHORIA" : "FUNCAO", t));
            QVERIFY2(totais.contains("COVERING INDEX " + t + "_IDX_PONTOS"), qPrintable(totais));
        }
    };
    conferir();

    // A database of an earlier version: the indexes are not there.
    for (const QString &t : tabelas)
        b().executar("drop index " + t + "_IDX_PROJETO_CHAVE");
    // Reconnecting with a new module must recreate the dropped indexes and their statistics.
    m_dm.reset();
    m_dm = std::make_unique<TfDMZor>(*m_cfg, m_ctx);
    // Warnings from the reconnection are discarded.
    m_dm->definirAviso([](const QString &) {});
    QVERIFY2(m_dm->db_ZorBeforeConnect(), qPrintable(m_dm->erro()));
    for (const QString &t : tabelas) {
        QVERIFY(existe(t));
        QVERIFY(b().existeLinha("select 1 from sqlite_stat1 where idx = ?", {t + "_IDX_PROJETO_CHAVE"}));
    }
    conferir();
}

void TestDMZor::finalizarMelhoriaSemDesenvolvimento()
{
    baseFinalizada();
    novaMelhoria("SIS", "M1");
    funcaoMelhoria(true, 57, "SIS", "M1", "ALI", 7, "INCLUSÃO");
    // With P1 gone, the finalization is refused before any merge: row 57 stays out and M1 stays
    // active.
    b().executar("delete from PROJETO where CO_PROJETO = 'P1'");
    try {
        finalizar("SIS", "M1");
        QFAIL("finalized without a development project");
    } catch (const Recusa &e) {
        QCOMPARE(e.mensagem(), QStringLiteral("Não existe projeto de desenvolvimento para o aplicativo!"));
    }
    QCOMPARE(contar("FUN_TD_D", "ID_FTD = 57"), 0);
    QCOMPARE(b().valor("select SITUACAO from PROJETO where CO_PROJETO = 'M1'").toString(), QStringLiteral("A"));
}

void TestDMZor::finalizarDesenvolvimento()
{
    aplicativo("SIS");
    // The project starts suspended, and finalizing works from that situation too.
    projeto("SIS", "P1", "DESENVOLVIMENTO", "S");
    m_dm->pontos().CriarPontosD("SIS", "P1");
    funcaoTransacao(1, "SIS", "P1", "EEC", 4);
    funcaoTransacao(2, "SIS", "P1", "EEC", 6);
    funcaoTransacao(3, "SIS", "P1", "EE", 3);
    // EEC totals 4 + 6 = 10 before finalization.
    m_dm->pontos().RecalcularPontosD("SIS", "P1");
    QCOMPARE(numero("select PONTOS_EEC from PONTOS_D"), 10.0);
    finalizar("SIS", "P1");
    // Finalizing deletes the EEC rows and recalculates, so only EE's 3 points remain.
    QCOMPARE(contar("FUN_TT_D", "FUNCAO = 'EEC'"), 0);
    QCOMPARE(contar("FUN_TT_D"), 1);
    QCOMPARE(numero("select PONTOS_EEC from PONTOS_D"), 0.0);
    QCOMPARE(numero("select PONTOS_EE from PONTOS_D"), 3.0);
    QCOMPARE(b().valor("select SITUACAO from PROJETO").toString(), QStringLiteral("F"));
}

void TestDMZor::suspenderEReativar()
{
    // Reactivating and suspending set the situation only.
    aplicativo("SIS");
    projeto("SIS", "P1", "DESENVOLVIMENTO", "S");
    funcaoTransacao(1, "SIS", "P1", "EEC", 4);
    OperacoesProjeto o(b());
    // MudarSituacao returns the new situation code.
    QCOMPARE(o.MudarSituacao("SIS", "P1", OperacoesProjeto::Acao::Reativar), QStringLiteral("A"));
    QCOMPARE(b().valor("select SITUACAO from PROJETO").toString(), QStringLiteral("A"));
    QCOMPARE(o.MudarSituacao("SIS", "P1", OperacoesProjeto::Acao::Suspender), QStringLiteral("S"));
    QCOMPARE(b().valor("select SITUACAO from PROJETO").toString(), QStringLiteral("S"));
    // Neither action sets a finalization date or touches the EEC rows.
    QVERIFY(b().valor("select DT_FINALIZACAO from PROJETO").isNull());
    QCOMPARE(contar("FUN_TT_D", "FUNCAO = 'EEC'"), 1);
}

void TestDMZor::finalizarDesenvolvimentoComFalhaNasConversoes()
{
    // The "EEC" functions cannot be deleted (a trigger refuses): the whole
    // finalization fails with the engine's message and nothing changes.
    aplicativo("SIS");
    projeto("SIS", "P1", "DESENVOLVIMENTO", "A");
    m_dm->pontos().CriarPontosD("SIS", "P1");
    funcaoTransacao(1, "SIS", "P1", "EEC", 4);
    funcaoTransacao(3, "SIS", "P1", "EE", 3);
    m_dm->pontos().RecalcularPontosD("SIS", "P1");
    const bool firebird = b().motor() == Motor::Firebird;
    if (firebird) {
        // A Firebird trigger raises a named exception, which has to exist first.
        b().executar("create exception E_DISCO_CHEIO 'disco cheio'");
        b().executar("create trigger T_RECUSA_EXCLUSAO for FUN_TT_D before delete as begin exception E_DISCO_CHEIO; "
                     "end");
    } else {
        b().executar("create trigger T_RECUSA_EXCLUSAO before delete on FUN_TT_D "
                     "begin select raise(abort, 'disco cheio'); end");
    }
    // Drops the trigger, and on Firebird the exception, even when a check fails, so later cases
    // can delete again.
    const auto remover = qScopeGuard([&] {
        b().executar("drop trigger T_RECUSA_EXCLUSAO");
        if (firebird)
            b().executar("drop exception E_DISCO_CHEIO");
    });
    try {
        OperacoesProjeto(b()).MudarSituacao("SIS", "P1", OperacoesProjeto::Acao::Finalizar);
        QFAIL("finalized with its conversions in place");
    } catch (const ErroBanco &e) {
        // The engine's own text reaches the exception's message.
        QVERIFY2(e.mensagem().contains("disco cheio"), qPrintable(e.mensagem()));
    }
    // Trimmed, so any padding of the stored code does not matter.
    QCOMPARE(b().valor("select SITUACAO from PROJETO").toString().trimmed(), QStringLiteral("A"));
    QVERIFY(b().valor("select DT_FINALIZACAO from PROJETO").isNull());
    QCOMPARE(contar("FUN_TT_D", "FUNCAO = 'EEC'"), 1);
    // The totals still show the EEC's 4 points, so the recalculation was rolled back too.
    QCOMPARE(numero("select PONTOS_EEC from PONTOS_D"), 4.0);
}

void TestDMZor::excluirProjeto()
{
    baseFinalizada();
    novaMelhoria("SIS", "M1");
    // Structure rows for transaction 20 in the baseline and in the enhancement, plus a cost row of
    // M1.
    b().executar("insert into ESTR_TT_D values (20, 'SIS', 12, ?)", {"Lê"});
    b().executar("insert into ESTR_TT_M values (20, 'SIS', 'M1', 12, ?)", {"Grava"});
    b().executar("insert into Custo values ('SIS', 'M1', 1, 0, 'Proposta', 10, 0)");
    // The session points at M1, so its deletion must clear the session once
    // ProjetoCorrenteExcluido runs.
    m_ctx.AplicativoCorrente = "SIS";
    m_ctx.ProjetoCorrente = "M1";
    m_ctx.CategoriaCorrente = "MELHORIA";
    QString titulo;
    // Captures the window title the module emits.
    connect(m_dm.get(), &TfDMZor::tituloAlterado, this, [&](const QString &t) { titulo = t; });

    OperacoesProjeto(b()).ExcluirProjeto("SIS", "M1");
    QCOMPARE(m_ctx.AplicativoCorrente, QStringLiteral("SIS")); // the session changes only after the commit
    m_dm->ProjetoCorrenteExcluido();
    QCOMPARE(contar("FUN_TD_M") + contar("FUN_TT_M") + contar("PONTOS_M") + contar("ESTR_TT_M"), 0);
    QCOMPARE(contar("ITEM_INF"), 1);
    QCOMPARE(contar("ESTR_TT_D"), 1); // the baseline's structure stays with an enhancement's deletion
    QCOMPARE(contar("Custo"), 1);     // costs, teams and phases are not touched
    QCOMPARE(contar("PROJETO"), 1);   // the project's own row goes with it
    QCOMPARE(titulo, QStringLiteral("Análise de Pontos de Função- [//]"));
    // A fresh configuration read from the file shows that the saved application was cleared too.
    Configuracao relida(m_cfg->arquivo());
    relida.CarregarConfiguracao();
    QCOMPARE(relida.valor(Configuracao::Aplicativo), QString());

    // Deleting the development project takes its baseline, totals, influence items and structure.
    OperacoesProjeto(b()).ExcluirProjeto("SIS", "P1");
    QCOMPARE(contar("FUN_TD_D") + contar("FUN_TT_D") + contar("PONTOS_D") + contar("ITEM_INF"), 0);
    QCOMPARE(contar("ESTR_TT_D"), 0); // gone with the development project
}

void TestDMZor::excluirAplicativo()
{
    baseFinalizada();
    novaMelhoria("SIS", "M1");
    b().executar("insert into ESTR_TT_D values (20, 'SIS', 12, ?)", {"Lê"});
    // A second application with the same project code and function id, which must survive the
    // deletion.
    aplicativo("OUT");
    projeto("OUT", "P1", "DESENVOLVIMENTO");
    funcaoDados(12, "OUT", "P1", "ALI", 7);
    QString titulo;
    connect(m_dm.get(), &TfDMZor::tituloAlterado, this, [&](const QString &t) { titulo = t; });

    OperacoesAplicativo(b()).Excluir("SIS");
    m_dm->ProjetoCorrenteExcluido();
    // Only OUT's project, function row and application row remain.
    QCOMPARE(contar("PROJETO"), 1);
    QCOMPARE(contar("FUN_TD_D"), 1);
    QCOMPARE(contar("FUN_TD_M") + contar("FUN_TT_M") + contar("FUN_TT_D") + contar("ESTR_TT_D"), 0);
    QCOMPARE(contar("PONTOS_D") + contar("PONTOS_M") + contar("ITEM_INF"), 0);
    QCOMPARE(contar("APLICATI"), 1); // the application's own row goes with it
    QCOMPARE(titulo, QStringLiteral("Análise de Pontos de Função- [//]"));
}

void TestDMZor::novoProjeto_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("projetoD");
    QTest::addColumn<QString>("situacaoD");
    QTest::addColumn<QString>("mensagem");
    // Each row gives the category to create, the development project present beforehand (empty for
    // none) and its situation, and the expected refusal text, which is empty when creation is
    // allowed.
    QTest::newRow("primeiro desenvolvimento aceito") << "DESENVOLVIMENTO"
                                                     << ""
                                                     << ""
                                                     << "";
    QTest::newRow("segundo desenvolvimento recusado com o código")
        << "DESENVOLVIMENTO"
        << "P1"
        << "F"
        << "Já existe um projeto de desenvolvimento para o aplicativo: P1";
    QTest::newRow("melhoria sem desenvolvimento")
        << "MELHORIA"
        << ""
        << ""
        << "Não existe projeto de desenvolvimento para o aplicativo!";
    QTest::newRow("melhoria com desenvolvimento suspenso") << "MELHORIA"
                                                           << "P1"
                                                           << "S"
                                                           << "O projeto está suspenso!";
    QTest::newRow("melhoria com desenvolvimento ativo")
        << "MELHORIA"
        << "P1"
        << "A"
        << "O projeto de desenvolvimento ainda não foi finalizado!";
    // An unknown situation code is refused the same way as an active one.
    QTest::newRow("melhoria com situação inesperada")
        << "MELHORIA"
        << "P1"
        << "X"
        << "O projeto de desenvolvimento ainda não foi finalizado!";
    QTest::newRow("melhoria com desenvolvimento finalizado") << "MELHORIA"
                                                             << "P1"
                                                             << "F"
                                                             << "";
}

void TestDMZor::novoProjeto()
{
    // The rules of a new project's category, as the register checks them
    // before anything is typed and the creation checks them again.
    QFETCH(QString, categoria);
    QFETCH(QString, projetoD);
    QFETCH(QString, situacaoD);
    QFETCH(QString, mensagem);
    aplicativo("SIS");
    if (!projetoD.isEmpty())
        projeto("SIS", projetoD, "DESENVOLVIMENTO", situacaoD);
    OperacoesProjeto o(b());
    // Returns a refusal's message, or an empty string when the operation completes; any other
    // exception propagates and fails the case.
    const auto recusa = [](const std::function<void()> &operacao) {
        try {
            operacao();
        } catch (const Recusa &r) {
            return r.mensagem();
        }
        return QString();
    };
    // The check alone and the creation must give the same answer.
    QCOMPARE(recusa([&] { o.ExigirCriacaoPermitida("SIS", categoria); }), mensagem);
    QCOMPARE(recusa([&] { o.CriarProjeto("SIS", "N1", "Novo", categoria); }), mensagem);
    // N1 exists only when nothing was refused.
    QCOMPARE(contar("PROJETO", "CO_PROJETO = 'N1'"), mensagem.isEmpty() ? 1 : 0);
}

void TestDMZor::localizarSemDesenvolvimento()
{
    aplicativo("SIS");
    // Values left by a previous lookup must be cleared when the application has no development
    // project.
    m_ctx.ProjetoDesenvolvimento = "velho";
    m_ctx.SituacaoDesenvolvimento = "A";
    m_dm->LocalizarProjetoDesenvolvimento("SIS");
    QCOMPARE(m_ctx.ProjetoDesenvolvimento, QString());
    QCOMPARE(m_ctx.SituacaoDesenvolvimento, QString());
    projeto("SIS", "P1", "DESENVOLVIMENTO", "S");
    m_dm->LocalizarProjetoDesenvolvimento("SIS");
    QCOMPARE(m_ctx.ProjetoDesenvolvimento, QStringLiteral("P1"));
    QCOMPARE(m_ctx.SituacaoDesenvolvimento, QStringLiteral("S"));
}

void TestDMZor::estacoes()
{
    // Without the table, registering creates it first, as the count after it shows.
    b().executar("DROP TABLE Logon");
    m_ctx.NomeUsuario = "Ana";
    m_dm->RegistrarEstacao();
    QCOMPARE(contar("Logon"), 1);
    // An old timestamp, to see a second registration from this machine replace it.
    b().executar("update Logon set CONNECTION = '01/01/2000 00:00:00'");
    m_ctx.NomeUsuario = "Bia";
    m_dm->RegistrarEstacao();
    // Still one row: the same machine's registration replaces the earlier one and takes the new
    // user.
    QCOMPARE(contar("Logon"), 1);
    QSqlQuery q = b().executar("select COMPUTER_NAME, NO_USUARIO, CONNECTION from Logon");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QSysInfo::machineHostName());
    QCOMPARE(q.value(1).toString(), QStringLiteral("Bia"));
    QVERIFY(q.value(2).toString() != QLatin1String("01/01/2000 00:00:00"));
    // 19 characters, the width of the day/month/year hours:minutes:seconds layout the old value
    // uses.
    QCOMPARE(q.value(2).toString().size(), 19);
    q.finish();
    // Removing the station deletes this machine's row.
    m_dm->RemoverEstacao();
    QCOMPARE(contar("Logon"), 0);
}

void TestDMZor::verificarEstrutura()
{
    // On the structure init just built there is nothing to do: the check returns false, raises no
    // change flag and gives no warning.
    QVERIFY(!m_dm->VerificarEstrutura());
    QVERIFY(!m_dm->EstruturaAlterada());
    QVERIFY(m_avisos.isEmpty());
    b().executar("DROP TABLE Fase");
    b().executar("DROP TABLE Custo");
    // Missing tables make the check rebuild, return true and warn once.
    QVERIFY(m_dm->VerificarEstrutura());
    QCOMPARE(m_avisos.size(), 1);
    QVERIFY(m_avisos.first().startsWith("ATENÇÃO!!!\r\n\r\nA base de dados do sistema foi reestruturada."));
    // Fase is refilled with the six default phases.
    QCOMPARE(contar("Fase"), 6);
    QVERIFY(b().existeTabela("Custo"));
    // A second check finds nothing to do and adds no warning.
    QVERIFY(!m_dm->VerificarEstrutura());
    QCOMPARE(m_avisos.size(), 1);
}

void TestDMZor::fasesPadraoPreservamDescricao()
{
    b().executar("delete from Fase");
    // A phase whose description differs from the default must keep it; the five missing phases are
    // added.
    b().executar("insert into Fase values (3, 'Arquitetura')");
    m_dm->CriarFasesPadrao();
    QCOMPARE(contar("Fase"), 6);
    QCOMPARE(b().valor("select DESCRICAO from Fase where NU_FASE = 3").toString(), QStringLiteral("Arquitetura"));
    QCOMPARE(b().valor("select DESCRICAO from Fase where NU_FASE = 4").toString(), QStringLiteral("Construção"));
    QCOMPARE(b().valor("select DESCRICAO from Fase where NU_FASE = 6").toString(),
             QStringLiteral("Manutenção Corretiva"));
}

void TestDMZor::usuarioPadrao()
{
    // A previous user and a group membership, which creating the default user must clear.
    b().executar("insert into Usuario values (7, 'Antigo', 'x', 'y', 'Técnico', 'A', '')");
    b().executar("insert into Grupo values ('SIS', 'P1', 7, ?)", {"Análise"});
    m_ctx.AplicativoCorrente = "SIS";
    m_dm->CriarUsuarioPadrao();
    QCOMPARE(contar("Usuario"), 1);
    QCOMPARE(contar("Grupo"), 0);
    QSqlQuery q = b().executar("select CO_USUARIO, NO_USUARIO, SENHA, ACESSO, STATUS from Usuario");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Supervisor"));
    // The password is stored in a form other than the typed text, and checking it is
    // case-sensitive.
    const QString senha = q.value(2).toString();
    QVERIFY(!senha.contains("Palmeirado"));
    QVERIFY(Senha::conferir(senha, "Palmeirado"));
    QVERIFY(!Senha::conferir(senha, "palmeirado"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Supervisão"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("A"));
    // The session is left as the default user, with the current application cleared.
    QCOMPARE(m_ctx.CodigoUsuario, QStringLiteral("0"));
    QCOMPARE(m_ctx.AplicativoCorrente, QString());
}

void TestDMZor::camposFase()
{
    // Each requested field's value is followed by ';', and field names match whatever their case.
    QCOMPARE(m_dm->CamposFase(4, "DESCRICAO"), QStringLiteral("Construção;"));
    QCOMPARE(m_dm->CamposFase(4, "Descricao;NU_FASE"), QStringLiteral("Construção;4;"));
    // An unknown phase gives an empty value, still followed by its ';'.
    QCOMPARE(m_dm->CamposFase(9, "DESCRICAO"), QStringLiteral(";"));
    // A list that is not made only of field names returns nothing and runs nothing: the table is
    // still there.
    QCOMPARE(m_dm->CamposFase(4, "DESCRICAO;1=1; drop table Fase"), QString());
    QVERIFY(b().existeTabela("Fase"));
}

void TestDMZor::limpezas()
{
    // Three team rows of the same project. By the counts, removing environment 1 takes one row,
    // and removing resource 3 then takes one more.
    b().executar("insert into Equipe values ('SIS', 'P1', 1, 1, 2)");
    b().executar("insert into Equipe values ('SIS', 'P1', 2, 1, 2)");
    b().executar("insert into Equipe values ('SIS', 'P1', 2, 3, 2)");
    m_dm->ExcluirEquipe("1", "Ambiente");
    QCOMPARE(contar("Equipe"), 2);
    m_dm->ExcluirEquipe("3", "Recurso");
    QCOMPARE(contar("Equipe"), 1);
    b().executar("insert into Grupo values ('SIS', 'P1', 5, ?)", {"Liderança"});
    b().executar("insert into Grupo values ('SIS', 'P2', 6, ?)", {"Análise"});
    // Removing user 5 takes only that user's group row.
    m_dm->ExcluirGrupoUsuario("5");
    QCOMPARE(contar("Grupo"), 1);
}

void TestDMZor::textoComoDigitado()
{
    // Quotes, an apostrophe, a semicolon and a comment marker, which must round-trip as data
    // through the bound parameters.
    const QString nome = QStringLiteral("Sistema \"Ação\" d'Água; --");
    b().executar("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, ?, ?)",
                 {"SIS", nome, "José"});
    QCOMPARE(b().valor("select NO_APLICATIVO from APLICATI where CO_APLICATIVO = ?", {"SIS"}).toString(), nome);
    // Exactly one row, so nothing beyond the insert was run.
    QCOMPARE(contar("APLICATI"), 1);
}

void TestDMZor::indiceSemCaixa()
{
    b().executar("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, ?, ?)",
                 {"A1", "Contábil média", "Órgão"});
    // upper() must fold accented letters as well, on both engines, for these searches to find the
    // row.
    QCOMPARE(contar("APLICATI", "upper(NO_APLICATIVO) = upper(?)", {"CONTÁBIL MÉDIA"}), 1);
    QCOMPARE(contar("APLICATI", "upper(NO_USUARIO) like ?", {"%ÓRG%"}), 1);
    // The case-insensitive indexes exist under their table-qualified names.
    QStringList nomes;
    if (m_dm->motor() == Motor::SQLite) {
        QSqlQuery q = b().executar("select name from sqlite_master where type = 'index'");
        while (q.next())
            nomes << q.value(0).toString().toUpper();
    } else {
        // Firebird pads the fixed-width index names, hence the trim.
        QSqlQuery q = b().executar("select trim(RDB$INDEX_NAME) from RDB$INDICES");
        while (q.next())
            nomes << q.value(0).toString().toUpper();
    }
    QVERIFY(nomes.contains("APLICATI_IDX_NO_APLICATIVO"));
    QVERIFY(nomes.contains("APLICATI_IDX_NO_USUARIO"));
    QVERIFY(nomes.contains("USUARIO_IDX_NO_USUARIO"));
}

void TestDMZor::consultasDeCadastro()
{
    aplicativo("SIS");
    // Queries are looked up by name, and an unknown name gives null.
    Conjunto *c = m_dm->consulta("qryAplicativo");
    QVERIFY(c);
    QVERIFY(!m_dm->consulta("qryNada"));
    c->abrir();
    QCOMPARE(c->quantidade(), 1);
    QCOMPARE(c->titulo("NO_APLICATIVO"), QStringLiteral("Nome Aplicativo"));
    // The edit cycle: enter editing, set the field, post the row, then apply the pending changes
    // to the database.
    QVERIFY(c->Alterar());
    QVERIFY(c->definirValor("TELEFONES", "(61) 3333-0000"));
    QVERIFY(c->Gravar());
    c->AplicarAtualizacoes();
    // Read back through the connection, to prove the change reached the table.
    QCOMPARE(b().valor("select TELEFONES from APLICATI").toString(), QStringLiteral("(61) 3333-0000"));
    c->fechar();
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDMZor)
#include "tst_dmzor.moc"
