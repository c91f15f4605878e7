/*
 * Tests cost estimation, the text files for estimates and the planning registry operations against
 * each database engine listed in initTestCase_data. init opens one data module per engine and
 * reuses it for every test function run on that engine. Before each test, init rebuilds all the
 * fixture tables inside one transaction, so every test starts from the same rows whatever the
 * previous test changed. Tests call EstimativaCusto, ArquivoEstimativa and OperacoesPlanejamento
 * directly on the module's Banco. They check returned values, thrown Recusa objects and rows read
 * back through contar and itensZero. The pure calculations (Simular, Repartir,
 * ProdutividadeDoEsforco) are checked without touching the database.
 */
#include "BancoFirebirdTeste.h"
#include "core/Vocabulario.h"
#include "data/TfDMZor.h"
#include "planning/ArquivoEstimativa.h"
#include "planning/EstimativaCusto.h"
#include "planning/OperacoesPlanejamento.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Cost estimation and the planning operations, over both engines.
//
// Fixture: application "SIS" with the development project "D1" (10 ALI of 10
// points and 4 AIE of 7 points, factor 1,07) and the enhancement project "M1"
// (100 points added, 50 changed, 20 deleted; factors 1,10 after and 0,90
// before). Environments 1 "Java" (effort 10, productivity 0,1) and 2 "Web"
// (effort 5, productivity 0,2); resources 1 "Analista" (8 h, 25,00) and 2
// "Programador" (6 h, 10,00); both projects have 2 Analistas and 1
// Programador in both environments. The standard phases exist.
class TestEstimativa : public QObject
{
    Q_OBJECT
private slots:
    // Global data: Qt runs every test function once per row, and QFETCH_GLOBAL in init reads the
    // engine for the current run.
    void initTestCase_data();
    void init();
    void cleanupTestCase() { m_dm.reset(); }

    void totais();
    void simulado_data();
    void simulado();
    void simuladoRecusas_data();
    void simuladoRecusas();
    void estimado();
    void estimadoSemEquipe();
    void repartir_data();
    void repartir();
    void apropriar();
    void apropriarRecusas();
    void arquivosTexto_data();
    void arquivosTexto();
    void produtividadeDoEsforco_data();
    void produtividadeDoEsforco();
    void cadastros();
    void excluirFaseLevaCustos();
    void equipe();
    void fasesProjeto();
    void itensCusto();

private:
    // All fixture setup and checks go through the same Banco object that the classes under test
    // receive, so they see each other's writes.
    Banco &b() { return m_dm->banco(); }
    int contar(const QString &tabela, const QString &condicao = {}, const QVariantList &v = {})
    {
        // The table and condition are pasted into the SQL text and only the values in v are bound,
        // so callers pass fixed literals; an empty condition counts the whole table.
        return b()
            .valor("select count(*) from " + tabela + (condicao.isEmpty() ? "" : " where " + condicao), v)
            .toInt();
    }
    // Item 0 of the project's phases: "fase=valor/efetivo" in phase order.
    QStringList itensZero(const QString &projeto);

    // Holds each engine's ini file, the SQLite database folder and the files written by
    // arquivosTexto; all of them go away with the object.
    QTemporaryDir m_dir;
    // Path of the Firebird test database, filled on the first Firebird run and reused afterwards,
    // so that database is created at most once per process.
    QString m_fbBanco;
    // m_cfg and m_ctx are passed to TfDMZor's constructor by reference; being declared before
    // m_dm, they are destroyed after it.
    std::unique_ptr<Configuracao> m_cfg;
    Contexto m_ctx;
    std::unique_ptr<TfDMZor> m_dm;
    // Engine that m_dm was built for; init compares it with the current global row.
    QString m_motor;
};

void TestEstimativa::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    // The engine name also names the ini file and, for SQLite, the database folder.
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestEstimativa::init()
{
    QFETCH_GLOBAL(QString, motor);
    // Rebuilds only on the first run or when the engine changes between the sqlite and firebird
    // rows; all other test functions reuse the open module.
    if (!m_dm || m_motor != motor) {
        m_dm.reset();
        const QString ini = QDir(m_dir.path()).filePath(motor + ".ini");
        IniArquivo arquivo(ini);
        if (motor == "firebird") {
            // Without a usable Firebird server, every Firebird run is skipped with the helper's
            // reason instead of failing.
            if (!BancoFirebirdTeste::disponivel())
                QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
            if (m_fbBanco.isEmpty()) {
                QString erro;
                m_fbBanco = BancoFirebirdTeste::criar("tst_estimativa", &erro);
                QVERIFY2(!m_fbBanco.isEmpty(), qPrintable(erro));
            }
            BancoFirebirdTeste::configurar(arquivo, m_fbBanco);
        } else {
            // For SQLite the ServerName entry holds the folder for the database, which must exist
            // first.
            const QString pasta = QDir(m_dir.path()).filePath("sqlite");
            QDir().mkpath(pasta);
            arquivo.escrever("CurrentVersion", "ServerName", pasta);
        }
        // The ini must be on disk before Configuracao reads it in its constructor.
        QVERIFY(arquivo.gravar());
        m_cfg = std::make_unique<Configuracao>(ini);
        // A fresh context goes to each new module, so nothing set through the other engine's
        // module carries over.
        m_ctx = {};
        m_dm = std::make_unique<TfDMZor>(*m_cfg, m_ctx);
        // A failed connection fails init with the module's own error text.
        QVERIFY2(m_dm->db_ZorBeforeConnect(), qPrintable(m_dm->erro()));
        m_motor = motor;
    }
    // Empty and refill in one transaction on every init, so rows that a test added, edited or
    // deleted never reach the next test.
    b().transacao([&] {
        // Custo and Fase_Prj get no fixture rows; tests that need them insert their own.
        for (const char *t :
             {"PROJETO", "APLICATI", "FUN_TD_D", "FUN_TT_D", "FUN_TD_M", "FUN_TT_M", "PONTOS_D", "PONTOS_M",
              "Ambiente", "Recurso", "Equipe", "Custo", "Fase", "Fase_Prj"})
            b().executar(QStringLiteral("delete from %1").arg(t));
        b().executar("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values ('SIS', "
                     "'Sistema', 'Dono')");
        // The two projects differ in category, taken from Vocabulario, which decides whether the
        // development or the enhancement rules apply.
        b().executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) "
                     "values ('SIS', 'D1', 'Projeto', ?, 'F')",
                     {Vocabulario::Desenvolvimento});
        b().executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) "
                     "values ('SIS', 'M1', 'Melhoria', ?, 'A')",
                     {Vocabulario::Melhoria});
        // Ten ALI of 10 points (ids 100–109) and four AIE of 7 points (ids 200–203), giving the
        // detailed 128 checked in totais.
        for (int i = 0; i < 10; ++i)
            b().executar("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, "
                         "REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, 'SIS', 'D1', "
                         "'ALI', ?, 1, 1, 'Simples', 10)",
                         {100 + i, QStringLiteral("Arquivo %1").arg(i)});
        for (int i = 0; i < 4; ++i)
            b().executar("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, "
                         "REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, 'SIS', 'D1', "
                         "'AIE', ?, 1, 1, 'Simples', 7)",
                         {200 + i, QStringLiteral("Interface %1").arg(i)});
        // The point columns are zero; only FATOR_AJUSTE 1.07 feeds the adjusted totals.
        b().executar(
            "insert into PONTOS_D (CO_APLICATIVO, CO_PROJETO, PONTOS_ALI, PONTOS_AIE, PONTOS_EE, PONTOS_SE, "
            "PONTOS_CE, PONTOS_EEC, PONTOS_RESERVA, FATOR_AJUSTE) values ('SIS', 'D1', 0, 0, 0, 0, 0, 0, 0, "
            "1.07)");
        // Inserts one enhancement ALI for M1 with its id, point count and Vocabulario mark;
        // CO_PROJETO_D stays null.
        const auto m = [&](int id, const QString &marca, int pontos) {
            b().executar("insert into FUN_TD_M (ID_FTD, CO_APLICATIVO, CO_PROJETO, CO_PROJETO_D, FUNCAO, "
                         "DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) values "
                         "(?, 'SIS', 'M1', null, 'ALI', 'Função', 1, 1, 'Simples', ?, ?)",
                         {id, pontos, marca});
        };
        m(1, Vocabulario::Inclusao, 100);
        m(2, Vocabulario::Alteracao, 50);
        m(3, Vocabulario::Exclusao, 20);
        // The point columns are zero again; the two factors are the ones applied to M1's marked
        // functions.
        b().executar(
            "insert into PONTOS_M (CO_APLICATIVO, CO_PROJETO, PONTOS_INC_M, PONTOS_ALT_M, PONTOS_EXC_M, "
            "PONTOS_CON_M, FATOR_AJUSTE_M, FATOR_AJUSTE_D) values ('SIS', 'M1', 0, 0, 0, 0, 1.10, 0.90)");
        // Positional inserts: code, description, effort and productivity for Ambiente; code,
        // description, hours per day and cost per hour for Recurso.
        b().executar("insert into Ambiente values (1, 'Java', 10, 0.1)");
        b().executar("insert into Ambiente values (2, 'Web', 5, 0.2)");
        b().executar("insert into Recurso values (1, 'Analista', 8, 25)");
        b().executar("insert into Recurso values (2, 'Programador', 6, 10)");
        // 2 projects × 2 environments × 2 resources = 8 Equipe rows, which cadastros reduces to 4
        // and then to 2.
        for (const char *p : {"D1", "M1"})
            for (int amb : {1, 2}) {
                // Values are application, project, environment, resource and quantity: 2 of
                // resource 1, then 1 of resource 2.
                b().executar("insert into Equipe values ('SIS', ?, ?, 1, 2)", {p, amb});
                b().executar("insert into Equipe values ('SIS', ?, ?, 2, 1)", {p, amb});
            }
    });
    // Runs after the commit; tests rely on the six standard phases 1–6 it creates, with
    // descriptions from "Proposta" to "Manutenção Corretiva".
    m_dm->CriarFasesPadrao();
}

QStringList TestEstimativa::itensZero(const QString &projeto)
{
    // Amounts use QString::number with '.' and two decimals, not the locale; the trimmed
    // description follows a space, so an empty description leaves a trailing space.
    QStringList r;
    QSqlQuery q =
        b().executar("select NU_FASE, VALOR, VALOR_EFETIVO, DESCRICAO from Custo where CO_APLICATIVO = 'SIS' "
                     "and CO_PROJETO = ? and ITEM = 0 order by NU_FASE",
                     {projeto});
    while (q.next())
        r << QStringLiteral("%1=%2/%3 %4")
                 .arg(q.value(0).toInt())
                 .arg(QString::number(q.value(1).toDouble(), 'f', 2),
                      QString::number(q.value(2).toDouble(), 'f', 2), q.value(3).toString().trimmed());
    return r;
}

// Size, factor and size-class text for each total type, for D1 and M1.
void TestEstimativa::totais()
{
    // EstimativaCusto reads the fixture through the data module.
    EstimativaCusto e(*m_dm);
    // Detailed: 10 x 10 + 4 x 7 = 128 points.
    QCOMPARE(e.Total("SIS", "D1", false, TipoTotal::Detalhado, false).pontos, 128.0);
    // The last flag applies the factor: 128 × 1,07 = 136,96, printed with a decimal comma and
    // padded with two leading spaces.
    QCOMPARE(e.Total("SIS", "D1", false, TipoTotal::Detalhado, true).texto, QStringLiteral("  136,96"));
    // Indicative: 35 x 10 + 15 x 4 = 410; with the factor 438,70.
    QCOMPARE(e.Total("SIS", "D1", false, TipoTotal::Indicativo, false).pontos, 410.0);
    const TotalEstimativa ind = e.Total("SIS", "D1", false, TipoTotal::Indicativo, true);
    QCOMPARE(ind.pontos, 438.7);
    QCOMPARE(ind.texto, QStringLiteral("  438,70"));
    // 438,70 falls in the "Pequeno" size class.
    QCOMPARE(ind.definicao, QStringLiteral("Pequeno"));
    // Estimated: 7 x 10 + 5 x 4 = 90; with the factor 96,30.
    QCOMPARE(e.Total("SIS", "D1", false, TipoTotal::Estimado, false).pontos, 90.0);
    QCOMPARE(e.Total("SIS", "D1", false, TipoTotal::Estimado, true).pontos, 96.3);
    // Enhancement: 150 x 1,10 + 20 x 0,90 = 183,00, whatever is asked.
    const TotalEstimativa mel = e.Total("SIS", "M1", true, TipoTotal::Indicativo, false);
    QCOMPARE(mel.texto, QStringLiteral("  183,00"));
    // No points: size class "Sem definição".
    b().executar("delete from FUN_TD_D");
    QCOMPARE(e.Total("SIS", "D1", false, TipoTotal::Detalhado, true).definicao,
             QStringLiteral("Sem definição"));
}

void TestEstimativa::simulado_data()
{
    // tempo true computes months from the people count; false computes people from the months; the
    // text inputs use the Brazilian number format.
    QTest::addColumn<bool>("tempo");
    QTest::addColumn<QString>("meses");
    QTest::addColumn<QString>("pessoas");
    QTest::addColumn<QString>("custoHora");
    QTest::addColumn<int>("dias");
    QTest::addColumn<QString>("textoMeses");
    QTest::addColumn<QString>("textoPessoas");
    QTest::addColumn<QString>("custo");
    // 100 / (8 x 22 x 1 x 0,1) = 5,6818; 8 x 22 x 1 x 5,6818 x 1 = 999,9968.
    QTest::newRow("tempo") << true << "0"
                           << "1"
                           << "1,00" << 22 << "5,6818"
                           << "1"
                           << "R$1.000,00";
    // 100 / (8 × 30 × 2 × 0,1) = 2,0833 months; the cost 8 × 30 × 2 × 2,0833 × 1.000 = 999.984,00
    // shows that the cost uses the rounded months.
    QTest::newRow("tempo 30 dias") << true << "0"
                                   << "2"
                                   << "1.000,00" << 30 << "2,0833"
                                   << "2"
                                   << "R$999.984,00";
    // 100 / (8 x 22 x 4 x 0,1) = 1,4205 people.
    QTest::newRow("recursos") << false << "4"
                              << "1"
                              << "1,00" << 22 << "4"
                              << "1,4205"
                              << "R$1.000,03";
    // A zero cost per hour is accepted, and the currency text keeps its padding after "R$".
    QTest::newRow("custo zero") << true << "0"
                                << "1"
                                << "0" << 22 << "5,6818"
                                << "1"
                                << "R$    0,00";
}

void TestEstimativa::simulado()
{
    QFETCH(bool, tempo);
    QFETCH(QString, meses);
    QFETCH(QString, pessoas);
    QFETCH(QString, custoHora);
    QFETCH(int, dias);
    // Fields not set here, hours per day among them, keep EntradaSimulada's defaults, which the
    // expected figures take as 8 hours.
    EntradaSimulada e;
    e.produtividade = "0,1";
    e.calcularTempo = tempo;
    e.tempoMeses = meses;
    e.qtdRecursos = pessoas;
    e.custoHora = custoHora;
    e.dias = dias;
    // 100 points, not an enhancement; melhoria only changes messages in simuladoRecusas.
    const ResultadoSimulado r = EstimativaCusto::Simular(100, e, false);
    QTEST(r.textoMeses, "textoMeses");
    QTEST(r.textoPessoas, "textoPessoas");
    QTEST(r.textoCusto, "custo");
}

void TestEstimativa::simuladoRecusas_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("melhoria");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem ambiente") << "produtividade"
                                  << "" << false << "Selecione o ambiente utilizado para o projeto.";
    // A blank productivity counts as missing; with the enhancement flag the message ends in "!"
    // instead of ".".
    QTest::newRow("sem ambiente, melhoria")
        << "produtividade"
        << " " << true << "Selecione o ambiente utilizado para o projeto!";
    // Productivity must parse as a number above zero.
    QTest::newRow("produtividade letra") << "produtividade"
                                         << "x" << false << "Produtividade com valor inconsistente!";
    QTest::newRow("produtividade zero") << "produtividade"
                                        << "0" << false << "Produtividade com valor inconsistente!";
    QTest::newRow("pessoas zero")
        << "pessoas"
        << "0" << false << "Valor inválido para o campo \"Qtd. Recursos\": informe um número maior que zero.";
    QTest::newRow("pessoas letra")
        << "pessoas"
        << "um" << false
        << "Valor inválido para o campo \"Qtd. Recursos\": informe um número maior que zero.";
    QTest::newRow("meses zero")
        << "meses"
        << "0" << false << "Valor inválido para o campo \"Tempo (meses)\": informe um número maior que zero.";
    QTest::newRow("horas negativas")
        << "horas"
        << "-8" << false
        << "Valor inválido para o campo \"Carga Horária/Dia\": informe um número maior "
           "que zero.";
    // An empty cost is refused, although a zero cost is accepted in simulado.
    QTest::newRow("custo vazio")
        << "custo"
        << "" << false
        << "Valor inválido para o campo \"Custo/Hora (R$)\": informe um valor de zero ou mais.";
}

void TestEstimativa::simuladoRecusas()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(bool, melhoria);
    EntradaSimulada e;
    e.produtividade = "0,1";
    // Months are computed except in the "meses" row, where the months become the input that is
    // validated.
    e.calcularTempo = campo != "meses";
    if (campo == "produtividade")
        e.produtividade = valor;
    else if (campo == "pessoas")
        e.qtdRecursos = valor;
    else if (campo == "meses")
        e.tempoMeses = valor;
    else if (campo == "horas")
        e.cargaHoraria = valor;
    else
        e.custoHora = valor;
    try {
        // Simular must throw; a normal return fails the row.
        EstimativaCusto::Simular(100, e, melhoria);
        QFAIL("aceito");
    } catch (const Recusa &r) {
        QTEST(r.mensagem(), "mensagem");
        // Every refusal also names the field it concerns.
        QVERIFY(!r.campo().isEmpty());
    }
}

void TestEstimativa::estimado()
{
    EstimativaCusto e(*m_dm);
    // (2 x 8 + 1 x 6) x 22 x 0,2 = 96,8 points per month.
    const ResultadoEstimado web = e.Estimar("SIS", "D1", 2, 100, "0,2", 22, false);
    // One Equipe row per resource for D1 in environment 2.
    QCOMPARE(web.equipe.size(), 2);
    QVERIFY(qAbs(web.capacidade - 96.8) < 1e-9);
    // 100 / 96,8 = 1,0331 months.
    QCOMPARE(web.textoMeses, QStringLiteral("1,0331"));
    // 16 x 22 x 1,0331 x 25 + 6 x 22 x 1,0331 x 10 = 10454,97...
    QCOMPARE(web.textoCusto, QStringLiteral("R$10.454,97"));
    // textoCaixaCusto is the same amount without the "R$" prefix.
    QCOMPARE(web.textoCaixaCusto, QStringLiteral("10.454,97"));
    // Java: (16 + 6) × 22 × 0,1 = 48,4 points per month, 100 / 48,4 = 2,0661 months; 352 × 2,0661
    // × 25 + 132 × 2,0661 × 10 = 20.908,93.
    const ResultadoEstimado java = e.Estimar("SIS", "D1", 1, 100, "0,1", 22, false);
    QCOMPARE(java.textoMeses, QStringLiteral("2,0661"));
    QCOMPARE(java.textoCaixaCusto, QStringLiteral("20.908,93"));
    // Only this project's rows count.
    b().executar("delete from Equipe where CO_PROJETO = 'M1'");
    QCOMPARE(e.Estimar("SIS", "D1", 1, 100, "0,1", 22, false).textoCaixaCusto, QStringLiteral("20.908,93"));
}

void TestEstimativa::estimadoSemEquipe()
{
    EstimativaCusto e(*m_dm);
    // D1 is left with no team rows in environment 1, and Estimar refuses such an environment.
    b().executar("delete from Equipe where CO_PROJETO = 'D1' and CO_AMBIENTE = 1");
    QVERIFY_THROWS_EXCEPTION(Recusa, e.Estimar("SIS", "D1", 1, 100, "0,1", 22, false));
    // A team of resources without hours has no capacity: refused, no division by zero.
    b().executar("update Recurso set CARGA_HORARIA = 0");
    try {
        e.Estimar("SIS", "D1", 2, 100, "0,2", 22, false);
        QFAIL("aceito");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(),
                 QStringLiteral("A equipe não tem capacidade de trabalho (carga horária zero)!"));
    }
    // An empty productivity under enhancement rules gets the same "!" message as in Simular.
    try {
        e.Estimar("SIS", "D1", 2, 100, "", 22, true);
        QFAIL("aceito");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), QStringLiteral("Selecione o ambiente utilizado para o projeto!"));
    }
}

void TestEstimativa::repartir_data()
{
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<bool>("melhoria");
    QTest::addColumn<QList<qint64>>("partes");
    // Development split of 100.000 centavos: 5, 15, 30, 30, 15 and 5 per cent.
    QTest::newRow("1000 em seis") << qint64(100000) << false
                                  << QList<qint64>{5000, 15000, 30000, 30000, 15000, 5000};
    // Enhancement split: five parts of 20, 20, 40, 15 and 5 per cent.
    QTest::newRow("1000 em cinco") << qint64(100000) << true
                                   << QList<qint64>{20000, 20000, 40000, 15000, 5000};
    // 1.234,57: 61,73 + 185,19 + 370,37 + 370,37 + 185,19 + 61,72 = 1.234,57.
    QTest::newRow("1234,57") << qint64(123457) << false
                             << QList<qint64>{6173, 18519, 37037, 37037, 18519, 6172};
    // Each earlier share rounds down to zero, so the last part takes the whole centavo.
    QTest::newRow("um centavo") << qint64(1) << false << QList<qint64>{0, 0, 0, 0, 0, 1};
}

void TestEstimativa::repartir()
{
    QFETCH(qint64, centavos);
    QFETCH(bool, melhoria);
    // Shares are rounded and the last one takes the remainder: for 123457 the first five sum to
    // 117285, which leaves 6172.
    const QList<qint64> partes =
        EstimativaCusto::Repartir(centavos, EstimativaCusto::PercentuaisApropriacao(melhoria));
    QTEST(partes, "partes");
    // Whatever the rounding, the parts must add up to the input exactly.
    qint64 soma = 0;
    for (qint64 p : partes)
        soma += p;
    QCOMPARE(soma, centavos);
}

void TestEstimativa::apropriar()
{
    EstimativaCusto e(*m_dm);
    // Counts how often Apropriar asks before replacing an existing allocation.
    int perguntas = 0;
    const auto sim = [&] {
        ++perguntas;
        return true;
    };
    // Custo is empty after init, so nothing is asked; item 0 of each phase gets its share, the
    // phase description and a zero effective value.
    QVERIFY(e.Apropriar("SIS", "D1", false, "1.000,00", sim));
    QCOMPARE(perguntas, 0);
    QCOMPARE(itensZero("D1"), (QStringList{"1=50.00/0.00 Proposta", "2=150.00/0.00 Requerimentos",
                                           "3=300.00/0.00 Desenho", "4=300.00/0.00 Construção",
                                           "5=150.00/0.00 Entrega", "6=50.00/0.00 Manutenção Corretiva"}));

    // Again, after the user recorded effective values and items of their own:
    // asked first, amounts replaced, effective values and other items kept.
    b().executar("update Custo set VALOR_EFETIVO = 42 where NU_FASE = 3");
    b().executar("insert into Custo values ('SIS', 'D1', 3, 1, 'Licenças', 99, 0)");
    // Item 0 rows now exist, so the callback is asked; answering no returns false and leaves phase
    // 3 at 300,00 with effective 42,00.
    QVERIFY(!e.Apropriar("SIS", "D1", false, "1.234,57", [&] {
        ++perguntas;
        return false;
    }));
    QCOMPARE(perguntas, 1);
    QCOMPARE(itensZero("D1").at(2), QStringLiteral("3=300.00/42.00 Desenho"));
    // The "R$" prefix is accepted; amounts become the shares of 1.234,57, while phase 3 keeps its
    // effective 42 and its item 1.
    QVERIFY(e.Apropriar("SIS", "D1", false, "R$1.234,57", sim));
    QCOMPARE(perguntas, 2);
    QCOMPARE(itensZero("D1"), (QStringList{"1=61.73/0.00 Proposta", "2=185.19/0.00 Requerimentos",
                                           "3=370.37/42.00 Desenho", "4=370.37/0.00 Construção",
                                           "5=185.19/0.00 Entrega", "6=61.72/0.00 Manutenção Corretiva"}));
    // The stored amounts add up exactly to the requested total.
    QCOMPARE(b().valor("select sum(VALOR) from Custo where CO_PROJETO = 'D1' and ITEM = 0").toDouble(),
             1234.57);
    QCOMPARE(contar("Custo", "NU_FASE = 3 and ITEM = 1"), 1);

    // Enhancement: five phases, phase 6 left alone; a missing phase gets an empty description.
    b().executar("insert into Custo values ('SIS', 'M1', 6, 0, 'Manutenção', 7, 0)");
    b().executar("delete from Fase where NU_FASE = 4");
    // The enhancement split of 1.000,00 is 200, 200, 400, 150 and 50 over phases 1–5.
    QVERIFY(e.Apropriar("SIS", "M1", true, "1.000,00", sim));
    QCOMPARE(itensZero("M1"),
             (QStringList{"1=200.00/0.00 Proposta", "2=200.00/0.00 Requerimentos", "3=400.00/0.00 Desenho",
                          "4=150.00/0.00 ", "5=50.00/0.00 Entrega", "6=7.00/0.00 Manutenção"}));
}

void TestEstimativa::apropriarRecusas()
{
    EstimativaCusto e(*m_dm);
    // Returns the refusal message, or an empty string if Apropriar returned normally.
    const auto tentar = [&](const QString &valor) -> QString {
        try {
            e.Apropriar("SIS", "D1", false, valor, [] { return true; });
        } catch (const Recusa &r) {
            return r.mensagem();
        }
        return {};
    };
    // Blank text means there is no estimate; zero and negative amounts get the "greater than zero"
    // message; non-numbers get the invalid-value one.
    QCOMPARE(tentar("  "), QStringLiteral("Não existe custo estimado!"));
    QCOMPARE(tentar("0,00"), QStringLiteral("O custo estimado deve ser maior que zero!"));
    QCOMPARE(tentar("-5,00"), QStringLiteral("O custo estimado deve ser maior que zero!"));
    QCOMPARE(tentar("abc"), QStringLiteral("Valor inválido para o campo!"));
    // None of the refused calls wrote a Custo row.
    QCOMPARE(contar("Custo"), 0);
}

void TestEstimativa::arquivosTexto_data()
{
    QTest::addColumn<bool>("melhoria");
    QTest::newRow("desenvolvimento") << false;
    QTest::newRow("melhoria") << true;
}

void TestEstimativa::arquivosTexto()
{
    QFETCH(bool, melhoria);
    EstimativaCusto e(*m_dm);
    // Environment 1 ("Java") supplies description, effort and productivity as texts.
    const AmbienteEstimativa amb = e.LerAmbiente(1);
    TextosEstimativa t;
    t.aplicativo = "SIS";
    t.projeto = melhoria ? "M1" : "D1";
    t.categoria = melhoria ? Vocabulario::Melhoria : Vocabulario::Desenvolvimento;
    // A fixed 100-point total feeds both the simulated and the estimated sections.
    const TotalEstimativa total{100, "  100,00", "Muito Pequeno"};
    t.pontos = total.texto;
    t.definicao = total.definicao;
    t.ambiente = amb.descricao;
    t.esforco = amb.esforco;
    t.produtividade = amb.produtividade;
    t.dias = 22;
    // Only productivity is set; hours and cost per hour keep their defaults and are copied into
    // the texts.
    EntradaSimulada s;
    s.produtividade = amb.produtividade;
    const ResultadoSimulado rs = EstimativaCusto::Simular(total.pontos, s, melhoria);
    t.tempoMeses = rs.textoMeses;
    t.qtdRecursos = rs.textoPessoas;
    t.cargaHoraria = s.cargaHoraria;
    t.custoHora = s.custoHora;
    t.custoSimulado = rs.textoCusto;
    // Environment 1 with 22 working days, the same as t.dias.
    const ResultadoEstimado re =
        e.Estimar("SIS", t.projeto, 1, total.pontos, amb.produtividade, 22, melhoria);
    t.custoEstimado = re.textoCaixaCusto;
    t.tempoEstimado = re.textoMeses;
    t.equipe = re.equipe;

    const QString sufixo = melhoria ? "M" : "D";
    // Writes the lines through ArquivoEstimativa::gravar into the temporary directory and compares
    // the bytes with the reference file for nome plus "D" or "M", so encoding and line endings are
    // checked too.
    const auto conferir = [&](const QStringList &linhas, const QString &nome) {
        QFile f(QStringLiteral(ZOR_TEST_DATA "/planejamento/") + nome + sufixo + ".txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray esperado = f.readAll();
        const QString arquivo = QDir(m_dir.path()).filePath(nome + ".txt");
        QString erro;
        QVERIFY2(ArquivoEstimativa::gravar(arquivo, ArquivoEstimativa::codificar(linhas), &erro),
                 qPrintable(erro));
        QFile gravado(arquivo);
        QVERIFY(gravado.open(QIODevice::ReadOnly));
        QCOMPARE(gravado.readAll(), esperado);
    };
    conferir(ArquivoEstimativa::linhasSimulado(t, melhoria), "CustoSimulado");
    conferir(ArquivoEstimativa::linhasEstimado(t, melhoria), "CustoEstimado");

    // A team without rows ends right after "Recursos" with one empty line.
    t.equipe.clear();
    const QByteArray vazio = ArquivoEstimativa::codificar(ArquivoEstimativa::linhasEstimado(t, melhoria));
    // Lines end with CRLF.
    QVERIFY(vazio.endsWith("\r\nRecursos\r\n\r\n"));
    // Characters outside Windows-1252 become "?"; the euro sign has its byte.
    QCOMPARE(ArquivoEstimativa::codificar({QStringLiteral("ç€→")}), QByteArray("\xe7\x80?\r\n"));
}

void TestEstimativa::produtividadeDoEsforco_data()
{
    QTest::addColumn<QString>("esforco");
    QTest::addColumn<double>("produtividade"); // -1: none
    // Productivity is 1 / effort rounded to four decimals: "3" gives 0,3333, and "2,5" with a
    // decimal comma gives 0,4.
    QTest::newRow("8") << "8" << 0.125;
    QTest::newRow("3") << "3" << 0.3333;
    QTest::newRow("2,5") << "2,5" << 0.4;
    // Zero, non-numeric and negative efforts give no value.
    QTest::newRow("0") << "0" << -1.0;
    QTest::newRow("letra") << "a" << -1.0;
    QTest::newRow("negativo") << "-4" << -1.0;
}

void TestEstimativa::produtividadeDoEsforco()
{
    QFETCH(QString, esforco);
    QFETCH(double, produtividade);
    const auto p = EstimativaCusto::ProdutividadeDoEsforco(esforco);
    // An empty optional becomes -1 so it can be compared with the column.
    QCOMPARE(p.value_or(-1.0), produtividade);
}

void TestEstimativa::cadastros()
{
    OperacoesPlanejamento op(b());
    // Inclusion of code "3" with the description padded by spaces stores 1/8 = 0,125 as
    // productivity and also returns it.
    QCOMPARE(op.SalvarAmbiente(true, "3", " Cobol ", "8"), 0.125);
    QCOMPARE(b().valor("select PRODUTIVIDADE from Ambiente where CO_AMBIENTE = 3").toDouble(), 0.125);
    // false edits the existing environment 3, so the code is no longer free.
    QCOMPARE(op.SalvarAmbiente(false, "3", "Cobol", "3"), 0.3333);
    // Returns the field named by the refusal, or "aceito" when nothing was thrown.
    const auto recusa = [](auto &&f) -> QString {
        try {
            f();
        } catch (const Recusa &r) {
            return r.campo();
        }
        return "aceito";
    };
    // Zero, non-numeric, negative and empty efforts are all refused on ESFORCO.
    for (const char *esforco : {"0", "a", "-2", ""})
        QCOMPARE(recusa([&] { op.SalvarAmbiente(true, "4", "Delphi", esforco); }), QStringLiteral("ESFORCO"));
    // A code already in use and a non-numeric code are refused on CO_AMBIENTE; a blank description
    // is refused on DESCRICAO.
    QCOMPARE(recusa([&] { op.SalvarAmbiente(true, "3", "Outro", "2"); }), QStringLiteral("CO_AMBIENTE"));
    QCOMPARE(recusa([&] { op.SalvarAmbiente(true, "x", "Outro", "2"); }), QStringLiteral("CO_AMBIENTE"));
    QCOMPARE(recusa([&] { op.SalvarAmbiente(true, "5", "  ", "2"); }), QStringLiteral("DESCRICAO"));
    // Only environment 3 was added to the fixture's two.
    QCOMPARE(contar("Ambiente"), 3);

    // "120,50" with a decimal comma is stored as 120.5.
    op.SalvarRecurso(true, "3", "Gerente", "8", "120,50");
    QCOMPARE(b().valor("select CUSTO_HORA from Recurso where CO_RECURSO = 3").toDouble(), 120.5);
    // An empty or negative cost and zero hours are refused on their own columns.
    QCOMPARE(recusa([&] { op.SalvarRecurso(true, "4", "Testador", "8", ""); }), QStringLiteral("CUSTO_HORA"));
    QCOMPARE(recusa([&] { op.SalvarRecurso(true, "4", "Testador", "0", "10"); }),
             QStringLiteral("CARGA_HORARIA"));
    QCOMPARE(recusa([&] { op.SalvarRecurso(true, "4", "Testador", "8", "-1"); }),
             QStringLiteral("CUSTO_HORA"));

    // Deleting environment 2 removes its team rows in every project, nothing else.
    op.ExcluirAmbiente(2);
    QCOMPARE(contar("Equipe", "CO_AMBIENTE = 2"), 0);
    // 8 rows minus the 4 rows of environment 2 leaves 4.
    QCOMPARE(contar("Equipe"), 4);
    // Deleting resource 2 removes its 2 remaining Equipe rows and the resource itself.
    op.ExcluirRecurso(2);
    QCOMPARE(contar("Equipe"), 2);
    QCOMPARE(contar("Recurso", "CO_RECURSO = 2"), 0);

    // Phase 7 is added and phase 2 renamed; DescricaoFase reads the new name back.
    op.SalvarFase(true, "7", "Homologação");
    op.SalvarFase(false, "2", "Requisitos");
    QCOMPARE(op.DescricaoFase("2"), QStringLiteral("Requisitos"));
    // An unknown phase is refused on NU_FASE.
    QCOMPARE(recusa([&] { op.DescricaoFase("9"); }), QStringLiteral("NU_FASE"));
    try {
        // Phase 6 is one of the standard phases, which cannot be deleted.
        op.ExcluirFase(6);
        QFAIL("fase padrão excluída");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), QStringLiteral("Não é possível eliminar uma fase padrão!"));
    }
}

void TestEstimativa::excluirFaseLevaCustos()
{
    OperacoesPlanejamento op(b());
    // Phase 7 is not a standard phase, so it can be deleted.
    op.SalvarFase(true, "7", "Homologação");
    b().executar("insert into Custo values ('SIS', 'D1', 7, 1, 'Testes', 10, 0)");
    b().executar("insert into Custo values ('SIS', 'D1', 3, 1, 'Licenças', 99, 0)");
    b().executar(
        "insert into Fase_Prj (CO_APLICATIVO, CO_PROJETO, NU_FASE, PERCENTUAL) values ('SIS', 'D1', 7, 5)");
    // Deleting the phase also removes its Custo and Fase_Prj rows; the phase 3 item stays, so the
    // total is 99.
    op.ExcluirFase(7);
    QCOMPARE(contar("Fase", "NU_FASE = 7"), 0);
    QCOMPARE(contar("Custo", "NU_FASE = 7"), 0);
    QCOMPARE(contar("Fase_Prj", "NU_FASE = 7"), 0);
    QCOMPARE(op.TotalCustos({"SIS", "D1"}, {}).value(), 99.0);
}

void TestEstimativa::equipe()
{
    OperacoesPlanejamento op(b());
    // Starts from an empty team so the counts are exact.
    b().executar("delete from Equipe");
    // Environment 1, resource 2, quantity 3; the false call then changes that row's quantity to 4.
    op.SalvarEquipe(true, {"SIS", "D1"}, "1", "2", "3");
    QCOMPARE(b().valor("select QT_RECURSO from Equipe where CO_RECURSO = 2").toInt(), 3);
    op.SalvarEquipe(false, {"SIS", "D1"}, "1", "2", "4");
    QCOMPARE(b().valor("select QT_RECURSO from Equipe where CO_RECURSO = 2").toInt(), 4);
    // Returns the refusal message, or "aceito" when the row was saved.
    const auto mensagem = [&](const ProjetoPlanejamento &alvo, const char *amb, const char *rec,
                              const char *qt) {
        try {
            op.SalvarEquipe(true, alvo, amb, rec, qt);
        } catch (const Recusa &r) {
            return r.mensagem();
        }
        return QStringLiteral("aceito");
    };
    // Project, environment and resource must exist, the quantity must be above zero, and a
    // resource already in that environment's team is refused.
    QCOMPARE(mensagem({"SIS", "XX"}, "1", "1", "1"), QStringLiteral("Projeto não registrado!"));
    QCOMPARE(mensagem({"SIS", "D1"}, "9", "1", "1"), QStringLiteral("Ambiente não registrado!"));
    QCOMPARE(mensagem({"SIS", "D1"}, "1", "9", "1"), QStringLiteral("Recurso não registrado!"));
    QVERIFY(mensagem({"SIS", "D1"}, "1", "1", "0").contains("Qtd. Recursos"));
    QVERIFY(mensagem({"SIS", "D1"}, "1", "1", "-2").contains("Qtd. Recursos"));
    QVERIFY(mensagem({"SIS", "D1"}, "1", "2", "1").contains("já está na equipe"));
    // After all the refusals, only the saved row remains.
    QCOMPARE(contar("Equipe"), 1);
    op.ExcluirEquipe({"SIS", "D1"}, 1, 2);
    QCOMPARE(contar("Equipe"), 0);
}

void TestEstimativa::fasesProjeto()
{
    OperacoesPlanejamento op(b());
    const ProjetoPlanejamento alvo{"SIS", "D1"};
    // The first call creates the project's phases and returns true; the second finds them and
    // returns false.
    QVERIFY(op.CriarFasesProjeto(alvo));
    QVERIFY(!op.CriarFasesProjeto(alvo));
    QList<FaseProjeto> fases = op.FasesProjeto(alvo);
    QStringList percentuais;
    for (const FaseProjeto &f : fases)
        percentuais << QString::number(f.percentual);
    // The default percentages add up to 100, so AvisosFases returns nothing.
    QCOMPARE(percentuais, (QStringList{"5", "15", "30", "30", "15", "5"}));
    QVERIFY(OperacoesPlanejamento::AvisosFases(fases).isEmpty());

    const auto salvar = [&](bool inclusao, const EntradaFaseProjeto &e) -> QString {
        try {
            op.SalvarFaseProjeto(inclusao, alvo, e);
        } catch (const Recusa &r) {
            return r.mensagem();
        }
        return {};
    };
    // Entries are phase, percentage and four dates; the percentage must be a number from 1 to 100.
    QCOMPARE(salvar(false, {"3", "0,5", "", "", "", ""}),
             QStringLiteral("O percentual deve estar entre 1 e 100!"));
    QCOMPARE(salvar(false, {"3", "100,01", "", "", "", ""}),
             QStringLiteral("O percentual deve estar entre 1 e 100!"));
    QCOMPARE(salvar(false, {"3", "abc", "", "", "", ""}),
             QStringLiteral("O percentual deve estar entre 1 e 100!"));
    // A missing phase and an unknown phase have their own messages.
    QCOMPARE(salvar(false, {"", "10", "", "", "", ""}), QStringLiteral("Indique uma fase!"));
    QCOMPARE(salvar(false, {"9", "10", "", "", "", ""}), QStringLiteral("Fase não registrada!"));
    // 31/02/2004 is not a valid date.
    QVERIFY(salvar(false, {"3", "10", "31/02/2004", "", "", ""})
                .startsWith("Data inválida no campo \"Dt. Início Prevista\""));
    // An end date before the start is saved; only AvisosFases warns about it later. Phase 3
    // becomes 100%.
    QCOMPARE(salvar(false, {"3", "100", "15/03/2004", "01/03/2004", "", ""}), QString());
    // 1 is the lowest accepted percentage.
    QCOMPARE(salvar(false, {"2", "1", "", "", "", ""}), QString());
    // Including a phase that is already in the project is refused.
    QVERIFY(salvar(true, {"2", "10", "", "", "", ""}).contains("já faz parte"));
    fases = op.FasesProjeto(alvo);
    QCOMPARE(fases.at(2).inicio, QDate(2004, 3, 15));
    QCOMPARE(fases.at(2).fim, QDate(2004, 3, 1));
    // Dates left empty stay invalid QDate values.
    QVERIFY(!fases.at(2).inicioEfetivo.isValid());
    // 5 + 1 + 100 + 30 + 15 + 5 = 156; phase 3 ends before it starts.
    QCOMPARE(OperacoesPlanejamento::AvisosFases(fases),
             (QStringList{"Os percentuais das fases somam 156,00%, não 100%.",
                          "Fase 3 (Desenho): a data de fim prevista é anterior à de início."}));

    // Deleting every phase and opening again creates them again.
    for (const FaseProjeto &f : fases)
        op.ExcluirFaseProjeto(alvo, f.fase);
    // Once all phases are deleted, FasesProjeto returns an empty list without recreating anything,
    // and CriarFasesProjeto builds all six again.
    QVERIFY(op.FasesProjeto(alvo).isEmpty());
    QVERIFY(op.CriarFasesProjeto(alvo));
    QCOMPARE(op.FasesProjeto(alvo).size(), 6);
}

void TestEstimativa::itensCusto()
{
    OperacoesPlanejamento op(b());
    const ProjetoPlanejamento alvo{"SIS", "D1"};
    // Item 0 of phases 1–6 receives the 1.000,00 split, so phase 2 holds 150 and phase 3 holds
    // 300.
    EstimativaCusto(*m_dm).Apropriar("SIS", "D1", false, "1.000,00", [] { return true; });
    // A phase holding only item 0 gets item 1; a phase with 0, 1 and 3 gets 4.
    QCOMPARE(op.SalvarCusto(true, alvo, {"2", 0, "Entrevistas", "10,50", ""}), 1);
    b().executar("insert into Custo values ('SIS', 'D1', 3, 1, 'A', 1, 0)");
    b().executar("insert into Custo values ('SIS', 'D1', 3, 3, 'B', 2, 0)");
    // The new item is the highest existing one plus one (3 + 1 = 4), not the first gap, 2.
    QCOMPARE(op.SalvarCusto(true, alvo, {"3", 0, "Licenças", "1.000,00", "900"}), 4);
    const auto mensagem = [&](bool inclusao, const EntradaCusto &e) -> QString {
        try {
            op.SalvarCusto(inclusao, alvo, e);
        } catch (const Recusa &r) {
            return r.mensagem();
        }
        return {};
    };
    // Entries are phase, item, description, planned value and effective value.
    QCOMPARE(mensagem(true, {"9", 0, "X", "1", "1"}), QStringLiteral("Fase não registrada!"));
    QCOMPARE(mensagem(true, {"", 0, "X", "1", "1"}), QStringLiteral("Indique uma fase!"));
    // A blank description, a negative planned value and a non-numeric effective value are each
    // refused with their own message.
    QCOMPARE(mensagem(true, {"2", 0, "  ", "1", "1"}), QStringLiteral("Preencha o campo!"));
    QCOMPARE(mensagem(true, {"2", 0, "X", "-1", ""}),
             QStringLiteral("Valor inválido para o campo \"Valor Previsto\"!"));
    QCOMPARE(mensagem(true, {"2", 0, "X", "", "dez"}),
             QStringLiteral("Valor inválido para o campo \"Valor Efetivo\"!"));
    // Editing item 0 of phase 2 sets planned 60 and effective 55,25.
    QCOMPARE(mensagem(false, {"2", 0, "Rateio", "60", "55,25"}), QString());
    QCOMPARE(b().valor("select VALOR_EFETIVO from Custo where NU_FASE = 2 and ITEM = 0").toDouble(), 55.25);

    // Totals of planned values, item 0 included; the phase filter is bound and numeric.
    QCOMPARE(op.TotalCustos(alvo, {}).value(), 1000.0 - 150 + 60 + 10.5 + 1 + 2 + 1000);
    // Spaces around the filter are accepted: phase 3 gives 300 + 1 + 2 + 1000.
    QCOMPARE(op.TotalCustos(alvo, " 3 ").value(), 300.0 + 1 + 2 + 1000);
    QCOMPARE(op.Custos(alvo, "3").size(), 4);
    QCOMPARE(op.Custos(alvo, "3").last().item, 4);
    // 6 item-0 rows, plus 1 in phase 2 and 3 in phase 3, make 10.
    QCOMPARE(op.Custos(alvo, {}).size(), 10);
    // A phase without rows gives no total rather than zero.
    QVERIFY(!op.TotalCustos(alvo, "8").has_value());
    // Filters that are not a plain number are refused.
    for (const char *filtro : {"3 or 1=1", "x", "3;"})
        QVERIFY_THROWS_EXCEPTION(Recusa, op.Custos(alvo, filtro));
    // Deleting phase 3's item 4 leaves items 0, 1 and 3.
    op.ExcluirCusto(alvo, 3, 4);
    QCOMPARE(op.Custos(alvo, "3").size(), 3);
}

// QTEST_GUILESS_MAIN provides main with a QCoreApplication; the moc output is included because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestEstimativa)
#include "tst_estimativa.moc"
