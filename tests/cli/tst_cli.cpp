/*
 * Drives the command-line tool end to end and checks both what it prints and the rows it leaves in
 * the database. Global data runs every test twice, once on a SQLite file and once on a Firebird
 * database, each time in a fresh temporary home folder that init prepares with the tool's own init
 * command. Most commands run in-process through cli(), which prepends --home and captures both
 * streams. Tests about locking and concurrency start the built executable as separate processes
 * instead. Database checks go through valor(), which lazily opens its own named connection;
 * cleanup drops that connection so the next test's home gets a new one.
 */
#include "BancoFirebirdTeste.h"
#include "cli/Cli.h"
#include "data/FuncoesSQLite.h"
#include "platform/IniArquivo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// zelmora-cli end to end, on SQLite and on Firebird.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    // Global data: each test function runs once per engine row, and init and the engine-specific
    // skips read the row through QFETCH_GLOBAL.
    void initTestCase_data();
    void init();
    void cleanup();

    void initNaoMudaNada();
    void erroDeUso_data();
    void erroDeUso();
    void aplicativos();
    void regrasDeProjeto();
    void ciclo();
    void importacaoRecusada_data();
    void importacaoRecusada();
    void importacaoMelhoria();
    void contagemDetalhada();
    void contagensEstimadaEIndicativa_data();
    void contagensEstimadaEIndicativa();
    void contagemMelhoria();
    void contagemComBancoOcupado_data();
    void contagemComBancoOcupado();
    void idsConcorrentes();
    void umDesenvolvimentoPorAplicativoConcorrente();
    void estacoesAtualizamBancoAnteriorJuntas();
    void scriptDeCriacao();

private:
    // Outcome of one in-process run. The status codes the tests expect are 0 for success, 1 for a
    // refused operation and 2 for a usage error.
    struct Resultado {
        int status;
        // Standard output kept as printed; error text trimmed, so tests can compare whole
        // messages.
        QString saida, erros;
    };
    // Runs the tool in-process against this test's home folder.
    Resultado cli(const QStringList &args);
    // Runs a command that must succeed, failing the test with the command line and its error text
    // otherwise.
    void ok(const QStringList &args);
    // Runs a JSON count of SIS and returns the parsed object.
    QJsonObject contar(const QStringList &extra = {});
    // Writes an import file into the home folder and returns its path.
    QString csv(const QString &conteudo);
    // Runs `sql` on the test database through a connection of its own.
    void sql(const QString &comando, const QVariantList &valores = {});
    // Returns the first column of the first row of a query, or an invalid QVariant when there is
    // no row.
    QVariant valor(const QString &comando, const QVariantList &valores = {});
    // A development project P1 of SIS with 2 ALI of 7, 1 EE of 3, 1 EEC of 4.
    void projetoDesenvolvimento();

    // Recreated for every test, and for every data row, so no run sees another's ini or SQLite
    // file.
    std::unique_ptr<QTemporaryDir> m_home;
    // Name of the Firebird test database; empty means the current row uses SQLite.
    QString m_fb;
};

void TestCli::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    // Row names appear in test output; the value itself is what init compares.
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestCli::init()
{
    QFETCH_GLOBAL(QString, motor);
    // Replacing the pointer deletes the previous folder, removing the previous run's files.
    m_home = std::make_unique<QTemporaryDir>();
    m_fb.clear();
    if (motor == "firebird") {
        // Without a reachable server the Firebird row is skipped rather than failed, with the
        // helper's reason.
        if (!BancoFirebirdTeste::disponivel())
            QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
        QString erro;
        m_fb = BancoFirebirdTeste::criar("tst_cli", &erro);
        QVERIFY2(!m_fb.isEmpty(), qPrintable(erro));
        // The Firebird connection settings must be in Zelmora.ini before init runs, so the tool
        // finds the server instead of creating a SQLite file.
        IniArquivo ini(QDir(m_home->path()).filePath("Zelmora.ini"));
        BancoFirebirdTeste::configurar(ini, m_fb);
        QVERIFY(ini.gravar());
    }
    // Every test starts from a home folder the tool has initialised itself.
    ok({"init"});
}

void TestCli::cleanup()
{
    // valor() caches its connection under "teste" and points it at the current home. Dropping it
    // here makes the next test open one on its own folder or Firebird database.
    if (QSqlDatabase::contains("teste"))
        QSqlDatabase::removeDatabase("teste");
}

TestCli::Resultado TestCli::cli(const QStringList &args)
{
    QString saida, erros;
    // The streams write into the two strings, and the flushes below make sure everything buffered
    // reaches them before they are returned.
    QTextStream s(&saida), e(&erros);
    Cli c(s, e);
    // Example: cli({"init"}) executes "--home <temp> init".
    const int status = c.executar(QStringList{"--home", m_home->path()} + args);
    s.flush();
    e.flush();
    return {status, saida, erros.trimmed()};
}

void TestCli::ok(const QStringList &args)
{
    const Resultado r = cli(args);
    QVERIFY2(r.status == 0, qPrintable(args.join(' ') + ": " + r.erros));
}

QJsonObject TestCli::contar(const QStringList &extra)
{
    // The first extra argument replaces the default project P1 and the rest follow --json. For
    // example, contar({"M1"}) runs "count SIS M1 --json", and contar({"P1", "--estimated"}) runs
    // "count SIS P1 --json --estimated".
    const Resultado r = cli(QStringList{"count", "SIS", extra.value(0, "P1"), "--json"} + extra.mid(1));
    // Failures only log a warning. The caller then gets an empty object and its comparisons fail
    // on missing keys.
    if (r.status != 0)
        qWarning() << r.erros;
    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(r.saida.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError)
        qWarning() << "JSON inválido:" << r.saida;
    return d.object();
}

QString TestCli::csv(const QString &conteudo)
{
    // Every call overwrites the same file, so each import reads only the text passed last.
    const QString caminho = QDir(m_home->path()).filePath("funcoes.csv");
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo.toUtf8());
    return caminho;
}

QVariant TestCli::valor(const QString &comando, const QVariantList &valores)
{
    // Reuses the cached connection when it exists. Otherwise it opens one on the same database the
    // tool uses for this home.
    QSqlDatabase db = QSqlDatabase::contains("teste") ? QSqlDatabase::database("teste") : QSqlDatabase();
    if (!db.isValid()) {
        if (m_fb.isEmpty()) {
            db = QSqlDatabase::addDatabase("QSQLITE", "teste");
            db.setDatabaseName(QDir(m_home->path()).filePath("dados/Zelmora.sqlite"));
            db.open();
            // Registers the same SQL functions the tool adds to SQLite, so queries that rely on
            // them behave alike here.
            registrarFuncoesSQLite(db);
        } else {
            QString erro;
            db = BancoFirebirdTeste::abrir(m_fb, "teste", &erro);
        }
    }
    QSqlQuery q(db);
    q.prepare(comando);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        qWarning() << comando << q.lastError().text();
    const QVariant v = q.next() ? q.value(0) : QVariant();
    // Releases the result set before the transaction round trip below.
    q.finish();
    if (!db.transaction() || !db.commit()) // end Firebird's snapshot so the next read sees new data
        db.rollback();
    return v;
}

// Same path as valor(), with the result discarded; statement errors only reach the log.
void TestCli::sql(const QString &comando, const QVariantList &valores) { valor(comando, valores); }

void TestCli::projetoDesenvolvimento()
{
    // The code is given in lower case and is stored as SIS, as aplicativos checks.
    ok({"app", "add", "sis", "Sistema", "Ana"});
    ok({"project", "add", "SIS", "P1", "Desenvolvimento", "DESENVOLVIMENTO"});
    // Gives 2 ALI (7 each with 1 RET and 10 or 19 DET), one EE worth 3 and one EEC worth 4: 21
    // unadjusted points, two data function rows and two transaction function rows.
    ok({"functions", "import", "SIS", "P1",
        csv("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;Cliente;1;10\nALI;Produto;1;19\nEE;Incluir;1;1\n"
            "EEC;Carga;3;4\n")});
}

void TestCli::initNaoMudaNada()
{
    // init already ran in TestCli::init, so this file holds its first result.
    const QString ini = QDir(m_home->path()).filePath("Zelmora.ini");
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    ok({"app", "add", "SIS", "Sistema", "Ana"});
    // A second init on an existing home must report it found one and must leave both the ini bytes
    // and the data untouched.
    const Resultado r = cli({"init"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.saida.contains("existente"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antes);
    // The application added before the second init survives, and the Fase rows keep the count the
    // first init wrote.
    QCOMPARE(valor("select count(*) from APLICATI").toInt(), 1);
    QCOMPARE(valor("select count(*) from Fase").toInt(), 6);
}

void TestCli::erroDeUso_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row must end with status 2 and the usage text, whether the fault is a missing argument,
    // an unknown word or an invalid value.
    QTest::newRow("sem comando") << QStringList{};
    QTest::newRow("comando desconhecido") << QStringList{"voar"};
    QTest::newRow("app add sem responsável") << QStringList{"app", "add", "SIS", "Sistema"};
    QTest::newRow("categoria inválida") << QStringList{"project", "add", "SIS", "P1", "T", "MANUTENCAO"};
    QTest::newRow("ação de projeto desconhecida") << QStringList{"project", "close", "SIS", "P1"};
    // The characteristics need exactly 14 degrees; 13 values are refused.
    QTest::newRow("13 graus") << QStringList{"gsc", "set", "SIS", "P1", "1,1,1,1,1,1,1,1,1,1,1,1,1"};
    // A degree above 5 is refused even when the count of values is right.
    QTest::newRow("grau 6") << QStringList{"gsc", "set", "SIS", "P1", "6,1,1,1,1,1,1,1,1,1,1,1,1,1"};
    QTest::newRow("grau não numérico") << QStringList{"gsc", "set", "SIS", "P1", "a,1,1,1,1,1,1,1,1,1,1,1,1,1"};
    // The estimated and indicative counts exclude each other.
    QTest::newRow("duas contagens rápidas") << QStringList{"count", "SIS", "P1", "--estimated", "--indicative"};
    QTest::newRow("opção desconhecida") << QStringList{"count", "SIS", "P1", "--xml"};
    // --home with no folder after it is itself a usage error.
    QTest::newRow("--home sem pasta") << QStringList{"--home"};
}

void TestCli::erroDeUso()
{
    QFETCH(QStringList, args);
    const Resultado r = cli(args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.erros.contains("Uso: zelmora-cli"));
}

void TestCli::aplicativos()
{
    // Quotes and accented letters in the name must arrive intact, since the argument is not parsed
    // further.
    ok({"app", "add", "sis", "Sistema \"Vendas\" ação", "José"});
    QCOMPARE(valor("select NO_APLICATIVO from APLICATI where CO_APLICATIVO = 'SIS'").toString(),
             QStringLiteral("Sistema \"Vendas\" ação"));
    QCOMPARE(valor("select DT_REGISTRO from APLICATI").toDate(), QDate::currentDate());
    // The code differs only in case from "sis" above, so it collides with the stored SIS.
    Resultado r = cli({"app", "add", "SIS", "Outro", "Bia"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.erros, QStringLiteral("Registro duplicado..."));
    // Twelve characters exceed the ten-character limit on application codes.
    r = cli({"app", "add", "CODIGO_LONGO", "X", "Y"});
    QCOMPARE(r.status, 1);
    QVERIFY(r.erros.contains("10 caracteres"));
    // A name of only spaces counts as empty.
    r = cli({"app", "add", "NOVO", " ", "Y"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.erros, QStringLiteral("O campo deve conter valor"));
    r = cli({"app", "delete", "NADA"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.erros, QStringLiteral("Aplicativo não registrado!"));

    // Deleting the application must also remove its projects and their totals rows, as the three
    // counts of zero below check.
    ok({"project", "add", "SIS", "P1", "D", "DESENVOLVIMENTO"});
    ok({"app", "delete", "SIS"});
    QCOMPARE(valor("select count(*) from APLICATI").toInt(), 0);
    QCOMPARE(valor("select count(*) from PROJETO").toInt(), 0);
    QCOMPARE(valor("select count(*) from PONTOS_D").toInt(), 0);
}

void TestCli::regrasDeProjeto()
{
    // The application is checked before anything else about the project.
    Resultado r = cli({"project", "add", "NADA", "P1", "T", "DESENVOLVIMENTO"});
    QCOMPARE(r.erros, QStringLiteral("Aplicativo não registrado!"));
    ok({"app", "add", "SIS", "Sistema", "Ana"});
    // An enhancement needs an existing development project of the same application.
    r = cli({"project", "add", "SIS", "M1", "T", "MELHORIA"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.erros, QStringLiteral("Não existe projeto de desenvolvimento para o aplicativo!"));
    // Both the project code and the category are given in lower case; P1 and DESENVOLVIMENTO are
    // what get stored and written to the ini.
    ok({"project", "add", "SIS", "p1", "Desenvolvimento", "desenvolvimento"});
    QCOMPARE(valor("select SITUACAO from PROJETO where CO_PROJETO = 'P1'").toString(), QStringLiteral("A"));
    QCOMPARE(valor("select DT_CRIACAO from PROJETO where CO_PROJETO = 'P1'").toDate(), QDate::currentDate());
    // A new project has no degrees yet, so its factor is 0.65 + 0.01 × 0.
    QCOMPARE(valor("select FATOR_AJUSTE from PONTOS_D where CO_PROJETO = 'P1'").toDouble(), 0.65);
    QCOMPARE(valor("select count(*) from ITEM_INF where CO_PROJETO = 'P1'").toInt(), 1);
    IniArquivo ini(QDir(m_home->path()).filePath("Zelmora.ini"));
    QVERIFY(ini.carregar());
    // Creating a project also makes it the current one in Zelmora.ini.
    QCOMPARE(ini.ler("CurrentProject", "Projeto"), QStringLiteral("P1"));
    QCOMPARE(ini.ler("CurrentProject", "Categoria"), QStringLiteral("DESENVOLVIMENTO"));

    // A repeated code is refused before the category rules are applied.
    r = cli({"project", "add", "SIS", "P1", "T", "MELHORIA"});
    QCOMPARE(r.erros, QStringLiteral("Projeto já registrado!"));
    r = cli({"project", "add", "SIS", "P2", "T", "DESENVOLVIMENTO"});
    QCOMPARE(r.erros, QStringLiteral("Já existe um projeto de desenvolvimento para o aplicativo: P1"));
    // An enhancement needs the development project finished; an active one is refused.
    r = cli({"project", "add", "SIS", "M1", "T", "MELHORIA"});
    QCOMPARE(r.erros, QStringLiteral("O projeto de desenvolvimento ainda não foi finalizado!"));
    ok({"project", "suspend", "SIS", "P1"});
    // A suspended development project blocks enhancements with its own message.
    r = cli({"project", "add", "SIS", "M1", "T", "MELHORIA"});
    QCOMPARE(r.erros, QStringLiteral("O projeto está suspenso!"));
    // After the refusals, only P1 exists and no enhancement totals were written.
    QCOMPARE(valor("select count(*) from PROJETO").toInt(), 1);
    QCOMPARE(valor("select count(*) from PONTOS_M").toInt(), 0);

}

void TestCli::ciclo()
{
    projetoDesenvolvimento();
    // Reactivating needs a suspended project; P1 is still active here.
    Resultado r = cli({"project", "reactivate", "SIS", "P1"});
    QCOMPARE(r.erros, QStringLiteral("O projeto está ativo!"));
    ok({"project", "suspend", "SIS", "P1"});
    r = cli({"project", "suspend", "SIS", "P1"});
    QCOMPARE(r.erros, QStringLiteral("O projeto está suspenso!"));
    // While suspended, the project refuses imports and characteristic changes alike.
    r = cli({"functions", "import", "SIS", "P1", csv("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;X;1;1\n")});
    QCOMPARE(r.erros, QStringLiteral("O projeto está suspenso!"));
    r = cli({"gsc", "set", "SIS", "P1", "1,1,1,1,1,1,1,1,1,1,1,1,1,1"});
    QCOMPARE(r.erros, QStringLiteral("O projeto está suspenso!"));
    ok({"project", "finalize", "SIS", "P1"}); // a suspended project can be finalized
    // After finalizing, the development project holds no EEC rows.
    QCOMPARE(valor("select count(*) from FUN_TT_D where FUNCAO = 'EEC'").toInt(), 0);
    // Once finalized, the project refuses every further state change with the same message.
    for (const char *acao : {"suspend", "reactivate", "finalize"}) {
        r = cli({"project", acao, "SIS", "P1"});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.erros, QStringLiteral("O projeto já foi finalizado!"));
    }
    ok({"project", "add", "SIS", "M1", "Melhoria", "MELHORIA"});
    // The enhancement starts with copies of the baseline: both data functions, linked back through
    // CO_PROJETO_D, and just the EE, since the EEC rows are gone.
    QCOMPARE(valor("select count(*) from FUN_TD_M where CO_PROJETO = 'M1' and CO_PROJETO_D = 'P1'").toInt(), 2);
    QCOMPARE(valor("select count(*) from FUN_TT_M where CO_PROJETO = 'M1'").toInt(), 1);
    // Deleting the enhancement removes its copied functions but keeps the finalized baseline.
    ok({"project", "delete", "SIS", "M1"});
    QCOMPARE(valor("select count(*) from FUN_TD_M").toInt(), 0);
    QCOMPARE(valor("select count(*) from PROJETO").toInt(), 1);
    r = cli({"project", "delete", "SIS", "M1"});
    QCOMPARE(r.erros, QStringLiteral("Projeto não registrado!"));
}

void TestCli::importacaoRecusada_data()
{
    QTest::addColumn<QString>("conteudo");
    QTest::addColumn<QString>("mensagem");
    const QString c = "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;Cliente;1;10\n";
    QTest::newRow("cabeçalho errado") << "FUNCAO;DESCRICAO;C1\nALI;X;1;1\n" << "Linha 1: o cabeçalho";
    QTest::newRow("campos a menos") << c + "EE;Incluir;1\n" << "Linha 3: esperados 4 campos";
    QTest::newRow("função desconhecida") << c + "XX;Incluir;1;1\n" << "Linha 3: função \"XX\" desconhecida";
    QTest::newRow("descrição vazia") << c + "EE; ;1;1\n" << "Linha 3: O campo deve conter valor";
    QTest::newRow("contagem negativa") << c + "\nEE;Incluir;-1;1\n" << "Linha 4: CONTAGEM1 deve ser";
    QTest::newRow("contagem com letras") << c + "EE;Incluir;1;dez\n" << "Linha 3: CONTAGEM2 deve ser";
    // 51 characters, one more than the description field holds.
    QTest::newRow("descrição longa demais") << c + "EE;" + QString(51, 'x') + ";1;1\n" << "Linha 3: a descrição tem 51";
    QTest::newRow("arquivo vazio") << "" << "está vazio";
    // The explicit length keeps the NUL and the text after it in the string, so the parser sees
    // "1\0999" as one field.
    QTest::newRow("NUL na contagem") << c + QString::fromUtf8("EE;Incluir;1\0" "999;1\n", 19)
                                     << "Linha 3: CONTAGEM1 deve ser";
    QTest::newRow("ponto na contagem") << c + "EE;Incluir;1.5;1\n" << "Linha 3: CONTAGEM1 deve ser";
    QTest::newRow("aspas sem fechamento") << c + "EE;\"Incluir;1;1\n" << "Linha 3: aspas sem fechamento";
}

void TestCli::importacaoRecusada()
{
    QFETCH(QString, conteudo);
    QFETCH(QString, mensagem);
    projetoDesenvolvimento();
    const Resultado r = cli({"functions", "import", "SIS", "P1", csv(conteudo)});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.erros.contains(mensagem), qPrintable(r.erros));
    // Nothing of the refused file was saved.
    QCOMPARE(valor("select count(*) from FUN_TD_D").toInt(), 2);
    QCOMPARE(valor("select count(*) from FUN_TT_D").toInt(), 2);
}

void TestCli::importacaoMelhoria()
{
    projetoDesenvolvimento();
    ok({"project", "finalize", "SIS", "P1"});
    ok({"project", "add", "SIS", "M1", "Melhoria", "MELHORIA"});
    // Exercises a UTF-8 byte order mark, CRLF line ends, a quoted description containing the
    // separator and doubled quotes, and a function code in lower case.
    ok({"functions", "import", "SIS", "M1",
        csv("\xEF\xBB\xBF" "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\r\nEEC;\"Carga; \"\"legado\"\"\";2;16\r\n"
            "ali;Nova tabela;1;51\r\n")});
    // In an enhancement an EEC is stored as an EE marked CONVERSÃO. With 2 and 16 it rates
    // complex, 6 points.
    QCOMPARE(valor("select FUNCAO from FUN_TT_M where DESCRICAO = ?", {"Carga; \"legado\""}).toString(),
             QStringLiteral("EE"));
    QCOMPARE(valor("select MELHORIA from FUN_TT_M where DESCRICAO = ?", {"Carga; \"legado\""}).toString(),
             QStringLiteral("CONVERSÃO"));
    QCOMPARE(valor("select PONTOS_FUNCAO from FUN_TT_M where DESCRICAO = ?", {"Carga; \"legado\""}).toDouble(), 6.0);
    // A new row is an inclusion. An ALI with 1 and 51 rates Média, and it has no baseline link.
    QCOMPARE(valor("select MELHORIA from FUN_TD_M where DESCRICAO = 'Nova tabela'").toString(),
             QStringLiteral("INCLUSÃO"));
    QCOMPARE(valor("select COMPLEXIDADE from FUN_TD_M where DESCRICAO = 'Nova tabela'").toString(),
             QStringLiteral("Média"));
    QVERIFY(valor("select CO_PROJETO_D from FUN_TD_M where DESCRICAO = 'Nova tabela'").toString().isEmpty());
    // Ids continue the baseline's sequence.
    QCOMPARE(valor("select ID_FTD from FUN_TD_M where DESCRICAO = 'Nova tabela'").toInt(), 3);
}

void TestCli::contagemDetalhada()
{
    projetoDesenvolvimento();
    // Degrees sum to 35, so the factor is 0.65 + 0.01 × 35 = 1.00.
    ok({"gsc", "set", "SIS", "P1", "5,5,5,5,5,5,5,0,0,0,0,0,0,0"}); // total 35: factor 1.00
    const QJsonObject o = contar();
    // 2 ALI × 7 = 14, EE 3 and EEC 4, so 21 unadjusted points, and 21 × 1.00 = 21 adjusted.
    QCOMPARE(o["PONTOS_ALI"].toDouble(), 14.0);
    QCOMPARE(o["PONTOS_AIE"].toDouble(), 0.0);
    QCOMPARE(o["PONTOS_EE"].toDouble(), 3.0);
    QCOMPARE(o["PONTOS_SE"].toDouble(), 0.0);
    QCOMPARE(o["PONTOS_CE"].toDouble(), 0.0);
    QCOMPARE(o["PONTOS_EEC"].toDouble(), 4.0);
    QCOMPARE(o["NAO_AJUSTADOS"].toDouble(), 21.0);
    QCOMPARE(o["FATOR_AJUSTE"].toDouble(), 1.0);
    QCOMPARE(o["AJUSTADOS"].toDouble(), 21.0);
    QCOMPARE(o["TAMANHO"].toString(), QStringLiteral("Muito Pequeno"));
    QCOMPARE(o["TOTAL_ITENS"].toInt(), 35);
    // One entry per characteristic, in the order given to gsc set; the seventh holds 5.
    QCOMPARE(o["ITENS"].toArray().size(), 14);
    QCOMPARE(o["ITENS"].toArray().at(6).toInt(), 5);
    // The characteristics screen derives degree 7 from its pattern again.
    QCOMPARE(valor("select INTERFACE_USUARIO_MP from ITEM_INF").toString(), QStringLiteral("00000000000000013"));
    // A new function counts at once: totals are recomputed before reading.
    ok({"functions", "import", "SIS", "P1", csv("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nSE;Relatório;4;20\n")});
    // A simple SE (4 and 20) adds 7 points, so the adjusted total is 21 + 7 = 28.
    QCOMPARE(contar()["PONTOS_SE"].toDouble(), 7.0);
    QCOMPARE(contar()["AJUSTADOS"].toDouble(), 28.0);
    // Text output for people.
    const Resultado r = cli({"count", "SIS", "P1"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.saida.contains("Arquivos Lógicos Internos"));
    // Text output uses a comma as decimal separator.
    QVERIFY(r.saida.contains("28,00"));
    // Above a thousand, each figure in the form the count window shows it:
    // points per kind without a thousands separator ("%8.0f"), totals with
    // one ("%8.2n").
    QString linhas = QStringLiteral("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\n");
    for (int i = 0; i < 170; ++i)
        linhas += QStringLiteral("EE;Entrada %1;5;20\n").arg(i); // complex: 6 points each
    ok({"functions", "import", "SIS", "P1", csv(linhas)});
    const QString texto = cli({"count", "SIS", "P1"}).saida;
    // Labels are padded with dots to 32 columns, and the figure follows right aligned.
    QVERIFY2(texto.contains(QStringLiteral("Entradas Externas").leftJustified(32, '.') + "       1023\n"),
             qPrintable(texto));
    // 14 + 1023 + 7 + 4 = 1048 unadjusted points, times 1.00, printed with a thousands dot and two
    // decimals.
    QVERIFY2(texto.contains(QStringLiteral("Total de Pontos").leftJustified(32, '.') + "   1.048,00\n"),
             qPrintable(texto));
}

void TestCli::contagensEstimadaEIndicativa_data()
{
    QTest::addColumn<QString>("graus");
    QTest::addColumn<double>("estimadaU");
    QTest::addColumn<double>("estimadaA");
    QTest::addColumn<double>("indicativaU");
    QTest::addColumn<double>("indicativaA");
    QTest::addColumn<QString>("tamanho");
    // Estimated: 3 ALI × 7 + 2 AIE × 5 + 10 EE × 4 + 4 SE × 5 + 6 CE × 4 + 1 EEC × 4 = 119.
    // Indicative: 3 × 35 + 2 × 15 = 135. The factor scales both.
    QTest::newRow("fator 1.00") << "5,5,5,5,5,5,5,0,0,0,0,0,0,0" << 119.0 << 119.0 << 135.0 << 135.0 << "Pequeno";
    // All degrees zero: 119 × 0.65 = 77.35 and 135 × 0.65 = 87.75.
    QTest::newRow("fator 0.65") << "0,0,0,0,0,0,0,0,0,0,0,0,0,0" << 119.0 << 77.35 << 135.0 << 87.75 << "Muito Pequeno";
    // Degrees sum to 42, so the factor is 1.07: 119 × 1.07 = 127.33 and 135 × 1.07 = 144.45.
    QTest::newRow("fator 1.07") << "5,5,5,5,5,5,5,5,2,0,0,0,0,0" << 119.0 << 127.33 << 135.0 << 144.45 << "Pequeno";
}

void TestCli::contagensEstimadaEIndicativa()
{
    QFETCH(QString, graus);
    ok({"app", "add", "SIS", "Sistema", "Ana"});
    ok({"project", "add", "SIS", "P1", "D", "DESENVOLVIMENTO"});
    QString c = "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\n";
    const QList<QPair<QString, int>> quantos{{"ALI", 3}, {"AIE", 2}, {"EE", 10}, {"SE", 4}, {"CE", 6}, {"EEC", 1}};
    for (const auto &[funcao, n] : quantos)
        for (int i = 0; i < n; ++i)
            c += QStringLiteral("%1;%1 %2;3;30\n").arg(funcao).arg(i);
    ok({"functions", "import", "SIS", "P1", csv(c)});
    ok({"gsc", "set", "SIS", "P1", graus});
    QJsonObject e = contar({"P1", "--estimated"});
    QCOMPARE(e["PONTOS_ALI"].toDouble(), 21.0);
    QCOMPARE(e["PONTOS_EE"].toDouble(), 40.0);
    QCOMPARE(e["PONTOS_EEC"].toDouble(), 4.0);
    QTEST(e["NAO_AJUSTADOS"].toDouble(), "estimadaU");
    QTEST(e["AJUSTADOS"].toDouble(), "estimadaA");
    QJsonObject i = contar({"P1", "--indicative"});
    QCOMPARE(i["PONTOS_ALI"].toDouble(), 105.0);
    QCOMPARE(i["PONTOS_AIE"].toDouble(), 30.0);
    // The indicative count only weighs data functions, so transaction figures come back as JSON
    // null.
    QVERIFY(i["PONTOS_EE"].isNull());
    QVERIFY(i["PONTOS_EEC"].isNull());
    QTEST(i["NAO_AJUSTADOS"].toDouble(), "indicativaU");
    QTEST(i["AJUSTADOS"].toDouble(), "indicativaA");
    QTEST(i["TAMANHO"].toString(), "tamanho");
}

void TestCli::contagemMelhoria()
{
    projetoDesenvolvimento();
    ok({"gsc", "set", "SIS", "P1", "5,5,5,5,5,5,5,0,0,0,0,0,0,0"});
    ok({"project", "finalize", "SIS", "P1"});
    ok({"project", "add", "SIS", "M1", "Melhoria", "MELHORIA"});
    // The quick counts are only for development projects; an enhancement is refused.
    const Resultado r = cli({"count", "SIS", "M1", "--estimated", "--json"});
    QCOMPARE(r.erros, QStringLiteral("O projeto corrente não é de DESENVOLVIMENTO!"));
    // 10 included (one ALI "Média"), 5 changed, 8 excluded; factor 1.10 now.
    ok({"functions", "import", "SIS", "M1", csv("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;Nova;1;51\n")});
    // Marks the copied EE as changed with 5 points and the Cliente ALI as excluded with 8. The
    // direct updates avoid needing a command for it.
    sql("update FUN_TT_M set MELHORIA = ?, PONTOS_FUNCAO = 5 where FUNCAO = 'EE'", {"ALTERAÇÃO"});
    sql("update FUN_TD_M set MELHORIA = ?, PONTOS_FUNCAO = 8 where DESCRICAO = 'Cliente'", {"EXCLUSÃO"});
    // Degrees sum to 45, so the enhancement factor is 0.65 + 0.45 = 1.10.
    ok({"gsc", "set", "SIS", "M1", "5,5,5,5,5,5,5,5,5,0,0,0,0,0"}); // 45: factor 1.10
    const QJsonObject o = contar({"M1"});
    QCOMPARE(o["PONTOS_INC_M"].toDouble(), 10.0);
    QCOMPARE(o["PONTOS_ALT_M"].toDouble(), 5.0);
    QCOMPARE(o["PONTOS_CON_M"].toDouble(), 0.0);
    QCOMPARE(o["PONTOS_EXC_M"].toDouble(), 8.0);
    QCOMPARE(o["FATOR_AJUSTE_D"].toDouble(), 1.0);
    QCOMPARE(o["FATOR_AJUSTE_M"].toDouble(), 1.1);
    // Changed and included points take the new factor and excluded points the baseline's: (10 + 5)
    // × 1.10 + 8 × 1.00 = 24.5.
    QCOMPARE(o["AJUSTADOS"].toDouble(), 24.5);
    // Enhancement output carries no per-kind development figures.
    QVERIFY(!o.contains("PONTOS_ALI"));
    QCOMPARE(o["TOTAL_ITENS"].toInt(), 45);
}

void TestCli::contagemComBancoOcupado_data()
{
    QTest::addColumn<bool>("depurar");
    QTest::newRow("mensagem ao usuário") << false;
    QTest::newRow("ZELMORA_DEPURAR=1 mostra o texto do banco") << true;
}

void TestCli::contagemComBancoOcupado()
{
    // Another station holds the write lock (SQLite) or the project's totals
    // row (Firebird): the count waits the configured second, then fails with
    // the busy message and prints no figure.
    QFETCH(bool, depurar);
    projetoDesenvolvimento();
    IniArquivo ini(QDir(m_home->path()).filePath("Zelmora.ini"));
    QVERIFY(ini.carregar());
    // One second of waiting keeps the run short; the elapsed-time check below depends on this
    // value.
    ini.escrever("CurrentVersion", "BusyTimeout", "1");
    QVERIFY(ini.gravar());

    QSqlDatabase outra;
    QString erro;
    if (m_fb.isEmpty()) {
        outra = QSqlDatabase::addDatabase("QSQLITE", "outra");
        outra.setDatabaseName(QDir(m_home->path()).filePath("dados/Zelmora.sqlite"));
        QVERIFY(outra.open());
        QSqlQuery q(outra);
        // BEGIN IMMEDIATE takes SQLite's write lock at once and holds it until the ROLLBACK below.
        QVERIFY2(q.exec("BEGIN IMMEDIATE"), qPrintable(q.lastError().text()));
    } else {
        outra = BancoFirebirdTeste::abrir(m_fb, "outra", &erro);
        QVERIFY2(outra.isOpen(), qPrintable(erro));
        QVERIFY(outra.transaction());
        QSqlQuery q(outra);
        // A no-op update still locks the row in this open transaction, so the tool's own write of
        // the totals conflicts with it.
        QVERIFY2(q.exec("update PONTOS_D set FATOR_AJUSTE = FATOR_AJUSTE where CO_APLICATIVO = 'SIS'"),
                 qPrintable(q.lastError().text()));
    }

    // A separate process is needed because the lock must be held by another connection while the
    // tool runs its full startup and count.
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Removes any inherited value so only the data row decides whether debug text appears.
    ambiente.remove("ZELMORA_DEPURAR");
    if (depurar)
        ambiente.insert("ZELMORA_DEPURAR", "1");
    p.setProcessEnvironment(ambiente);
    QElapsedTimer relogio;
    relogio.start();
    p.start(QStringLiteral(ZELMORA_CLI), {"--home", m_home->path(), "count", "SIS", "P1", "--json"});
    // 30 seconds is far above the one-second busy wait, so a timeout means the tool waited without
    // end.
    const bool terminou = p.waitForFinished(30000);
    const qint64 ms = relogio.elapsed();
    // The lock is released before any assertion, so a failing check does not leave the database
    // locked for the last count.
    if (!terminou)
        p.kill();
    {
        QSqlQuery q(outra);
        if (m_fb.isEmpty())
            q.exec("ROLLBACK");
        else
            outra.rollback();
    }
    outra.close();
    // The handle must be released before removeDatabase, or the connection would still be in use
    // when removed.
    outra = QSqlDatabase();
    QSqlDatabase::removeDatabase("outra");

    QVERIFY2(terminou, "a contagem esperou o banco ocupado sem fim");
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    const QString erros = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(saida, QString());
    QVERIFY2(erros.contains("O banco de dados está em uso por outra estação. Tente novamente em alguns instantes."),
             qPrintable(erros));
    // The engine's own words only when debugging.
    const QStringList textoMotor{"locked", "lock", "cancel", "conflict"};
    bool temTextoMotor = false;
    for (const QString &t : textoMotor)
        temTextoMotor = temTextoMotor || erros.contains(t, Qt::CaseInsensitive);
    QVERIFY2(temTextoMotor == depurar, qPrintable(erros));
    // At least about one BusyTimeout second spent waiting, but well under the ten-second mark that
    // would show the setting ignored.
    QVERIFY2(ms >= 900 && ms < 9000, qPrintable(QString::number(ms)));

    // Once the other station is done the same count succeeds.
    QCOMPARE(contar().value("PONTOS_ALI").toDouble(), 14.0);
}

void TestCli::idsConcorrentes()
{
    // Two stations importing at the same moment never receive the same id.
    ok({"app", "add", "SIS", "Sistema", "Ana"});
    ok({"project", "add", "SIS", "P1", "D", "DESENVOLVIMENTO"});
    QStringList arquivos;
    for (int p = 0; p < 2; ++p) {
        QString c = "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\n";
        // Each file holds 150 ALI and 150 EE rows with descriptions unique to that file and index.
        for (int i = 0; i < 150; ++i)
            c += QStringLiteral("ALI;P%1 dados %2;1;1\nEE;P%1 transação %2;1;1\n").arg(p).arg(i);
        const QString caminho = QDir(m_home->path()).filePath(QStringLiteral("lote%1.csv").arg(p));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(c.toUtf8());
        arquivos << caminho;
    }
    QList<QProcess *> processos;
    // Three rounds over two files start six imports of the same files at once, which adds up to 6
    // × 150 = 900 data function rows.
    for (int rodada = 0; rodada < 3; ++rodada) {
        for (const QString &a : arquivos) {
            auto *p = new QProcess(this);
            p->setProgram(QStringLiteral(ZELMORA_CLI));
            p->setArguments({"--home", m_home->path(), "functions", "import", "SIS", "P1", a});
            processos << p;
        }
    }
    // All processes start before any is awaited, so their imports overlap.
    for (QProcess *p : processos)
        p->start();
    for (QProcess *p : processos) {
        QVERIFY(p->waitForFinished(120000));
        // Each import must succeed, waiting for the database rather than failing on contention.
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        delete p;
    }
    QCOMPARE(valor("select count(*) from FUN_TD_D").toInt(), 900);
    // Equal row and distinct-id counts prove no id was handed out twice. The sequence counter ends
    // exactly at the last id used.
    QCOMPARE(valor("select count(distinct ID_FTD) from FUN_TD_D").toInt(), 900);
    QCOMPARE(valor("select count(distinct ID_FTT) from FUN_TT_D").toInt(), 900);
    QCOMPARE(valor("select FTD from SEQUENCI").toInt(), 900);
}

// Stations creating the application's development project at the same
// moment: the rule is checked inside the transaction that writes the
// project, so exactly one of them succeeds.
void TestCli::umDesenvolvimentoPorAplicativoConcorrente()
{
    ok({"app", "add", "SIS", "Sistema", "Ana"});
    // Four processes per round race to create a development project with distinct codes.
    for (int rodada = 0; rodada < 3; ++rodada) {
        QList<QProcess *> processos;
        for (int i = 0; i < 4; ++i) {
            auto *p = new QProcess(this);
            p->setProgram(QStringLiteral(ZELMORA_CLI));
            p->setArguments({"--home", m_home->path(), "project", "add", "SIS",
                             QStringLiteral("D%1%2").arg(rodada).arg(i), "Desenvolvimento", "DESENVOLVIMENTO"});
            processos << p;
        }
        for (QProcess *p : processos)
            p->start();
        int sucessos = 0;
        for (QProcess *p : processos) {
            QVERIFY(p->waitForFinished(120000));
            const QByteArray erros = p->readAllStandardError();
            if (p->exitCode() == 0)
                ++sucessos;
            else
                QVERIFY2(p->exitCode() == 1 && !erros.isEmpty(), erros.constData());
            delete p;
        }
        // Only the first round can win, since later rounds already find the project from round 0.
        QCOMPARE(sucessos, rodada == 0 ? 1 : 0);
        QCOMPARE(valor("select count(*) from PROJETO where CATEGORIA = 'DESENVOLVIMENTO'").toInt(), 1);
        // Exactly one totals row shows the losers wrote nothing.
        QCOMPARE(valor("select count(*) from PONTOS_D").toInt(), 1);
    }
}

// Stations opening a Firebird database of the previous version at the same
// moment: each brings the search copies and the descending keys of the
// function tables up to date or finds them done, and none fails to connect.
void TestCli::estacoesAtualizamBancoAnteriorJuntas()
{
    QFETCH_GLOBAL(QString, motor);
    if (motor != "firebird")
        QSKIP("only Firebird keeps search copies");
    projetoDesenvolvimento();
    // Widths of the columns that get search copies; the copies are recreated below at twice these
    // widths.
    const QMap<QString, int> larguras{{"FUNCAO", 3}, {"DESCRICAO", 50}, {"COMPLEXIDADE", 8}, {"MELHORIA", 9}};
    for (const QString &t : QStringList{"FUN_TD_D", "FUN_TD_M", "FUN_TT_D", "FUN_TT_M"}) {
        QStringList colunas{"FUNCAO", "DESCRICAO", "COMPLEXIDADE"};
        if (t.endsWith("_M"))
            colunas << "MELHORIA";
        // Recreates the older layout: the current search trigger and descending key index are
        // removed, and each search column is rebuilt.
        sql(QString("drop trigger %1_PESQUISA").arg(t));
        sql(QString("drop index %1_IDX_CHAVE_DESC").arg(t));
        QString corpo;
        for (const QString &c : colunas) {
            sql(QString("alter table %1 drop %2_PESQ").arg(t, c));
            sql(QString("alter table %1 add %2_PESQ varchar(%3)").arg(t, c).arg(larguras[c] * 2));
            corpo += QString("NEW.%1_PESQ = LOWER(NEW.%1); ").arg(c);
        }
        // The older trigger, named with the _PESQ suffix, fills the copies with LOWER of each
        // column.
        sql(QString("create trigger %1_PESQ for %1 active before insert or update position 0 as begin %2end")
                .arg(t, corpo));
        // A no-op update fires the older trigger, so existing rows get their search copies filled.
        sql(QString("update %1 set FUNCAO = FUNCAO").arg(t));
    }
    // Confirms the older layout is in place before the stations open the database.
    QCOMPARE(valor("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'FUN_TD_D_PESQ'").toInt(), 1);
    // Releases this test's connection so it cannot block the stations' changes to the tables.
    cleanup(); // the test's own connection no longer holds the tables

    QList<QProcess *> processos;
    for (int i = 0; i < 4; ++i) {
        auto *p = new QProcess(this);
        p->setProgram(QStringLiteral(ZELMORA_CLI));
        // Distinct application codes, so each add can succeed once the database is up to date.
        p->setArguments({"--home", m_home->path(), "app", "add", QStringLiteral("A%1").arg(i), "Sistema", "Ana"});
        processos << p;
    }
    for (QProcess *p : processos)
        p->start();
    for (QProcess *p : processos) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        delete p;
    }
    // In the SQL text the backslash escapes the underscores, so only literal names match. All four
    // tables must have the current trigger back.
    QCOMPARE(valor("select count(*) from RDB$TRIGGERS where trim(RDB$TRIGGER_NAME) like 'FUN\\_T%\\_PESQUISA' "
                   "escape '\\'").toInt(),
             4);
    // None of the older _PESQ triggers may be left.
    QCOMPARE(valor("select count(*) from RDB$TRIGGERS where trim(RDB$TRIGGER_NAME) like 'FUN\\_T%\\_PESQ' "
                   "escape '\\'").toInt(),
             0);
    // Existing rows keep lower-case search copies after the update.
    QCOMPARE(valor("select DESCRICAO_PESQ from FUN_TD_D where DESCRICAO = 'Cliente'").toString(), QString("cliente"));
    // RDB$INDEX_TYPE = 1 marks a descending index in Firebird's catalogue, and each of the four
    // tables needs one.
    QCOMPARE(valor("select count(*) from RDB$INDICES where trim(RDB$INDEX_NAME) like "
                   "'FUN\\_T%\\_IDX\\_CHAVE\\_DESC' "
                   "escape '\\' and RDB$INDEX_TYPE = 1")
                 .toInt(),
             4);
}

void TestCli::scriptDeCriacao()
{
    // The printed script builds a database the program accepts.
    QFETCH_GLOBAL(QString, motor);
    if (motor != "sqlite")
        QSKIP("the script is checked on a SQLite file");
    const Resultado r = cli({"schema", "sqlite"});
    QCOMPARE(r.status, 0);
    // The printed script must create 25 tables.
    QCOMPARE(r.saida.count("CREATE TABLE"), 25);
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "script");
        db.setDatabaseName(QDir(dir.path()).filePath("Zelmora.sqlite"));
        QVERIFY(db.open());
        registrarFuncoesSQLite(db);
        // Statements are separated by a semicolon at the end of a line, and empty pieces are
        // skipped.
        for (const QString &sql : r.saida.split(";\n", Qt::SkipEmptyParts)) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        }
    }
    // Called once the block has destroyed the db handle, so the connection is no longer in use.
    QSqlDatabase::removeDatabase("script");
    IniArquivo ini(QDir(dir.path()).filePath("Zelmora.ini"));
    // Points the new ini at the folder that holds the database built from the script, so the tool
    // opens it.
    ini.escrever("CurrentVersion", "ServerName", dir.path());
    QVERIFY(ini.gravar());
    QString saida, erros;
    QTextStream s(&saida), e(&erros);
    Cli c(s, e);
    // The same Cli object runs twice: adding an application proves the tool accepts the built
    // database.
    QCOMPARE(c.executar({"--home", dir.path(), "app", "add", "SIS", "Sistema", "Ana"}), 0);
    // An unsupported engine for the schema is a usage error, status 2.
    QCOMPARE(c.executar({"--home", m_home->path(), "schema", "oracle"}), 2);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
