/*
 * Runs the built zelmora-cli in its own process against a fresh temporary home for each test, and
 * checks backup, contents, verify and restore by their exit codes, their output and the files left
 * on disk. The same executable also acts as a crashing station: main hands control to
 * estacaoQueCai when called with its flag, so a test can leave committed rows in a WAL that
 * nothing checkpointed. Database files are read back through separate short-lived connections that
 * carry the program's SQLite functions, so queries see the same collations the CLI uses.
 */
#include "data/FuncoesSQLite.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace
{
// A connection with the program's collations and functions.
QSqlDatabase conectar(const QString &arquivo, const QString &nome)
{
    // Each call adds a connection under the given name, so that name must be removed before it is
    // reused in the same process. The busy timeout lets a reader wait up to ten seconds for a lock
    // held by the CLI or the station.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", nome);
    db.setDatabaseName(arquivo);
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
    // The functions are registered only on a connection that opened. A failed open still returns
    // the closed handle, which callers test with isOpen.
    if (db.open())
        registrarFuncoesSQLite(db);
    return db;
}

// A station that commits 300 applications with its WAL never checkpointed,
// says "feito" and waits to be killed.
int estacaoQueCai(const QString &arquivo)
{
    QSqlDatabase db = conectar(arquivo, "estacao");
    QSqlQuery q(db);
    // Automatic checkpoints are off and the process is killed before it closes, so the committed
    // pages stay in the -wal file and never reach the main database.
    if (!q.exec("PRAGMA wal_autocheckpoint=0") || !db.transaction())
        return 1;
    // The 300 rows, W0 to W299, give the restore check a known count: the kept copy must hold them
    // on top of the two earlier applications.
    for (int i = 0; i < 300; ++i)
        if (!q.exec(QStringLiteral("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values ('W%1', 'x', 'y')").arg(i)))
            return 2;
    if (!db.commit())
        return 3;
    // Piped stdout is block-buffered, so this flush is what lets the parent see the word while
    // this process is still alive.
    std::printf("feito\n");
    std::fflush(stdout);
    // This never returns. The parent kills the process, so no clean close can checkpoint the WAL.
    for (;;)
        QThread::sleep(1);
}
} // namespace

// zelmora-cli backup, contents, verify and restore of an installation's
// database, run as the user runs them.
class TestCliBackup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void listaQueExpandeDemais_data();
    void listaQueExpandeDemais();
    void restauracaoDoBanco_data();
    void restauracaoDoBanco();

private:
    int cli(const QStringList &args, QString *saida = nullptr, QString *erros = nullptr)
    {
        QProcess p;
        // Every command gets the test's own home, so nothing touches a real installation. Output
        // is read only after the process ends, and a run longer than two minutes returns -1 with
        // no output.
        p.start(ZELMORA_CLI, QStringList{"--home", m_home->path()} + args);
        if (!p.waitForFinished(120000))
            return -1;
        if (saida)
            *saida = QString::fromUtf8(p.readAllStandardOutput());
        if (erros)
            *erros = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    QString banco() const
    {
        // Returns the first *.sqlite file found anywhere under the home, in directory order, or an
        // empty string when init created none.
        QDirIterator it(m_home->path(), {"*.sqlite"}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }
    static QStringList consultar(const QString &arquivo, const QString &sql)
    {
        QStringList linhas;
        {
            QSqlDatabase db = conectar(arquivo, "consulta");
            if (db.isOpen()) {
                QSqlQuery q(db);
                // A failed query yields an empty list, which then fails the comparison that uses
                // it.
                q.exec(sql);
                while (q.next())
                    linhas << q.value(0).toString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("consulta");
        return linhas;
    }
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestCliBackup::init()
{
    // Each test function and data row gets a new directory, so every restore starts from an empty
    // installation; the previous directory is deleted when the pointer is replaced.
    m_home = std::make_unique<QTemporaryDir>();
}

// One reading of the list for every command: the archive whose list entry
// inflates without bound is refused alike, and nothing is written.
void TestCliBackup::listaQueExpandeDemais_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("contents") << QStringList{"contents", "<arquivo>"};
    QTest::newRow("verify") << QStringList{"verify", "<arquivo>"};
    QTest::newRow("restore --absolute") << QStringList{"restore", "<arquivo>", "--absolute", "<destino>"};
    QTest::newRow("restore --original") << QStringList{"restore", "<arquivo>"};
}

void TestCliBackup::listaQueExpandeDemais()
{
    QFETCH(QStringList, args);
    const QString arquivo = QStringLiteral(ZOR_TEST_DATA) + "/backup/lista-expande-demais.txk";
    const QString destino = m_home->filePath("destino");
    // The placeholders become the shared archive and a destination inside the home. The --original
    // row has no destination, so only the exit code and messages apply to it.
    args.replaceInStrings("<arquivo>", arquivo).replaceInStrings("<destino>", destino);
    QString saida, erros;
    QCOMPARE(cli(args, &saida, &erros), 1);
    QCOMPARE(erros.trimmed(), QStringLiteral("Erro na compressão"));
    QVERIFY(saida.isEmpty());
    // Either the destination was never created or it is still empty, so a refused archive writes
    // no file.
    QVERIFY(!QFileInfo::exists(destino) || QDir(destino).isEmpty());
}

void TestCliBackup::restauracaoDoBanco_data()
{
    QTest::addColumn<QStringList>("opcoes");
    QTest::addColumn<bool>("walAbandonado"); // a station crashed and left its WAL
    QTest::newRow("--original") << QStringList{"--original"} << false;
    QTest::newRow("--original sobre WAL abandonado") << QStringList{"--original"} << true;
    QTest::newRow("--absolute pasta dos dados sobre WAL abandonado") << QStringList{"--absolute", "<dados>"} << true;
    QTest::newRow("--relative sobre WAL abandonado") << QStringList{"--relative", "/"} << true;
}

// The archive names the live database; any restore over it checks the copy,
// keeps the current one (0600) and replaces its content through SQLite.
void TestCliBackup::restauracaoDoBanco()
{
    QFETCH(QStringList, opcoes);
    QFETCH(bool, walAbandonado);
    // The backup holds only SIS, and OUT is added afterwards, so a restore that worked leaves SIS
    // alone.
    QCOMPARE(cli({"init"}), 0);
    QCOMPARE(cli({"app", "add", "SIS", "Sistema", "Ana"}), 0);
    const QString db = banco();
    QVERIFY(!db.isEmpty());
    const QString arquivo = m_home->filePath("copias/Zelmora.txk");
    QDir().mkpath(m_home->filePath("copias"));
    QString saida, erros;
    QCOMPARE(cli({"backup", "--database", arquivo}, &saida, &erros), 0);
    QCOMPARE(cli({"contents", arquivo}, &saida), 0);
    // The list line starts with the absolute database path, which is why a restore with --original
    // lands on the live file.
    QVERIFY2(saida.startsWith(db + ", "), qPrintable(saida));
    QCOMPARE(cli({"verify", arquivo}), 0);

    QCOMPARE(cli({"app", "add", "OUT", "Outro", "Bia"}), 0);
    if (walAbandonado) {
        // Commits of a station that was killed: they stay in its WAL.
        QProcess estacao;
        // Runs this same test binary in station mode on the live database. The loop keeps reading
        // until the word arrives, since it may come in more than one chunk, and fails if thirty
        // seconds pass with nothing new.
        estacao.start(QCoreApplication::applicationFilePath(), {"--estacao-que-cai", db});
        QVERIFY(estacao.waitForStarted());
        QByteArray saidaEstacao;
        while (!saidaEstacao.contains("feito")) {
            QVERIFY(estacao.waitForReadyRead(30000));
            saidaEstacao += estacao.readAllStandardOutput();
        }
        estacao.kill();
        estacao.waitForFinished();
        // A non-empty -wal file proves the 300 commits are still outside the main file when the
        // restore begins.
        QVERIFY(QFileInfo(db + "-wal").size() > 0);
    }
    // Only the --absolute row has this placeholder; it points the restore at the folder that
    // already holds the database.
    opcoes.replaceInStrings("<dados>", QFileInfo(db).absolutePath());
    QCOMPARE(cli(QStringList{"restore", arquivo} + opcoes, &saida, &erros), 0);
    QVERIFY2(saida.startsWith("Restauração concluída!"), qPrintable(saida + erros));
    QVERIFY2(saida.contains("O banco de dados anterior foi guardado em"), qPrintable(saida));

    QCOMPARE(consultar(db, "PRAGMA integrity_check"), QStringList{"ok"});
    QCOMPARE(consultar(db, "select CO_APLICATIVO from APLICATI order by 1"), QStringList{"SIS"});
    // The restored database takes the next station's work as before.
    QCOMPARE(cli({"app", "add", "NOV", "Novo", "Caio"}), 0);
    QCOMPARE(consultar(db, "select CO_APLICATIVO from APLICATI order by 1"), (QStringList{"NOV", "SIS"}));
    // Nothing was written beside the database or under the stored name's folder.
    QCOMPARE(QDir(QFileInfo(db).absolutePath()).entryList({"*.sqlite"}, QDir::Files),
             QStringList{QFileInfo(db).fileName()});
    QDirIterator copias(QFileInfo(db).absolutePath() + "/Seguranca", {"*.sqlite"}, QDir::Files);
    QVERIFY(copias.hasNext());
    const QString copia = copias.next();
    // Clearing the owner and user read/write bits must leave nothing, so the kept copy has at most
    // mode 0600.
    QCOMPARE(QFileInfo(copia).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    // The kept copy is the database as it stood just before the restore. SIS and OUT give 2, and
    // the station's 300 uncheckpointed rows make 302, so the copy must include what was in the
    // WAL.
    const int esperadas = walAbandonado ? 302 : 2;
    QCOMPARE(consultar(copia, "select count(*) from APLICATI"), QStringList{QString::number(esperadas)});
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Exactly two arguments, the first being the station flag, select the child mode; any other
    // command line runs the tests.
    if (argc == 3 && std::strcmp(argv[1], "--estacao-que-cai") == 0)
        return estacaoQueCai(QString::fromLocal8Bit(argv[2]));
    TestCliBackup teste;
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_cli_backup.moc"
