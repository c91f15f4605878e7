/*
 * Checks how TfDMZor turns a settings file into connection parameters and opens the database. Each
 * case writes an ini file into a temporary folder, reads it back through Configuracao and builds
 * the data module on that file with an empty Contexto. The table case checks the driver, host,
 * database path and alias for each kind of alias, and the refusal of a bad setting. Other cases
 * check that a first connection creates the SQLite file with every schema table, and that a
 * missing folder fails without being created. Further cases check the schema's shape and that the
 * folding function registered in SQLite matches the program's semAcento.
 */
#include "core/Contexto.h"
#include "data/Esquema.h"
#include "data/FuncoesSQLite.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// How the data module turns the settings into a connection.
class TestConexao : public QObject
{
    Q_OBJECT
private slots:
    void alias_data();
    void alias();
    void primeiraConexaoCriaBanco();
    void pastaInexistente();
    void esquema();
    void semAcentoNoBancoIgualAoPrograma();
};

// Without AliasType the database is Zelmora.sqlite inside ServerName: /srv/z gives
// /srv/z/Zelmora.sqlite under QSQLITE. AliasType is read in any case. FIREBIRD without IPServer
// connects to localhost. INTRBASE uses the given IPServer, and AliasName replaces px_Zelmora.
void TestConexao::alias_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("aliasName");

    QTest::newRow("sem alias, tipo e servidor -> pasta local px_Zelmora")
        << "[CurrentVersion]\nServerName=/srv/z\n" << true << "QSQLITE" << "" << "/srv/z/Zelmora.sqlite"
        << "px_Zelmora";
    QTest::newRow("FIREBIRD em qualquer caixa -> servidor localhost")
        << "[CurrentVersion]\nServerName=/db/z.fdb\nAliasType=fIrEbIrD\n" << true << "QIBASE" << "localhost"
        << "/db/z.fdb" << "px_Zelmora";
    QTest::newRow("INTRBASE com servidor informado")
        << "[CurrentVersion]\nServerName=/db/z.fdb\nAliasType=INTRBASE\nIPServer=10.0.0.5\nAliasName=meu\n" << true
        << "QIBASE" << "10.0.0.5" << "/db/z.fdb" << "meu";
    // For these two rows alias() returns after the failure checks, before the driver, host and
    // banco columns are read.
    QTest::newRow("ServerName vazio para com mensagem") << "[CurrentVersion]\nAliasType=PARADOX\n" << false << "" << ""
                                                        << "" << "px_Zelmora";
    QTest::newRow("tipo desconhecido para com mensagem")
        << "[CurrentVersion]\nServerName=/x\nAliasType=ORACLE\n" << false << "" << "" << "" << "px_Zelmora";
}

void TestConexao::alias()
{
    QFETCH(QString, ini);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    IniArquivo arquivo(QDir(dir.path()).filePath("Zelmora.ini"));
    QVERIFY(arquivo.carregarTexto(ini.toUtf8()));
    QVERIFY(arquivo.gravar());
    Configuracao c(arquivo.caminho());
    Contexto ctx;
    TfDMZor dm(c, ctx);
    const bool configurou = dm.configurar();
    // A refused setting must leave a message, and connecting must be refused too.
    if (!ok) {
        QVERIFY(!configurou);
        QVERIFY(!dm.erro().isEmpty());
        QVERIFY(!dm.db_ZorBeforeConnect());
        return;
    }
    QVERIFY(configurou);
    QTEST(dm.parametros().driver, "driver");
    QTEST(dm.parametros().host, "host");
    QTEST(dm.parametros().banco, "banco");
    QTEST(dm.AliasName(), "aliasName");
    // Only the QIBASE driver gets the user ZODGNI; SQLite connects with an empty user.
    QCOMPARE(dm.parametros().usuario, dm.parametros().driver == "QIBASE" ? QStringLiteral("ZODGNI") : QString());
    // When the module reports PARADOX, NetFileDir must equal ServerName; among the passing rows,
    // only the first uses /srv/z.
    if (dm.AliasType() == "PARADOX")
        QCOMPARE(dm.NetFileDir(), QStringLiteral("/srv/z"));
}

void TestConexao::primeiraConexaoCriaBanco()
{
    QTemporaryDir dir;
    IniArquivo arquivo(QDir(dir.path()).filePath("Zelmora.ini"));
    arquivo.escrever("CurrentVersion", "ServerName", dir.path());
    QVERIFY(arquivo.gravar());
    Configuracao c(arquivo.caminho());
    Contexto ctx;
    TfDMZor dm(c, ctx);
    QVERIFY2(dm.db_ZorBeforeConnect(), qPrintable(dm.erro()));
    QVERIFY(QFile::exists(QDir(dir.path()).filePath("Zelmora.sqlite")));
    for (const Esquema::Tabela &t : Esquema::tabelas())
        QVERIFY2(dm.banco().existeTabela(t.nome), qPrintable(t.nome));
    QCOMPARE(dm.banco().valor("select count(*) from Fase").toInt(), 6);
}

// A ServerName that points to a missing folder must fail with a message that names the folder, and
// the folder must not be created.
void TestConexao::pastaInexistente()
{
    QTemporaryDir dir;
    IniArquivo arquivo(QDir(dir.path()).filePath("Zelmora.ini"));
    arquivo.escrever("CurrentVersion", "ServerName", dir.path() + "/nao-existe");
    QVERIFY(arquivo.gravar());
    Configuracao c(arquivo.caminho());
    Contexto ctx;
    TfDMZor dm(c, ctx);
    QVERIFY(!dm.db_ZorBeforeConnect());
    QVERIFY(dm.erro().contains("nao-existe"));
    QVERIFY(!QDir(dir.path() + "/nao-existe").exists());
}

void TestConexao::esquema()
{
    QCOMPARE(int(Esquema::tabelas().size()), 25);
    int doPrograma = 0;
    for (const Esquema::Tabela &t : Esquema::tabelas())
        doPrograma += t.doPrograma;
    QCOMPARE(doPrograma, 6);
    // Positional inserts rely on the key columns first and the factor last.
    const Esquema::Tabela *d = Esquema::tabela("pontos_d");
    QVERIFY(d);
    QCOMPARE(int(d->colunas.size()), 10);
    QCOMPARE(d->colunas.back().nome, QStringLiteral("FATOR_AJUSTE"));
    // ajustarValor cuts the twelve letters to ten for CO_APLICATIVO. It keeps a shorter accented
    // text whole and leaves a number unchanged.
    QCOMPARE(Esquema::ajustarValor("APLICATI", "CO_APLICATIVO", QString("ABCDEFGHIJKL")).toString(),
             QStringLiteral("ABCDEFGHIJ"));
    QCOMPARE(Esquema::ajustarValor("APLICATI", "CO_APLICATIVO", QString("ÁÉÍ")).toString(), QStringLiteral("ÁÉÍ"));
    QCOMPARE(Esquema::ajustarValor("Fase", "NU_FASE", 12345).toInt(), 12345);
}

void TestConexao::semAcentoNoBancoIgualAoPrograma()
{
    // The folding SQLite runs on each row gives what the program compares it with.
    QStringList textos{"Média", "AÇÃO", "ação", "Straße", "Øresund", "ÆØÅ æøå", "Ñandú", "ÿ×÷", "plain ASCII 123",
                       "日本語", "São Paulo – Brasília", "ªº", ""};
    // Each code point from 0x20 to 0x24F forms a case such as éxÉ, so the fold of both letter
    // cases is compared as well.
    for (int cp = 0x20; cp < 0x250; ++cp)
        textos << QString(QChar(cp)) + QStringLiteral("x") + QString(QChar(cp)).toUpper();
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "acentos");
    db.setDatabaseName(":memory:");
    QVERIFY(db.open());
    QVERIFY(registrarFuncoesSQLite(db));
    {
        QSqlQuery q(db);
        QVERIFY(q.prepare("select zor_semacento(?)"));
        for (const QString &t : textos) {
            q.bindValue(0, t);
            QVERIFY(q.exec() && q.next());
            QVERIFY2(q.value(0).toString() == semAcento(t), qPrintable(t));
        }
        q.bindValue(0, QVariant());
        QVERIFY(q.exec() && q.next());
        QVERIFY(q.value(0).isNull());
    }
    // The handle must be released before removeDatabase, or Qt reports the connection as still in
    // use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("acentos");
    // semAcento lowercases as well as removing accents.
    QCOMPARE(semAcento("Construção ÉPICA"), QStringLiteral("construcao epica"));
}

QTEST_GUILESS_MAIN(TestConexao)
#include "tst_conexao.moc"
