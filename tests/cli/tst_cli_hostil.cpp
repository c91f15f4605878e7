/*
 * Runs the zelmora-cli executable as a child process, against a new temporary home that init
 * prepares for each test with a password-protected security setup, application SIS and project P1.
 * Each case passes arguments and standard input, then checks the exit status and the exact trimmed
 * messages. It then opens the SQLite file directly through short-lived "teste" connections to
 * prove what was or was not saved. Other cases read the permission bits of the data folder and its
 * files with stat. One holds SQLite's exclusive lock from a second connection while a command
 * runs, and others inspect the CSV and .xls files an export writes.
 */
#include "platform/IniArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

// Hostile texts and files given to zelmora-cli, run as the user runs it (a
// process of its own, its standard input and error): each case gets its
// message and exit status, and nothing is saved. SQLite only: the cases are
// about the files and texts, not the engine.
class TestCliHostil : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nomesETextos_data();
    void nomesETextos();
    void senhaDeUsuarioInativo();
    void bancoEmModoExclusivo_data();
    void bancoEmModoExclusivo();
    void modosDosArquivos();
    void pastaCompartilhadaMantemModos();
    void csvSemFormulas();
    void xlsPerdeCaracteres();

private:
    // status stays -1 when the child does not finish in time.
    struct Resultado {
        int status = -1;
        QString saida, erros;
    };
    Resultado cli(const QStringList &args, const QByteArray &entrada = {});
    void ok(const QStringList &args, const QByteArray &entrada = {});
    QString arquivo(const QString &nome, const QByteArray &conteudo);
    QString banco() const { return QDir(m_home->path()).filePath("dados/Zelmora.sqlite"); }
    QVariant valor(const QString &comando, const QVariantList &valores = {});
    QStringList descricoes(const QString &projeto);
    static int modo(const QString &caminho);

    std::unique_ptr<QTemporaryDir> m_home;
};

// Starts the executable with --home prepended, writes entrada to its standard input and closes it,
// so a command reading a password sees end of input after the given line. ZELMORA_DEPURAR is
// removed from the child's environment even when the test's own environment has it.
TestCliHostil::Resultado TestCliHostil::cli(const QStringList &args, const QByteArray &entrada)
{
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove("ZELMORA_DEPURAR");
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(ZELMORA_CLI), QStringList{"--home", m_home->path()} + args);
    p.write(entrada);
    p.closeWriteChannel();
    Resultado r;
    // After 60 s the child is killed and the default Resultado is returned: status -1 and empty
    // texts, which fails any status check.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitCode();
    // Both streams are decoded as UTF-8 and trimmed, so exact comparisons ignore the trailing
    // newline.
    r.saida = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.erros = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

void TestCliHostil::ok(const QStringList &args, const QByteArray &entrada)
{
    const Resultado r = cli(args, entrada);
    QVERIFY2(r.status == 0, qPrintable(args.join(' ') + ": " + r.erros));
}

// Writes a file into the home and returns its path. The path is returned even when the file could
// not be opened, leaving the command that uses it to report the problem.
QString TestCliHostil::arquivo(const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = QDir(m_home->path()).filePath(nome);
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
    return caminho;
}

// Opens a fresh "teste" connection, binds the values by position, runs one prepared statement and
// returns the first column of the first row, or an invalid QVariant. The handle lives in an inner
// scope so it is destroyed before removeDatabase, and no connection to the file stays open while
// the next command runs.
QVariant TestCliHostil::valor(const QString &comando, const QVariantList &valores)
{
    QVariant v;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "teste");
        db.setDatabaseName(banco());
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(comando);
            for (int i = 0; i < valores.size(); ++i)
                q.bindValue(i, valores[i]);
            if (!q.exec())
                qWarning() << comando << q.lastError().text();
            if (q.next())
                v = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase("teste");
    return v;
}

// Descriptions of one project's data functions, in the database's order. Callers compare them with
// a list sorted by QStringList::sort, so both orders must agree for the texts used.
QStringList TestCliHostil::descricoes(const QString &projeto)
{
    QStringList lista;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "teste");
        db.setDatabaseName(banco());
        db.open();
        QSqlQuery q(db);
        q.prepare("select DESCRICAO from FUN_TD_D where CO_PROJETO = ? order by DESCRICAO");
        q.addBindValue(projeto);
        q.exec();
        while (q.next())
            lista << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("teste");
    return lista;
}

// Permission bits, including setuid, setgid and sticky (mask 07777), so 02770 can be told apart
// from 0770. Returns -1 when stat fails.
int TestCliHostil::modo(const QString &caminho)
{
    struct stat st;
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Each test gets its own home, so the refusals and writes of one case never reach another.
void TestCliHostil::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    ok({"init"});
    // The password for the security setup comes from standard input.
    ok({"security", "create", "--password-stdin"}, "Senha-0\n");
    ok({"app", "add", "SIS", "Sistema", "Ana"});
    ok({"project", "add", "SIS", "P1", "Projeto 1", "DESENVOLVIMENTO"});
}

// Drops a "teste" connection still registered after a test, as modosDosArquivos leaves one.
void TestCliHostil::cleanup()
{
    if (QSqlDatabase::contains("teste"))
        QSqlDatabase::removeDatabase("teste");
}

void TestCliHostil::nomesETextos_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("mensagem");
    // Query whose count must still be 0 after the refusal, proving the command saved nothing.
    QTest::addColumn<QString>("contagem"); // must stay 0
    const QString usuario5 = "select count(*) from Usuario where CO_USUARIO = 5";
    const QString novo = "select count(*) from APLICATI where CO_APLICATIVO = 'NOVO'";
    const QString p2 = "select count(*) from PROJETO where CO_PROJETO = 'P2'";
    const QString ambiente = "select count(*) from AMBIENTE";
    const QString controle = " contém caractere de controle.";
    const QStringList usuario{"user", "add", "5", "", "Técnico", "--password-stdin"};
    // Copies the user add command with the name, at index 3, replaced.
    const auto comNome = [&](const QString &nome) {
        QStringList a = usuario;
        a[3] = nome;
        return a;
    };
    QTest::newRow("usuário com tabulação") << comNome("Ana\tSilva") << "O campo NO_USUARIO" + controle << usuario5;
    QTest::newRow("usuário com quebra de linha")
        << comNome("Ana\n5|Falso|Supervisão") << "O campo NO_USUARIO" + controle << usuario5;
    QTest::newRow("usuário com ESC") << comNome("Ana\x1b[31m") << "O campo NO_USUARIO" + controle << usuario5;
    QTest::newRow("usuário com 51 caracteres")
        << comNome(QString(51, 'U')) << "O campo NO_USUARIO aceita até 50 caracteres; o texto tem 51." << usuario5;
    QTest::newRow("aplicativo com 51 caracteres")
        << QStringList{"app", "add", "NOVO", QString(51, 'A'), "Ana"}
        << "O campo NO_APLICATIVO aceita até 50 caracteres; o texto tem 51." << novo;
    QTest::newRow("aplicativo com quebra de linha")
        << QStringList{"app", "add", "NOVO", "Nome\nfalso", "Ana"} << "O campo NO_APLICATIVO" + controle << novo;
    QTest::newRow("responsável com BEL") << QStringList{"app", "add", "NOVO", "Nome", "Ana\a"}
                                         << "O campo NO_USUARIO" + controle << novo;
    QTest::newRow("responsável com 51 caracteres")
        << QStringList{"app", "add", "NOVO", "Nome", QString(51, 'R')}
        << "O campo NO_USUARIO aceita até 50 caracteres; o texto tem 51." << novo;
    // The refused code holds a tab and cannot be matched as 'NOVO', so this row counts every
    // application except SIS.
    QTest::newRow("código de aplicativo com tabulação")
        << QStringList{"app", "add", "NO\tVO", "Nome", "Ana"} << "O campo CO_APLICATIVO" + controle
        << "select count(*) from APLICATI where CO_APLICATIVO <> 'SIS'";
    QTest::newRow("título com 51 caracteres")
        << QStringList{"project", "add", "SIS", "P2", QString(51, 'T'), "DESENVOLVIMENTO"}
        << "O campo TITULO aceita até 50 caracteres; o texto tem 51." << p2;
    QTest::newRow("título com quebra de linha")
        << QStringList{"project", "add", "SIS", "P2", "Título\ncom linha", "DESENVOLVIMENTO"}
        << "O campo TITULO" + controle << p2;
    // The environment description is limited to 30 characters, not 50. The message reports both
    // the limit and the length given.
    QTest::newRow("ambiente com 31 caracteres") << QStringList{"environment", "add", "1", QString(31, 'E'), "10"}
                                                << "O campo DESCRICAO aceita até 30 caracteres; o texto tem 31."
                                                << ambiente;
    // The planning registers keep their former message for a control character.
    QTest::newRow("ambiente com ESC") << QStringList{"environment", "add", "1", "Web\x1b", "10"}
                                      << "Valor inválido para o campo!" << ambiente;
}

void TestCliHostil::nomesETextos()
{
    QFETCH(QStringList, args);
    QFETCH(QString, mensagem);
    QFETCH(QString, contagem);
    // Every row gets a password on standard input; only the user add rows read it.
    const Resultado r = cli(args, "Senha-5\n");
    QCOMPARE(r.status, 1);
    QCOMPARE(r.erros, mensagem);
    QCOMPARE(valor(contagem).toInt(), 0);
}

void TestCliHostil::senhaDeUsuarioInativo()
{
    ok({"user", "add", "5", "Ana", "Técnico", "--password-stdin"}, "Senha-5\n");
    ok({"user", "disable", "5"});
    // The stored password is read before the attempt, so the refusal can be shown to leave it
    // unchanged.
    const QString antes = valor("select SENHA from Usuario where CO_USUARIO = 5").toString();
    const Resultado r = cli({"user", "passwd", "5", "--password-stdin"}, "Outra-5\n");
    QCOMPARE(r.status, 1);
    QCOMPARE(r.erros, QStringLiteral("Usuário não está ativo!"));
    QCOMPARE(valor("select SENHA from Usuario where CO_USUARIO = 5").toString(), antes);
    // An active user's password is still replaced.
    ok({"user", "passwd", "0", "--password-stdin"}, "Outra-0\n");
}

void TestCliHostil::bancoEmModoExclusivo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("user list") << QStringList{"user", "list"};
    QTest::newRow("count") << QStringList{"count", "SIS", "P1"};
    QTest::newRow("app add") << QStringList{"app", "add", "NOVO", "Nome", "Ana"};
    QTest::newRow("functions export") << QStringList{"functions", "export", "SIS", "P1", "DADOS", "x.csv"};
    QTest::newRow("functions import") << QStringList{"functions", "import", "SIS", "P1", "f.csv"};
}

void TestCliHostil::bancoEmModoExclusivo()
{
    // Another station keeps the database in SQLite's exclusive locking mode:
    // every command waits the configured second and says the database is busy.
    QFETCH(QStringList, args);
    // The CSV holds one valid ALI row, so an import that reached the database would make the
    // FUN_TD_D count below 1.
    arquivo("f.csv", "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;Cliente;1;1\n");
    IniArquivo ini(QDir(m_home->path()).filePath("Zelmora.ini"));
    QVERIFY(ini.carregar());
    // BusyTimeout is set to 1 in the CurrentVersion section, which bounds how long each command
    // waits for the lock.
    ini.escrever("CurrentVersion", "BusyTimeout", "1");
    QVERIFY(ini.gravar());
    // Relative .csv names, both import source and export target, are turned into paths inside the
    // home.
    for (QString &a : args)
        if (a.endsWith(".csv"))
            a = QDir(m_home->path()).filePath(a);
    Resultado r;
    {
        QSqlDatabase outra = QSqlDatabase::addDatabase("QSQLITE", "outra");
        outra.setDatabaseName(banco());
        QVERIFY(outra.open());
        QSqlQuery q(outra);
        QVERIFY2(q.exec("PRAGMA locking_mode=EXCLUSIVE"), qPrintable(q.lastError().text()));
        // In exclusive mode the lock taken stays after the commit.
        QVERIFY2(q.exec("BEGIN EXCLUSIVE"), qPrintable(q.lastError().text()));
        QVERIFY2(q.exec("COMMIT"), qPrintable(q.lastError().text()));
        r = cli(args);
        outra.close();
    }
    QSqlDatabase::removeDatabase("outra");
    QCOMPARE(r.status, 1);
    QCOMPARE(r.erros, QStringLiteral("O banco de dados está em uso por outra estação. Tente novamente em alguns "
                                     "instantes."));
    // Nothing was saved: SIS is still the only application, no function was imported and the
    // export file was not created.
    QCOMPARE(valor("select count(*) from APLICATI").toInt(), 1);
    QCOMPARE(valor("select count(*) from FUN_TD_D").toInt(), 0);
    QVERIFY(!QFile::exists(QDir(m_home->path()).filePath("x.csv")));
}

void TestCliHostil::modosDosArquivos()
{
    // The password hashes and the whole count are their owner's only.
    QCOMPARE(modo(QDir(m_home->path()).filePath("dados")), 0700);
    QCOMPARE(modo(banco()), 0600);
    // SQLite gives the WAL and shared memory files the database's mode.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "teste");
    db.setDatabaseName(banco());
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec("PRAGMA journal_mode=WAL"));
    QVERIFY(q.exec("create table Escrita (x integer)"));
    QVERIFY(QFile::exists(banco() + "-wal"));
    QCOMPARE(modo(banco() + "-wal"), 0600);
    QCOMPARE(modo(banco() + "-shm"), 0600);
    q.finish();
    db.close();
}

void TestCliHostil::pastaCompartilhadaMantemModos()
{
    // A data folder the administrator prepared keeps the modes given to it.
    QTemporaryDir home;
    const QString dados = QDir(home.path()).filePath("dados");
    QVERIFY(QDir().mkpath(dados));
    QVERIFY(::chmod(QFile::encodeName(dados).constData(), 02770) == 0);
    QProcess p;
    p.start(QStringLiteral(ZELMORA_CLI), {"--home", home.path(), "init"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    // Compare with the 0700 that a folder created by init gets in modosDosArquivos.
    QCOMPARE(modo(dados), 02770);
}

void TestCliHostil::csvSemFormulas()
{
    // Descriptions a spreadsheet would run as formulas; an apostrophe already
    // in front is kept too.
    const QStringList textos{"=HYPERLINK(\"http://x\";\"y\")", "@SUM(1+1)", "+1+1", "-2+3", "'=já marcado",
                             "'comum", "Cliente"};
    // Each description is quoted with its inner quotes doubled. A text starting with an apostrophe
    // followed by "=" gets a second apostrophe, the form the export writes.
    QByteArray entrada = "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\n";
    for (const QString &t : textos) {
        QString campo = t.startsWith('\'') && t.size() > 1 && t[1] == '=' ? "'" + t : t; // as the export writes it
        entrada += "ALI;\"" + campo.replace("\"", "\"\"").toUtf8() + "\";1;1\n";
    }
    ok({"functions", "import", "SIS", "P1", arquivo("entrada.csv", entrada)});
    QStringList esperadas = textos;
    // The import must store every text as listed: "''=já marcado" in the file comes back as "'=já
    // marcado", and "'comum" stays as it is.
    esperadas.sort();
    QCOMPARE(descricoes("P1"), esperadas);

    const QString exportado = QDir(m_home->path()).filePath("exportado.csv");
    ok({"functions", "export", "SIS", "P1", "DADOS", exportado});
    QFile f(exportado);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // One header line plus one line per description; SkipEmptyParts drops the empty piece after
    // the final newline.
    QCOMPARE(linhas.size(), textos.size() + 1);
    for (const QString &linha : linhas.mid(1)) {
        // The description field, with its quotes taken away.
        QString descricao = linha.section(';', 1, -3);
        if (descricao.startsWith('"'))
            descricao = descricao.mid(1, descricao.size() - 2).replace("\"\"", "\"");
        // No exported description may start with a formula character, a tab or a carriage return.
        QVERIFY2(!QString("=+-@\t\r").contains(descricao.at(0)), qPrintable(linha));
    }
    // "@SUM(1+1)" gains one apostrophe and "'=já marcado" a second one, while "'comum" is written
    // as stored.
    QVERIFY2(linhas.contains("ALI;'@SUM(1+1);1;1"), qPrintable(linhas.join('\n')));
    QVERIFY2(linhas.contains("ALI;''=já marcado;1;1"), qPrintable(linhas.join('\n')));
    QVERIFY2(linhas.contains("ALI;'comum;1;1"), qPrintable(linhas.join('\n')));

    // Imported again: the same descriptions.
    ok({"app", "add", "OUT", "Outro", "Bia"});
    ok({"project", "add", "OUT", "P2", "Projeto 2", "DESENVOLVIMENTO"});
    ok({"functions", "import", "OUT", "P2", exportado});
    QCOMPARE(descricoes("P2"), esperadas);
}

void TestCliHostil::xlsPerdeCaracteres()
{
    // Three descriptions written as UTF-8 bytes. The checks below expect two of them to hold
    // characters that .xls does not keep.
    ok({"functions", "import", "SIS", "P1",
        arquivo("entrada.csv", "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;Cliente € ação;1;1\n"
                               "ALI;\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d;1;1\nAIE;Tabela \xf0\x9f\x98\x80;1;1\n")});
    const QString xls = QDir(m_home->path()).filePath("funcoes.xls");
    Resultado r = cli({"functions", "export", "SIS", "P1", "DADOS", xls});
    QCOMPARE(r.status, 0);
    // The row count goes to standard output and the loss warning to standard error, and the exit
    // status is still 0.
    QCOMPARE(r.saida, QStringLiteral("3 linhas exportadas."));
    QCOMPARE(r.erros, QStringLiteral("2 textos perderam caracteres que o formato .xls não guarda (gravados como "
                                     "\"?\"). Salve como \".xlsx\" para mantê-los."));
    QFile f(xls);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // A lost character is stored as "?", while characters that Windows-1252 has are stored as
    // single bytes.
    QVERIFY(b.contains("Tabela ?"));
    QVERIFY(b.contains("Cliente \x80 a\xe7\xe3o")); // Windows-1252 keeps these
    // ".xlsx" keeps every character, without a word.
    r = cli({"functions", "export", "SIS", "P1", "DADOS", QDir(m_home->path()).filePath("funcoes.xlsx")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.erros, QString());
}

QTEST_GUILESS_MAIN(TestCliHostil)
#include "tst_cli_hostil.moc"
