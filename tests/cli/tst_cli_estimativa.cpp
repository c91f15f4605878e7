/*
 * Runs zelmora-cli's estimate, team, environment, resource and apportion commands in this process
 * through Cli, once on SQLite and once on Firebird, as chosen by the global data rows. init builds
 * an installation in a temporary home, mostly through CLI commands and partly through direct SQL.
 * valor reads and writes that same database through a connection it keeps open under the name
 * "teste". Each test calls cli with its arguments and checks the exit status, the trimmed error
 * text and the standard output. Text files the commands write are compared with fixtures under
 * ZOR_TEST_DATA.
 */
#include "BancoFirebirdTeste.h"
#include "cli/Cli.h"
#include "core/LeituraNumero.h"
#include "data/FuncoesSQLite.h"
#include "platform/IniArquivo.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// zelmora-cli estimate and the planning commands, on SQLite and on Firebird.
// Project SIS/D1 has 100 points (ten data functions of 10 points, factor 1);
// environment 1 "Java" has effort 10 (productivity 0,1); the team is 2
// "Analista" (8 h, 25,00) and 1 "Programador" (6 h, 10,00).
class TestCliEstimativa : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanupTestCase() { fecharConexao(); }

    void simulado();
    void equipe();
    void recusas_data();
    void recusas();
    void custoHoraDigitado_data();
    void custoHoraDigitado();
    void apropriar();

private:
    // Exit status of Cli::executar, with standard output as written and the error text trimmed.
    struct Resultado {
        int status;
        QString saida, erros;
    };
    Resultado cli(const QStringList &args);
    void ok(const QStringList &args);
    QVariant valor(const QString &comando);
    QByteArray fixture(const QString &nome);
    void fecharConexao();

    // Home passed as --home to every command. It is replaced only when the engine changes, and the
    // replaced one is deleted with its files.
    std::unique_ptr<QTemporaryDir> m_home;
    // Firebird database returned by BancoFirebirdTeste::criar, or empty for SQLite; valor uses
    // this emptiness to choose which kind of connection to open.
    QString m_fb;
    // Engine the current installation was built for; init compares it to decide whether to
    // rebuild.
    QString m_motor;
};

// Every test function runs once per row here, so the motor value fetched in init decides the
// engine for that case.
void TestCliEstimativa::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestCliEstimativa::init()
{
    QFETCH_GLOBAL(QString, motor);
    // A Firebird row is skipped, with the reason BancoFirebirdTeste gives. m_motor is not touched,
    // so an existing SQLite installation stays usable.
    if (motor == "firebird" && !BancoFirebirdTeste::disponivel())
        QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
    // One installation per engine: the cases before the last only read.
    if (m_motor == motor)
        return;
    // The old connection is dropped before m_home is replaced. Replacing the QTemporaryDir deletes
    // the previous home, and valor only opens a new "teste" connection when none is registered.
    fecharConexao();
    m_motor = motor;
    m_home = std::make_unique<QTemporaryDir>();
    m_fb.clear();
    // For Firebird, the test database is created first and its settings are written to Zelmora.ini
    // in the new home, where the following init finds them.
    if (motor == "firebird") {
        QString erro;
        m_fb = BancoFirebirdTeste::criar("tst_cli_estimativa", &erro);
        QVERIFY2(!m_fb.isEmpty(), qPrintable(erro));
        IniArquivo ini(QDir(m_home->path()).filePath("Zelmora.ini"));
        BancoFirebirdTeste::configurar(ini, m_fb);
        QVERIFY(ini.gravar());
    }
    ok({"init"});
    ok({"app", "add", "SIS", "Sistema", "Ana"});
    ok({"project", "add", "SIS", "D1", "Desenvolvimento", "DESENVOLVIMENTO"});
    ok({"app", "add", "VAZ", "Vazio", "Ana"});
    ok({"project", "add", "VAZ", "D0", "Sem funções", "DESENVOLVIMENTO"});
    // Ten ALI rows of 10 points each are written straight into FUN_TD_D. They give D1 the 100
    // points the estimates are checked against; VAZ/D0 gets none.
    for (int i = 0; i < 10; ++i)
        valor(QStringLiteral("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, "
                             "REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (%1, 'SIS', "
                             "'D1', 'ALI', 'Arquivo %1', 1, 1, 'Simples', 10)")
                  .arg(i + 1));
    // A factor of 1 keeps the adjusted total equal to the 100 raw points.
    valor("update PONTOS_D set FATOR_AJUSTE = 1");
    ok({"environment", "add", "1", "Java", "10"});
    ok({"resource", "add", "1", "Analista", "8", "25,00"});
    ok({"resource", "add", "2", "Programador", "6", "10"});
    // The last argument is the quantity, and a 0 there is refused in recusas. The first line uses
    // the lower-case codes sis/d1 and must still succeed, or ok fails the setup.
    ok({"team", "add", "sis", "d1", "1", "1", "2"});
    ok({"team", "add", "SIS", "D1", "1", "2", "1"});
}

// Closes and unregisters "teste", so the next valor call opens a connection on the current home
// and engine.
void TestCliEstimativa::fecharConexao()
{
    if (!QSqlDatabase::contains("teste"))
        return;
    QSqlDatabase::database("teste").close();
    if (QSqlDatabase::contains("teste"))
        QSqlDatabase::removeDatabase("teste");
}

// Runs Cli in this process with its two streams writing into strings, always pointing it at the
// current home. Output keeps its line ends because tests match lines ending in a newline; errors
// are trimmed for exact comparison.
TestCliEstimativa::Resultado TestCliEstimativa::cli(const QStringList &args)
{
    QString saida, erros;
    QTextStream s(&saida), e(&erros);
    Cli c(s, e);
    const int status = c.executar(QStringList{"--home", m_home->path()} + args);
    // Flushing moves the buffered text into saida and erros before they are returned.
    s.flush();
    e.flush();
    return {status, saida, erros.trimmed()};
}

// Fails the running test when the exit status is not 0, reporting the command line and its error
// text.
void TestCliEstimativa::ok(const QStringList &args)
{
    const Resultado r = cli(args);
    QVERIFY2(r.status == 0, qPrintable(args.join(' ') + ": " + r.erros));
}

// Runs one statement and returns the first column of the first row, or an invalid QVariant if
// there is no row. On first use it opens "teste" and then keeps it open. For SQLite that is the
// file under dados, with the project's SQLite functions registered; when m_fb is set it opens
// through BancoFirebirdTeste.
QVariant TestCliEstimativa::valor(const QString &comando)
{
    QSqlDatabase db = QSqlDatabase::contains("teste") ? QSqlDatabase::database("teste") : QSqlDatabase();
    if (!db.isValid()) {
        if (m_fb.isEmpty()) {
            db = QSqlDatabase::addDatabase("QSQLITE", "teste");
            db.setDatabaseName(QDir(m_home->path()).filePath("dados/Zelmora.sqlite"));
            db.open();
            registrarFuncoesSQLite(db);
        } else {
            QString erro;
            db = BancoFirebirdTeste::abrir(m_fb, "teste", &erro);
        }
    }
    QSqlQuery q(db);
    // A failing statement only logs a warning, so the caller receives an invalid value.
    if (!q.exec(comando))
        qWarning() << comando << q.lastError().text();
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    if (!db.transaction() || !db.commit())
        db.rollback();
    return v;
}

// Reads an expected output from the planejamento test data. An unreadable file yields an empty
// array, so the comparison fails instead of the test stopping.
QByteArray TestCliEstimativa::fixture(const QString &nome)
{
    QFile f(QStringLiteral(ZOR_TEST_DATA "/planejamento/") + nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestCliEstimativa::simulado()
{
    const QString arquivo = QDir(m_home->path()).filePath("CustoSimulado.txt");
    // 100 points at effort 10 give 1.000 hours. The expected 125 person-days equal 1.000 / 8, and
    // the 5,6818 months equal 1.000 / (8 x 22).
    Resultado r = cli({"estimate", "SIS", "D1", "--environment", "1", "--people", "1", "--text", arquivo});
    QVERIFY2(r.status == 0, qPrintable(r.erros));
    QVERIFY(r.saida.contains("Tempo (meses): 5,6818\n"));
    QVERIFY(r.saida.contains("Custo Simulado: R$1.000,00\n"));
    // The effort the window shows beside the cost, from the same operation.
    QVERIFY2(r.saida.contains("Esforço (horas): 1.000,00\nEsforço (pessoas-dia): 125,00\n"), qPrintable(r.saida));
    // The written text must equal the fixture byte for byte.
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), fixture("CustoSimuladoD.txt"));

    r = cli({"estimate", "SIS", "D1", "--environment", "1", "--months", "4", "--days", "30", "--hours", "6",
             "--cost-hour", "1.000,50", "--json"});
    QCOMPARE(r.status, 0);
    const QJsonObject j = QJsonDocument::fromJson(r.saida.toUtf8()).object();
    // 100 / (6 x 30 x 4 x 0,1) = 1,3889 people; 6 x 30 x 1,3889 x 4 x 1000,5 = 1000508,004.
    QCOMPARE(j.value("recursos").toDouble(), 1.3889);
    QCOMPARE(j.value("custoTexto").toString(), QStringLiteral("R$1.000.508,00"));
    QCOMPARE(j.value("definicao").toString(), QStringLiteral("Muito Pequeno"));

    // The indicative total without the factor: 35 x 10 = 350 points.
    r = cli({"estimate", "SIS", "D1", "--environment", "1", "--people", "1", "--total", "indicative",
             "--no-factor", "--json"});
    QCOMPARE(QJsonDocument::fromJson(r.saida.toUtf8()).object().value("pontos").toDouble(), 350.0);
}

void TestCliEstimativa::equipe()
{
    const QString arquivo = QDir(m_home->path()).filePath("CustoEstimado.txt");
    const Resultado r =
        cli({"estimate", "SIS", "D1", "--environment", "1", "--team", "--text", arquivo, "--json"});
    QVERIFY2(r.status == 0, qPrintable(r.erros));
    const QJsonObject j = QJsonDocument::fromJson(r.saida.toUtf8()).object();
    // 2,0661 months is 1.000 hours / (22 h x 22 days). The cost is (2 x 8 x 25,00 + 6 x 10,00) x
    // 22 x 2,0661 = 460 x 45,4542 = 20.908,93.
    QCOMPARE(j.value("meses").toDouble(), 2.0661);
    QCOMPARE(j.value("custoTexto").toString(), QStringLiteral("R$20.908,93"));
    // 22 hours a day of the team for 22 days of 2,0661 months; 3 people.
    QCOMPARE(qRound(j.value("esforcoHoras").toDouble() * 100), 99999);
    QCOMPARE(qRound(j.value("esforcoPessoasDia").toDouble() * 100), 13636);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), fixture("CustoEstimadoD.txt"));
}

void TestCliEstimativa::recusas_data()
{
    // Status 2 marks a misused command line: a missing or conflicting option, or --days out of
    // range. Status 1 marks a value or record the command refuses. A row's message only has to
    // appear somewhere in the error text.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("mensagem");
    const QStringList base{"estimate", "SIS", "D1", "--environment", "1"};
    QTest::newRow("sem ambiente") << QStringList{"estimate", "SIS", "D1", "--people", "1"} << 2
                                  << "Informe o ambiente";
    QTest::newRow("pessoas e meses") << base + QStringList{"--people", "1", "--months", "2"} << 2
                                     << "um deles";
    QTest::newRow("dias 31") << base + QStringList{"--people", "1", "--days", "31"} << 2 << "--days";
    QTest::newRow("pessoas zero") << base + QStringList{"--people", "0"} << 1 << "Qtd. Recursos";
    QTest::newRow("horas letra") << base + QStringList{"--people", "1", "--hours", "oito"} << 1
                                 << "Carga Horária/Dia";
    QTest::newRow("custo inválido") << base + QStringList{"--people", "1", "--cost-hour", "1.5"} << 1
                                    << "Custo/Hora";
    QTest::newRow("ambiente 9") << QStringList{"estimate", "SIS", "D1", "--environment", "9", "--team"} << 1
                                << "Ambiente não registrado!";
    QTest::newRow("projeto") << QStringList{"estimate", "SIS", "X", "--environment", "1", "--team"} << 1
                             << "Projeto não registrado!";
    // 0 points: no size class, nothing written ("Sem definição").
    QTest::newRow("sem tamanho, texto")
        << QStringList{"estimate", "VAZ", "D0", "--environment", "1", "--people", "1", "--text", "/pasta-inexistente/nao-gravado.txt"}
        << 1 << "Projeto sem tamanho definido!";
    QTest::newRow("sem tamanho, pdf")
        << QStringList{"estimate", "VAZ", "D0", "--environment", "1", "--people", "1", "--pdf", "/pasta-inexistente/nao-gravado.pdf"}
        << 1 << "Projeto sem tamanho definido!";
    // The last two rows are register commands rather than estimates, and go through the same
    // status and message check.
    QTest::newRow("esforço zero") << QStringList{"environment", "add", "2", "Web", "0"} << 1
                                  << "Esforço (h/pf)";
    QTest::newRow("equipe quantidade zero")
        << QStringList{"team", "add", "SIS", "D1", "1", "1", "0"} << 1 << "Qtd. Recursos";
}

void TestCliEstimativa::recusas()
{
    QFETCH(QStringList, args);
    const Resultado r = cli(args);
    // QTEST compares the status with the row's "status" column.
    QTEST(r.status, "status");
    QFETCH(QString, mensagem);
    QVERIFY2(r.erros.contains(mensagem), qPrintable(r.erros));
}

void TestCliEstimativa::custoHoraDigitado_data()
{
    // The texts the register and search boxes are fed elsewhere: a value is
    // read by the one number reader, or the option is refused naming it.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("valor"); // "recusa" when the reader refuses it
    // In these rows a dot before three digits is read as a thousands separator ("1.500" gives
    // 1500) and a comma as the decimal mark ("1,5" gives 1.5). "1.50" and "0.5" are refused.
    QTest::newRow("1.50") << "1.50"
                          << "recusa";
    QTest::newRow("1.500") << "1.500"
                           << "1500";
    QTest::newRow("1,5") << "1,5"
                         << "1.5";
    QTest::newRow("0.5") << "0.5"
                         << "recusa";
    QTest::newRow("abc") << "abc"
                         << "recusa";
    QTest::newRow("1.000,25") << "1.000,25"
                              << "1000.25";
}

void TestCliEstimativa::custoHoraDigitado()
{
    QFETCH(QString, texto);
    QFETCH(QString, valor);
    // The expected value is first checked against LerDecimal itself. The CLI must then read the
    // same text to the same number, both shown through QString::number.
    const std::optional<double> lido = LerDecimal(texto);
    QCOMPARE(lido ? QString::number(*lido) : QStringLiteral("recusa"), valor);
    const Resultado r =
        cli({"estimate", "SIS", "D1", "--environment", "1", "--people", "1", "--cost-hour", texto, "--json"});
    if (valor == "recusa") {
        QCOMPARE(r.status, 1);
        QVERIFY2(r.erros.contains("Custo/Hora"), qPrintable(r.erros));
        // A refused option yields no output at all, not a partial result.
        QVERIFY(r.saida.isEmpty());
    } else {
        QVERIFY2(r.status == 0, qPrintable(r.erros));
        const QJsonObject j = QJsonDocument::fromJson(r.saida.toUtf8()).object();
        QCOMPARE(QString::number(j.value("custoHora").toDouble()), valor);
    }
}

void TestCliEstimativa::apropriar()
{
    // The ITEM 0 rows must add up to the total given.
    ok({"apportion", "SIS", "D1", "1.234,57"});
    QCOMPARE(valor("select sum(VALOR) from Custo where ITEM = 0").toDouble(), 1234.57);
    // Without --replace, a second apportion is refused and phase 1 keeps 61,73. That is the same
    // 5% share of 1.234,57 that becomes 50,00 of 1.000,00 once --replace is given.
    Resultado r = cli({"apportion", "SIS", "D1", "1.000,00"});
    QCOMPARE(r.status, 1);
    QVERIFY(r.erros.contains("--replace"));
    QCOMPARE(valor("select VALOR from Custo where NU_FASE = 1 and ITEM = 0").toDouble(), 61.73);
    ok({"apportion", "SIS", "D1", "1.000,00", "--replace"});
    QCOMPARE(valor("select VALOR from Custo where NU_FASE = 1 and ITEM = 0").toDouble(), 50.0);
    QCOMPARE(cli({"apportion", "SIS", "D1", "0"}).erros,
             QStringLiteral("O custo estimado deve ser maior que zero!"));
}

QTEST_GUILESS_MAIN(TestCliEstimativa)
#include "tst_cli_estimativa.moc"
