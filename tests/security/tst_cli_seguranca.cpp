/*
 * Runs the command-line tool as a child process against a new temporary home for each test, then
 * checks its exit code, its standard output and error, and the password hash it stored in the
 * SQLite file. init creates the directory and runs "init" there. Each test then calls cli with
 * arguments and bytes for standard input, and cleanup drops the named database connection before
 * deleting the directory. senhaGuardada opens the database file directly, outside the tool, to
 * read a user's stored password. recusas runs the preparation commands from its data row, then the
 * one command that must fail.
 */
#include "core/Senha.h"

#include <QDirIterator>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// zelmora-cli's administrator commands over users and roles, run as a
// process on a new installation.
class TestCliSeguranca : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void administracaoCompleta();
    void recusas_data();
    void recusas();

private:
    // Result of one run; status is -1 and erros holds "timeout" when the process does not end in
    // time.
    struct Resultado {
        int status;
        QString saida, erros;
    };
    Resultado cli(const QStringList &args, const QByteArray &entrada = {});
    QString senhaGuardada(int codigo);

    std::unique_ptr<QTemporaryDir> m_home;
};

TestCliSeguranca::Resultado TestCliSeguranca::cli(const QStringList &args, const QByteArray &entrada)
{
    QProcess p;
    // "--home" is put before every argument list, so each command works only inside this test's
    // temporary directory.
    p.start(ZELMORA_CLI, QStringList{"--home", m_home->path()} + args);
    p.write(entrada);
    // Closing the write channel gives the child end of input after the bytes, so a command reading
    // --password-stdin finishes its read instead of waiting.
    p.closeWriteChannel();
    // Waits at most 60000 ms; a hung command becomes a failed status of -1 rather than a blocked
    // test.
    if (!p.waitForFinished(60000))
        return {-1, {}, "timeout"};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

void TestCliSeguranca::init()
{
    // A new directory for each test means every test starts from a fresh installation; init must
    // exit with 0 before the test body runs.
    m_home = std::make_unique<QTemporaryDir>();
    const Resultado r = cli({"init"});
    QVERIFY2(r.status == 0, qPrintable(r.erros));
}

void TestCliSeguranca::cleanup()
{
    // Drops any connection left under this name before the directory holding its file is deleted.
    QSqlDatabase::removeDatabase("cli_seguranca");
    m_home.reset();
}

QString TestCliSeguranca::senhaGuardada(int codigo)
{
    QString arquivo;
    // Looks for the database file in any subdirectory and takes the first match; with no match
    // arquivo stays empty, the query finds no row and an empty string is returned.
    QDirIterator it(m_home->path(), {"Zelmora.sqlite"}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext())
        arquivo = it.next();
    QString senha;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "cli_seguranca");
        db.setDatabaseName(arquivo);
        db.open();
        QSqlQuery q(db);
        q.prepare("select SENHA from Usuario where CO_USUARIO = ?");
        q.addBindValue(codigo);
        if (q.exec() && q.next())
            senha = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("cli_seguranca");
    return senha;
}

void TestCliSeguranca::administracaoCompleta()
{
    // The password goes only through standard input; stdout must not echo it, and the hash stored
    // for user 0 must verify against it.
    Resultado r = cli({"security", "create", "--password-stdin"}, "Chefe#2026\n");
    QVERIFY2(r.status == 0, qPrintable(r.erros));
    QVERIFY(!r.saida.contains("Chefe#2026"));
    QVERIFY(Senha::conferir(senhaGuardada(0), "Chefe#2026"));
    // Sent with "\r\n" but checked as "s3nha forte", so both line-end characters are stripped and
    // the inner space is kept.
    r = cli({"user", "add", "5", "Ana Lima", "Técnico", "--password-stdin"}, "s3nha forte\r\n");
    QVERIFY2(r.status == 0, qPrintable(r.erros));
    QVERIFY(Senha::conferir(senhaGuardada(5), "s3nha forte"));
    r = cli({"user", "passwd", "5", "--password-stdin"}, "outra\n");
    QCOMPARE(r.saida, QString("Senha alterada!\n"));
    QVERIFY(Senha::conferir(senhaGuardada(5), "outra"));
    QVERIFY2(cli({"app", "add", "SIS", "Sistema", "Dono"}).status == 0, "app add");
    QVERIFY2(cli({"project", "add", "SIS", "P1", "Projeto", "DESENVOLVIMENTO"}).status == 0, "project add");
    // Application and project are given in lower case ("sis", "p1") although they were added as
    // "SIS" and "P1".
    r = cli({"role", "add", "sis", "p1", "5", "Liderança"});
    QVERIFY2(r.status == 0, qPrintable(r.erros));
    r = cli({"user", "disable", "5"});
    QVERIFY2(r.status == 0, qPrintable(r.erros));
    r = cli({"user", "list"});
    QCOMPARE(r.status, 0);
    // Each line is tab-separated: code, name, level, status A or I, then one more field, which is
    // empty for user 5.
    const QStringList linhas = r.saida.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(linhas.size(), 2);
    QVERIFY(linhas[0].startsWith("0\tSupervisor\tSupervisão\tA"));
    QCOMPARE(linhas[1], QString("5\tAna Lima\tTécnico\tI\t"));
    // Never a password or its hash.
    for (const char *s : {"$argon2", "outra", "Chefe#2026", "s3nha"})
        QVERIFY(!r.saida.contains(s));
}

void TestCliSeguranca::recusas_data()
{
    QTest::addColumn<QStringList>("preparo"); // commands run first (password "x" on stdin)
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("mensagem");
    // One command string; recusas splits it on spaces before running it.
    const QStringList seguranca{"security create --password-stdin"};
    // Rows with status 2 misuse the command line; rows with status 1 are refused by the tool's own
    // checks.
    QTest::newRow("senha na linha de comando")
        << QStringList{} << QStringList{"user", "add", "6", "Bia", "T", "--password=abc"} << 2
        << "A senha nunca vai na linha de comando";
    QTest::newRow("user add sem --password-stdin") << seguranca << QStringList{"user", "add", "6", "Bia", "T"}
                                                   << 2 << "user add precisa de --password-stdin.";
    QTest::newRow("usuário antes da segurança")
        << QStringList{} << QStringList{"user", "add", "6", "Bia", "T", "--password-stdin"} << 1
        << "O nível de segurança não existe";
    QTest::newRow("segurança criada duas vezes")
        << seguranca << QStringList{"security", "create"} << 1 << "O nível de segurança já existe";
    QTest::newRow("nível inválido") << seguranca
                                    << QStringList{"user", "add", "6", "Bia", "Chefe", "--password-stdin"}
                                    << 1 << "Valor inválido para o campo!";
    QTest::newRow("senha vazia") << seguranca << QStringList{"user", "passwd", "0", "--password-stdin"} << 1
                                 << "Forneça a senha!";
    QTest::newRow("supervisor não se desativa") << seguranca << QStringList{"user", "disable", "0"} << 1
                                                << "Usuário \"Supervisor\" não pode ser desativado!";
    QTest::newRow("papel inválido") << seguranca << QStringList{"role", "add", "SIS", "P1", "0", "Chefia"}
                                    << 1 << "Valor inválido para o campo!";
    QTest::newRow("projeto inexistente")
        << seguranca << QStringList{"role", "add", "SIS", "P9", "0", "L"} << 1 << "Projeto não registrado";
}

void TestCliSeguranca::recusas()
{
    QFETCH(QStringList, preparo);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, mensagem);
    for (const QString &c : preparo)
        QCOMPARE(cli(c.split(' '), "x\n").status, 0);
    // "passwd" rows get a bare newline, so the password read is empty and the "Forneça a senha!"
    // refusal applies; every other row gets "x".
    const Resultado r = cli(args, args.contains("passwd") ? QByteArray("\n") : QByteArray("x\n"));
    QCOMPARE(r.status, status);
    // Only containment is checked, so the message may sit inside longer error text.
    QVERIFY2(r.erros.contains(mensagem), qPrintable(r.erros));
}

QTEST_MAIN(TestCliSeguranca)
#include "tst_cli_seguranca.moc"
