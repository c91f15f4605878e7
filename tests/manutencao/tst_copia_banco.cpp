// Backups of a database that other programs keep writing, restores over a
// live database, failed, stopped and damaged archives, on both engines.
#include "BancoFirebirdTeste.h"
#include "BancoTeste.h"
#include "tools/CopiaBanco.h"
#include "cli/ComandosManutencao.h"
#include "tools/OperacaoBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Another station: inserts rows in transactions of 20 and prints the last
// committed number after each commit, until killed.
int escritor(const QString &arquivo)
{
    // Runs as its own process (started with --escritor), so the fixed connection name cannot clash
    // with the test's. The busy timeout lets inserts wait up to 10 s for locks instead of failing
    // at once.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("escritor"));
    db.setDatabaseName(arquivo);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        return 1;
    QSqlQuery q(db);
    // journal_mode=WAL is stored in the file, so a reader such as the backup sees only committed
    // transactions while this process keeps writing.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    const QString texto(1500, QLatin1Char('x'));
    // n counts rows across transactions. Each pass of the outer loop inserts 20 numbers, so after
    // the first commit n is 21 and the line printed is 20. Numbers stay contiguous from 1, which
    // the test checks as count == max and count % 20 == 0.
    for (int n = 1; n < 200000;) {
        db.transaction();
        q.prepare(QStringLiteral("insert into T (n, texto) values (?, ?)"));
        // A failed insert returns 2 before commit is reached, so a partly filled transaction is
        // not committed.
        for (int i = 0; i < 20; ++i, ++n) {
            q.addBindValue(n);
            q.addBindValue(texto + QString::number(n));
            if (!q.exec())
                return 2;
        }
        if (!db.commit())
            return 3;
        // Printed only after commit succeeds, so every number the parent reads is committed. The
        // flush pushes it through the pipe at once instead of leaving it in stdio's buffer.
        std::printf("%d\n", n - 1);
        std::fflush(stdout);
    }
    return 0;
}

// Inserts row `n` into T through a connection of its own, then closes it.
bool gravarLinha(const QString &arquivo, const QString &conexao, int n)
{
    // Used in the test process and as the --gravar child. The inner scope destroys the
    // QSqlDatabase handle before removeDatabase(), which Qt needs to drop the connection cleanly.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        db.setDatabaseName(arquivo);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (db.open()) {
            QSqlQuery q(db);
            // Autocommit insert: the row is committed when exec() returns true. A duplicate n
            // fails on the primary key and the result is false.
            ok = q.exec(QStringLiteral("insert into T values (%1, 'linha %1')").arg(n));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
    return ok;
}

// The station that backs up its own database: it keeps a connection open,
// writes row 1, runs the backup ("janela": the window's operation; "cli":
// the zelmora-cli command) and says "pronto"; on "continuar" it writes row 3
// through the same connection and says "gravado"; on "fim" it closes.
int estacaoComBackup(const QString &arquivo, const QString &copia, const QString &modo)
{
    // Runs as the --estacao-backup child. Exit codes 1 to 6 tell which step failed; the parent
    // only checks for 0.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("estacao"));
    db.setDatabaseName(arquivo);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        return 1;
    QSqlQuery q(db);
    // Row 1 goes in before the backup, through the connection that stays open across it.
    if (!q.exec(QStringLiteral("insert into T values (1, 'linha 1')")))
        return 2;
    // 'janela' drives OperacaoBackup as the window does, taking the archive's folder and name from
    // copia. Any other mode runs the zelmora-cli backup command with the archive first and the
    // database second.
    if (modo == QLatin1String("janela")) {
        OperacaoBackup operacao;
        LocalBanco banco;
        banco.arquivo = arquivo;
        operacao.definirBanco(banco);
        operacao.motor().setArchivePath(QFileInfo(copia).absolutePath());
        operacao.motor().setArchiveName(QFileInfo(copia).fileName());
        // ListaPadrao over the database's folder gives the default set of files. A failed backup
        // ends the child with 3.
        if (!operacao.Backup(OperacaoBackup::ListaPadrao(QFileInfo(arquivo).absolutePath(), banco)))
            return 3;
    } else if (executarComandoManutencao(QStringLiteral("backup"), {copia, arquivo}) != 0) {
        return 3;
    }
    // The parent reads lines until this exact word, skipping whatever the backup itself printed
    // first.
    std::printf("pronto\n");
    std::fflush(stdout);
    std::string linha;
    // Blocks on stdin so the parent can let another process write between the backup and this
    // station's next write.
    if (!std::getline(std::cin, linha) || linha != "continuar")
        return 4;
    // Row 3 goes through the connection held open during the backup. This write and the third
    // station's count show that the connection still works afterwards.
    if (!q.exec(QStringLiteral("insert into T values (3, 'linha 3')")))
        return 5;
    std::printf("gravado\n");
    std::fflush(stdout);
    if (!std::getline(std::cin, linha) || linha != "fim")
        return 6;
    // finish() releases the statement before close(), so the connection closes with no active
    // query.
    q.finish();
    db.close();
    return 0;
}

// Creates pasta/Zelmora.sqlite with table T in WAL mode and rows 1 to linhas, each with the text
// 'linha n'. linhas = 0 gives an empty table.
QString criarBanco(const QString &pasta, int linhas)
{
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("Zelmora.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("criacao"));
        db.setDatabaseName(arquivo);
        db.open();
        QSqlQuery q(db);
        // WAL mode is stored in the file, so later connections, including those of other
        // processes, also open it in WAL mode and keep -wal and -shm files beside it.
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("create table T (n integer primary key, texto text)"));
        // The index gives each insert pages to write in a second b-tree besides the table's own.
        q.exec(QStringLiteral("create index T_TEXTO on T (texto)"));
        // One transaction for all rows: 3000 inserts commit once instead of once per row.
        db.transaction();
        for (int n = 1; n <= linhas; ++n)
            q.exec(QStringLiteral("insert into T values (%1, 'linha %1')").arg(n));
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("criacao"));
    return arquivo;
}

// count(*) and max(n) of T in a SQLite file, through a connection of its own.
QPair<int, int> contar(const QString &arquivo)
{
    // The caller gets {-1, -1} when the file cannot be opened or T cannot be read. An empty T
    // gives {0, 0} through coalesce.
    QPair<int, int> r{-1, -1};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("contagem"));
        db.setDatabaseName(arquivo);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*), coalesce(max(n), 0) from T")) && q.next())
                r = {q.value(0).toInt(), q.value(1).toInt()};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("contagem"));
    return r;
}

// Wraps a path into a LocalBanco with only arquivo set; every other field keeps its default.
LocalBanco local(const QString &arquivo)
{
    LocalBanco b;
    b.arquivo = arquivo;
    return b;
}

// Splits one archive path into the folder and the file name, which the engine takes separately.
// For example, /tmp/x/Zelmora.txk gives /tmp/x and Zelmora.txk.
void definirArquivo(TtxBackup &motor, const QString &arquivo)
{
    motor.setArchivePath(QFileInfo(arquivo).absolutePath());
    motor.setArchiveName(QFileInfo(arquivo).fileName());
}

} // namespace

// Each private slot is a Qt Test case. Cases that need other stations start this same executable
// with a role flag, which main() dispatches before QTest runs.
class TesteCopiaBanco : public QObject
{
    Q_OBJECT

private slots:
    // The data folder copied while another process writes restores to a
    // whole database holding every row committed before the copy began, and
    // no row of a transaction left half done.
    void backupDuranteEscrita()
    {
        // Three rounds, each in a fresh folder, because where the copy falls among the writer's
        // transactions changes from run to run.
        for (int repeticao = 0; repeticao < 3; ++repeticao) {
            QTemporaryDir pasta;
            const QString dados = pasta.filePath(QStringLiteral("dados"));
            // An empty table, so every row in the copy came from the writer.
            const QString banco = criarBanco(dados, 0);
            QProcess outro;
            outro.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--escritor"), banco});
            QVERIFY(outro.waitForStarted());
            int confirmadas = 0;
            // Keeps the writer's last committed number until it reaches 400 (20 commits), or until
            // 10 s pass with no output. Only the last line of each burst survives.
            while (confirmadas < 400 && outro.waitForReadyRead(10000))
                while (outro.canReadLine())
                    confirmadas = outro.readLine().trimmed().toInt();
            QVERIFY2(confirmadas >= 400, "o outro processo não gravou");
            // A -wal file beside the database shows the writer is in WAL mode while the backup
            // runs.
            QVERIFY(QFile::exists(banco + QStringLiteral("-wal")));

            OperacaoBackup operacao;
            operacao.definirBanco(local(banco));
            const QString arquivo = pasta.filePath(QStringLiteral("Zelmora.txk"));
            definirArquivo(operacao.motor(), arquivo);
            // Drains lines already printed, so confirmadas is the last commit reported before
            // Backup() starts. That number is a lower bound for what the copy must hold.
            while (outro.canReadLine())
                confirmadas = outro.readLine().trimmed().toInt();
            // The pattern covers the whole data folder, which at this point holds the database
            // next to its WAL files.
            QVERIFY2(operacao.Backup({dados + QStringLiteral("/*")}), qPrintable(operacao.erro()));
            outro.kill();
            outro.waitForFinished();

            OperacaoBackup leitura;
            definirArquivo(leitura.motor(), arquivo);
            // A separate OperacaoBackup reads the archive, so nothing of the writing operation's
            // state takes part in the restore.
            const QStringList nomes = leitura.NomesArquivados();
            // Stored under the live database's own name, streamed (no copy).
            QCOMPARE(nomes, QStringList{QDir::cleanPath(banco)});
            QVERIFY(!operacao.copiouBancos());

            const QString restaurados = pasta.filePath(QStringLiteral("restaurados"));
            leitura.motor().setRestorePath(TtxBackup::rpAbsolute);
            QVERIFY2(leitura.Restore(restaurados), qPrintable(leitura.erro()));
            // Only the database comes back: the WAL files matched by the pattern were not archived
            // on their own.
            QCOMPARE(QDir(restaurados).entryList(QDir::Files), QStringList{QStringLiteral("Zelmora.sqlite")});
            const QString copia = QDir(restaurados).filePath(QStringLiteral("Zelmora.sqlite"));
            QString erro;
            QVERIFY2(CopiaBanco::verificarSQLite(copia, &erro), qPrintable(erro));
            const auto [linhas, maior] = contar(copia);
            // Every commit reported before the copy began must be in it. More rows are allowed,
            // since the writer kept committing while the backup read.
            QVERIFY2(linhas >= confirmadas, qPrintable(QStringLiteral("%1 < %2").arg(linhas).arg(confirmadas)));
            // count == max means the rows are exactly 1..max, with no gap in the middle.
            QCOMPARE(linhas, maior);
            // A multiple of 20 means each transaction is in the copy whole or not at all. For
            // example, 437 rows would mean a transaction cut after 17 of its rows.
            QCOMPARE(linhas % 20, 0);
        }
    }

    // A station backs up the database it has open; another station writes
    // and closes; the first writes again. Every row stays visible to a third
    // station and in the file after the first closes too: the backup never
    // drops the locks SQLite holds in the station's process.
    void backupNaEstacaoAberta_data()
    {
        // The same backup run two ways: through OperacaoBackup as the window does, and through the
        // zelmora-cli command.
        QTest::addColumn<QString>("modo");
        QTest::newRow("janela") << QStringLiteral("janela");
        QTest::newRow("zelmora-cli") << QStringLiteral("cli");
    }

    void backupNaEstacaoAberta()
    {
        QFETCH(QString, modo);
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        const QString banco = criarBanco(dados, 0);
        QProcess estacao;
        // Child roles read their arguments by position: database, archive path, mode.
        estacao.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--estacao-backup"), banco, pasta.filePath(QStringLiteral("Zelmora.txk")), modo});
        QVERIFY(estacao.waitForStarted());
        // The command's own summary comes first on the station's output.
        auto esperar = [&estacao](const QByteArray &palavra) {
            // Returns false when 60 s pass with no new line, so a stuck child fails the check
            // instead of hanging the test.
            for (;;) {
                while (!estacao.canReadLine())
                    if (!estacao.waitForReadyRead(60000))
                        return false;
                if (estacao.readLine().trimmed() == palavra)
                    return true;
            }
        };
        // On timeout, whatever the child wrote to stderr is shown with the failure.
        QVERIFY2(esperar("pronto"), qPrintable(QString::fromLocal8Bit(estacao.readAllStandardError())));
        QVERIFY(QFile::exists(pasta.filePath(QStringLiteral("Zelmora.txk"))));

        QProcess outra;
        // Row 2 comes from a second station that opens, inserts and closes while the first still
        // has its connection open.
        outra.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gravar"), banco, QStringLiteral("2")});
        QVERIFY(outra.waitForFinished(60000));
        QCOMPARE(outra.exitCode(), 0);

        estacao.write("continuar\n");
        QVERIFY(esperar("gravado"));
        QProcess terceira;
        terceira.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--contar"), banco});
        QVERIFY(terceira.waitForFinished(60000));
        // The third station opens its own connection while the first is still open, and must see
        // rows 1, 2 and 3: count 3, max 3.
        QCOMPARE(terceira.readAllStandardOutput().trimmed(), QByteArray("3 3"));

        estacao.write("fim\n");
        QVERIFY(estacao.waitForFinished(60000));
        QCOMPARE(estacao.exitCode(), 0);
        // After the first station closes, the file itself still holds all three rows and passes
        // the check.
        QCOMPARE(contar(banco), qMakePair(3, 3));
        QString erro;
        QVERIFY2(CopiaBanco::verificarSQLite(banco, &erro), qPrintable(erro));
    }

    // Restores an archive over a database that another connection of this process has open, with
    // part of that connection's later work still only in the WAL. The connection must then read
    // the restored rows, and the replaced content must survive as the safety copy.
    void restaurarSobreBancoAberto()
    {
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        // Rows 1 to 100 are what the archive will hold.
        const QString banco = criarBanco(dados, 100);
        QSqlDatabase outra = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outra"));
        outra.setDatabaseName(banco);
        QVERIFY(outra.open());
        QSqlQuery q(outra);
        // With automatic checkpoints off, this connection's later commits stay in the -wal file
        // instead of being moved into the main file.
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));

        const QString arquivo = pasta.filePath(QStringLiteral("Zelmora.txk"));
        {
            OperacaoBackup operacao;
            operacao.definirBanco(local(banco));
            definirArquivo(operacao.motor(), arquivo);
            // The inner scope ends the backup object before the database is changed.
            QVERIFY2(operacao.Backup(OperacaoBackup::ListaPadrao(dados, local(banco))), qPrintable(operacao.erro()));
        }
        // Later work of the other station, partly still in its WAL.
        QVERIFY(q.exec(QStringLiteral("delete from T where n > 50")));
        // After the backup, the delete leaves rows 1..50 and rows 1001..1500 are added in one
        // transaction. That makes 550 rows with max 1500, which the safety copy must show.
        outra.transaction();
        for (int n = 1001; n <= 1500; ++n)
            QVERIFY(q.exec(QStringLiteral("insert into T values (%1, 'nova %1')").arg(n)));
        outra.commit();
        // A non-empty WAL shows that part of that work lives only there when the restore starts.
        QVERIFY(QFileInfo(banco + QStringLiteral("-wal")).size() > 0);

        OperacaoBackup restauracao;
        restauracao.definirBanco(local(banco));
        // The current database is saved into this folder before being replaced; copiaSeguranca()
        // later gives that file's path.
        restauracao.definirPastaSeguranca(pasta.filePath(QStringLiteral("seguranca")));
        definirArquivo(restauracao.motor(), arquivo);
        // rpOriginal puts the archived database back under the path it was stored with, here the
        // live database, as Destinos() confirms.
        restauracao.motor().setRestorePath(TtxBackup::rpOriginal);
        QVERIFY(restauracao.ContemBanco());
        QCOMPARE(restauracao.Destinos().value(0), QDir::cleanPath(banco));
        QVERIFY2(restauracao.Restore(), qPrintable(restauracao.erro()));
        QVERIFY(restauracao.bancoSubstituido());

        // The open connection sees the restored content at once.
        QVERIFY(q.exec(QStringLiteral("select count(*), max(n) from T")) && q.next());
        QCOMPARE(q.value(0).toInt(), 100);
        QCOMPARE(q.value(1).toInt(), 100);
        q.finish();
        // integrity_check run through that same connection returns the single row 'ok' when the
        // replaced file is sound.
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        q.finish();
        outra.close();
        QString erro;
        QVERIFY2(CopiaBanco::verificarSQLite(banco, &erro), qPrintable(erro));
        QCOMPARE(contar(banco), qMakePair(100, 100));
        // The safety copy holds the state just before the restore, WAL content included: 50 kept
        // rows plus 500 new ones make 550, with max 1500.
        QCOMPARE(contar(restauracao.copiaSeguranca()), qMakePair(550, 1500));
        QSqlDatabase::removeDatabase(QStringLiteral("outra"));
        // Nothing of the copy's temporary folder was written anywhere.
        QVERIFY(!QDir(dados).entryList(QDir::Files).contains(QStringLiteral("Zelmora.sqlite-journal")));
    }

    // The snapshot read straight into the archive is a standalone database
    // (rollback journal, every page), whatever the page size: the same rows
    // as the source, the integrity check passes.
    void instantaneoIgualAoBanco_data()
    {
        // Three page sizes, each with a small and a large row count, so the snapshot is read over
        // databases of very different size.
        QTest::addColumn<int>("pagina");
        QTest::addColumn<int>("linhas");
        QTest::newRow("1 KB, um passo") << 1024 << 200;
        QTest::newRow("4 KB, vários passos") << 4096 << 6000;
        QTest::newRow("64 KB, vários passos") << 65536 << 6000;
    }

    void instantaneoIgualAoBanco()
    {
        QFETCH(int, pagina);
        QFETCH(int, linhas);
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        QDir().mkpath(dados);
        const QString banco = QDir(dados).filePath(QStringLiteral("Zelmora.sqlite"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pagina"));
            db.setDatabaseName(banco);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA page_size=%1").arg(pagina)));
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            QVERIFY(q.exec(QStringLiteral("create table T (n integer primary key, texto text)")));
            QVERIFY(q.exec(QStringLiteral("create index T_TEXTO on T (texto)")));
            // A recursive CTE inserts rows 1..linhas. Each text is a run of 'x' whose length
            // varies with i, followed by i.
            QVERIFY(q.exec(QStringLiteral("with recursive c(i) as (select 1 union all select i + 1 from c where i < %1) "
                                          "insert into T select i, printf('%.*c', 500 + i % 700, 'x') || i from c")
                               .arg(linhas)));
            // Deleting every seventh row leaves free space inside pages. With 6000 rows, 857 go,
            // leaving 5143 with max 6000.
            QVERIFY(q.exec(QStringLiteral("delete from T where n % 7 = 0")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pagina"));
        // Counted after the connection is closed and removed, so the expected numbers come from
        // the file as any later reader sees it.
        const QPair<int, int> original = contar(banco);

        OperacaoBackup operacao;
        operacao.definirBanco(local(banco));
        const QString arquivo = pasta.filePath(QStringLiteral("Zelmora.txk"));
        definirArquivo(operacao.motor(), arquivo);
        // Backs up the database file alone, while no connection has it open.
        QVERIFY2(operacao.Backup({banco}), qPrintable(operacao.erro()));
        QVERIFY(!operacao.copiouBancos());
        OperacaoBackup leitura;
        definirArquivo(leitura.motor(), arquivo);
        QVERIFY2(leitura.Verificar(), qPrintable(leitura.erro()));
        leitura.motor().setRestorePath(TtxBackup::rpAbsolute);
        const QString restaurados = pasta.filePath(QStringLiteral("restaurados"));
        QVERIFY2(leitura.Restore(restaurados), qPrintable(leitura.erro()));
        const QString copia = QDir(restaurados).filePath(QStringLiteral("Zelmora.sqlite"));
        QFile f(copia);
        QVERIFY(f.open(QIODevice::ReadOnly)); // no connection of this process holds it
        // The first 100 bytes are the SQLite file header.
        const QByteArray cabecalho = f.read(100);
        f.close();
        // Header bytes 18 and 19 are the write and read format versions. A value of 1 in both
        // marks a rollback-journal database, where WAL would show 2, so the copy opens without
        // needing a -wal file.
        QCOMPARE(cabecalho.at(18), char(1));
        QCOMPARE(cabecalho.at(19), char(1));
        QString erro;
        QVERIFY2(CopiaBanco::verificarSQLite(copia, &erro), qPrintable(erro));
        QCOMPARE(contar(copia), original);
        // A rollback-journal file opened by contar and the check leaves no -wal file behind.
        QVERIFY(!QFile::exists(copia + QStringLiteral("-wal")));
        QCOMPARE(QFile::permissions(copia) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    // Archives of the previous version stored the snapshot under its
    // temporary folder: "Original" still puts it in place of the live database.
    void arquivoComNomeTemporario()
    {
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        const QString banco = criarBanco(dados, 40);
        // Not in the system's temporary folder: an unlocked folder there is
        // one a killed run left, and the next operation removes it.
        const QString antigo = pasta.filePath(QStringLiteral("zelmora-backup-antigo/zelmora-copia-0/Zelmora.sqlite"));
        QString erro;
        QDir().mkpath(QFileInfo(antigo).path());
        // copiarSQLite writes a standalone copy under a path shaped like an operation's temporary
        // folder, and that path is what the archive stores.
        QVERIFY2(CopiaBanco::copiarSQLite(banco, antigo, &erro), qPrintable(erro));
        const QString arquivo = pasta.filePath(QStringLiteral("Antigo.txk"));
        {
            TtxBackup motor;
            definirArquivo(motor, arquivo);
            // Archived with the bare engine, so the stored name is the temporary-looking path, not
            // the live database's.
            QVERIFY(motor.Backup({antigo}));
        }
        // Row 500 is added after the archive was made, so the live database now differs from it:
        // 41 rows, max 500.
        QVERIFY(gravarLinha(banco, QStringLiteral("depois"), 500));
        OperacaoBackup restauracao;
        restauracao.definirBanco(local(banco));
        definirArquivo(restauracao.motor(), arquivo);
        QVERIFY(restauracao.ContemBanco());
        // Destinos() maps the temporary-looking stored name back to the live database path.
        QCOMPARE(restauracao.Destinos(), QStringList{QDir::cleanPath(banco)});
        QVERIFY2(restauracao.Restore(), qPrintable(restauracao.erro()));
        QVERIFY(restauracao.bancoSubstituido());
        QCOMPARE(contar(banco), qMakePair(40, 40));
        // The safety copy keeps the pre-restore state (40 rows plus row 500), and group and others
        // cannot read it.
        QCOMPARE(contar(restauracao.copiaSeguranca()), qMakePair(41, 500));
        QCOMPARE(QFile::permissions(restauracao.copiaSeguranca()) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        // The temporary-looking folder still holds only its own file: the restore wrote nothing
        // there.
        QVERIFY(QDir(QFileInfo(antigo).path()).entryList(QDir::Files) == QStringList{QStringLiteral("Zelmora.sqlite")});
    }

    // Temporary folders of operations killed before their end go at the next
    // operation, however early the kill came; folders a running operation
    // holds stay, the previous version's (a locked mark inside) included.
    void pastasTemporariasAbandonadas()
    {
        QTemporaryDir sistema;
        // TMPDIR is saved and pointed at a private folder, so the cleanup only sees folders this
        // test made; Qt's temporary path on Unix follows TMPDIR.
        const QByteArray anterior = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(sistema.path()));
        // Makes a folder under the fake TMPDIR with one file inside, so a removal has to take the
        // contents too.
        const auto pasta = [&](const char *nome) {
            const QString p = sistema.filePath(QString::fromLatin1(nome));
            QDir().mkpath(p);
            QFile f(p + QStringLiteral("/dados"));
            f.open(QIODevice::WriteOnly);
            f.write("x");
            return p;
        };
        // Opens a path and takes a non-blocking exclusive flock on it. The lock lasts while the
        // descriptor stays open, and O_CLOEXEC keeps the descriptor out of exec'd children.
        const auto travar = [](const QString &caminho, int flags) {
            const int fd = ::open(QFile::encodeName(caminho).constData(), flags | O_CLOEXEC);
            if (fd >= 0)
                ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        };
        // Six folders: two unlocked ones with operation-like names, one whose directory is locked,
        // one with a locked .em-uso mark, one with an unlocked mark, and one whose name matches
        // none of the operation prefixes.
        const QString morta = pasta("zelmora-backup-morta1");
        const QString recemCriada = pasta("zelmora-restauracao-semtrava");
        const QString emUso = pasta("zelmora-verifica-emuso");
        const QString antigaEmUso = pasta("zelmora-backup-antiga");
        const QString antigaMorta = pasta("zelmora-restauracao-antiga");
        const QString alheia = pasta("zelmora-outra-coisa");
        QFile(antigaEmUso + QStringLiteral("/.em-uso")).open(QIODevice::WriteOnly);
        QFile(antigaMorta + QStringLiteral("/.em-uso")).open(QIODevice::WriteOnly);
        const int travaPasta = travar(emUso, O_RDONLY | O_DIRECTORY);
        const int travaMarca = travar(antigaEmUso + QStringLiteral("/.em-uso"), O_RDWR);
        // Both locks must be held, or the checks below would pass for the wrong reason.
        QVERIFY(travaPasta >= 0 && travaMarca >= 0);

        // First pass: the three unlocked operation folders go, while the two locked ones and the
        // unrelated one stay.
        OperacaoBackup::LimparTemporarias();
        QVERIFY(!QFileInfo::exists(morta));
        QVERIFY(!QFileInfo::exists(recemCriada)); // no grace for a folder just made: nothing holds it
        QVERIFY(!QFileInfo::exists(antigaMorta));
        QVERIFY(QFileInfo::exists(emUso + QStringLiteral("/dados")));
        QVERIFY(QFileInfo::exists(antigaEmUso + QStringLiteral("/dados")));
        QVERIFY(QFileInfo::exists(alheia + QStringLiteral("/dados")));
        ::close(travaPasta);
        ::close(travaMarca);
        // Closing the descriptors released both flocks, so the second pass removes those two
        // folders as well; the unrelated one is still left.
        OperacaoBackup::LimparTemporarias();
        QVERIFY(!QFileInfo::exists(emUso));
        QVERIFY(!QFileInfo::exists(antigaEmUso));
        QVERIFY(QFileInfo::exists(alheia));
        // isNull() tells an unset variable apart from one set to an empty value.
        if (anterior.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", anterior);
    }

    // The default destination is made (mode 0700) when missing; any other
    // missing folder is still the archive's error.
    void destinoPadraoAusente()
    {
        QTemporaryDir pasta;
        const QString banco = criarBanco(pasta.filePath(QStringLiteral("dados")), 3);
        const QString padrao = pasta.filePath(QStringLiteral("programa/Backup"));
        OperacaoBackup operacao;
        operacao.definirDestinoPadrao(padrao + QLatin1Char('/'));
        operacao.motor().setArchivePath(padrao + QLatin1Char('/'));
        operacao.motor().setArchiveName(QStringLiteral("Zelmora.txk"));
        // programa/Backup does not exist yet; Backup() makes it because it is the default
        // destination.
        QVERIFY2(operacao.Backup({banco}), qPrintable(operacao.erro()));
        QVERIFY(QFile::exists(padrao + QStringLiteral("/Zelmora.txk")));
        // The current user owns the new folder, so the Owner and User flags name the same bits:
        // mode 0700, nothing for group or others.
        QCOMPARE(QFile::permissions(padrao), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

        // A different missing folder is not created, and the backup fails with the
        // archive-creation error.
        operacao.motor().setArchivePath(pasta.filePath(QStringLiteral("outra/")));
        QVERIFY(!operacao.Backup({banco}));
        QVERIFY2(operacao.erro().startsWith(QStringLiteral("Erro ao criar o arquivo")), qPrintable(operacao.erro()));
    }

    // A restore that writes a new database checks it before it is done, and
    // the file is its owner's only; verify checks the databases inside too.
    void bancoNovoVerificado()
    {
        QTemporaryDir pasta;
        const QString banco = criarBanco(pasta.filePath(QStringLiteral("dados")), 12);
        const QString arquivo = pasta.filePath(QStringLiteral("Z.txk"));
        {
            OperacaoBackup operacao;
            definirArquivo(operacao.motor(), arquivo);
            QVERIFY(operacao.Backup({banco}));
        }
        OperacaoBackup restauracao;
        definirArquivo(restauracao.motor(), arquivo);
        // rpAbsolute with the target folder 'novo', which does not exist yet, so the first restore
        // writes a new database.
        restauracao.motor().setRestorePath(TtxBackup::rpAbsolute);
        const QString novo = pasta.filePath(QStringLiteral("novo"));
        QVERIFY2(restauracao.Restore(novo), qPrintable(restauracao.erro()));
        QCOMPARE(contar(novo + QStringLiteral("/Zelmora.sqlite")), qMakePair(12, 12));
        QCOMPARE(QFile::permissions(novo + QStringLiteral("/Zelmora.sqlite")) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        // Restored again over the database now there: the safe replacement.
        QVERIFY(gravarLinha(novo + QStringLiteral("/Zelmora.sqlite"), QStringLiteral("mais"), 99));
        // The second restore into the same folder replaces an existing database. The 13-row file
        // with row 99 therefore goes to the safety copy first.
        QVERIFY2(restauracao.Restore(novo), qPrintable(restauracao.erro()));
        QCOMPARE(contar(novo + QStringLiteral("/Zelmora.sqlite")), qMakePair(12, 12));
        QCOMPARE(contar(restauracao.copiaSeguranca()), qMakePair(13, 99));
        // With no folder set through definirPastaSeguranca, the safety copy lands in a Seguranca
        // folder beside the restored database.
        QCOMPARE(QFileInfo(restauracao.copiaSeguranca()).path(), novo + QStringLiteral("/Seguranca"));
    }

    // An archive of older versions holding the live file and its WAL: both
    // are checked together before anything is replaced.
    void arquivoAntigoComWal()
    {
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        // Ten rows in the main file, from criarBanco's single commit.
        const QString banco = criarBanco(dados, 10);
        const QString arquivo = pasta.filePath(QStringLiteral("Antigo.txk"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wal"));
            db.setDatabaseName(banco);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // With no automatic checkpoint, rows 11 to 30 (each its own autocommit) stay in the
            // -wal file while this connection is open.
            q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
            for (int n = 11; n <= 30; ++n)
                q.exec(QStringLiteral("insert into T values (%1, 'wal %1')").arg(n));
            // The plain file copy of older versions.
            TtxBackup antigo;
            definirArquivo(antigo, arquivo);
            // The database, -wal and -shm are copied as plain files while the connection is open.
            // The main file alone has 10 rows; only together with the WAL do they make 30.
            QVERIFY(antigo.Backup({banco, banco + QStringLiteral("-wal"), banco + QStringLiteral("-shm")}));
            // The live database is emptied after the archive is made, so 30 rows after the restore
            // can only come from the archive.
            q.exec(QStringLiteral("delete from T"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("wal"));
        QCOMPARE(contar(banco).first, 0);
        OperacaoBackup restauracao;
        restauracao.definirBanco(local(banco));
        definirArquivo(restauracao.motor(), arquivo);
        QVERIFY2(restauracao.Restore(), qPrintable(restauracao.erro()));
        // 30 rows, max 30: the archived WAL's rows came back together with the main file.
        QCOMPARE(contar(banco), qMakePair(30, 30));
        QString erro;
        QVERIFY2(CopiaBanco::verificarSQLite(banco, &erro), qPrintable(erro));
    }

    // A damaged database in the archive changes nothing.
    void bancoDanificadoNaoSubstitui()
    {
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        const QString banco = criarBanco(dados, 5);
        // A copy of the 5-row database, placed elsewhere and then damaged, so the archive holds a
        // file under a different path than the live one.
        const QString falso = pasta.filePath(QStringLiteral("falso/Zelmora.sqlite"));
        QDir().mkpath(QFileInfo(falso).path());
        QFile::copy(banco, falso);
        {
            QFile f(falso);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // 4096 bytes are overwritten from the middle of the file. The size is unchanged, but
            // the pages there no longer hold their content.
            f.seek(f.size() / 2);
            f.write(QByteArray(4096, '\x5a'));
        }
        const QString arquivo = pasta.filePath(QStringLiteral("Ruim.txk"));
        TtxBackup motor;
        definirArquivo(motor, arquivo);
        // Archived with the bare engine, so the damaged file is stored as it is and the archive's
        // own blocks stay intact.
        QVERIFY(motor.Backup({falso}));
        OperacaoBackup restauracao;
        restauracao.definirBanco(local(banco));
        definirArquivo(restauracao.motor(), arquivo);
        restauracao.motor().setRestorePath(TtxBackup::rpAbsolute);
        // The archive counts as holding a database for the data folder, so the restore goes
        // through the database checks.
        QVERIFY(restauracao.ContemBanco(dados));
        // The restore fails on the check before replacing anything. It is an error, not a
        // cancellation, its text says nothing was changed, and the live database keeps its 5 rows.
        QVERIFY(!restauracao.Restore(dados));
        QVERIFY(!restauracao.cancelado());
        QVERIFY(restauracao.erro().contains(QLatin1String("nada foi alterado")));
        QCOMPARE(contar(banco), qMakePair(5, 5));
        // Its blocks are whole: only the integrity check of verify finds it.
        QVERIFY(!restauracao.Verificar());
        // Verificar() names the damaged database by its stored path, here falso.
        QVERIFY2(restauracao.erro().startsWith(QStringLiteral("O banco de dados %1 do backup está danificado").arg(falso)),
                 qPrintable(restauracao.erro()));
    }

    // An archive that cannot be created fails as an error. A backup cancelled from its first
    // progress report fails as a cancellation and leaves no archive behind.
    void falhaEInterrupcao()
    {
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        // 8 << 20 bytes is 8 MiB, so the folder holds a large non-database file next to the
        // 3000-row database.
        criarBanco(dados, 3000);
        QFile outro(QDir(dados).filePath(QStringLiteral("grande.bin")));
        QVERIFY(outro.open(QIODevice::WriteOnly));
        outro.write(QByteArray(8 << 20, 'a'));
        outro.close();

        OperacaoBackup falha;
        definirArquivo(falha.motor(), pasta.filePath(QStringLiteral("arquivo-comum")) + QStringLiteral("/x.txk"));
        // A regular file named arquivo-comum means the archive path arquivo-comum/x.txk has a file
        // where its folder should be, so the archive cannot be created.
        QFile(pasta.filePath(QStringLiteral("arquivo-comum"))).open(QIODevice::WriteOnly);
        QVERIFY(!falha.Backup({dados + QStringLiteral("/*")}));
        QVERIFY(!falha.cancelado());
        QVERIFY(!falha.erro().isEmpty());

        OperacaoBackup parada;
        const QString arquivo = pasta.filePath(QStringLiteral("Parado.txk"));
        definirArquivo(parada.motor(), arquivo);
        // DirectConnection runs Cancel() synchronously, inside the progress signal's emission,
        // before the engine goes on.
        connect(&parada.motor(), &TtxBackup::OnFileProgress, this,
                [&parada](const QString &, quint16, TtxBackup::TZOperation, bool &) { parada.Cancel(); },
                Qt::DirectConnection);
        QVERIFY(!parada.Backup({dados + QStringLiteral("/*")}));
        QVERIFY(parada.cancelado());
        // A cancelled backup removes the partial archive.
        QVERIFY(!QFile::exists(arquivo));
    }

    // A fresh archive passes Verificar(). Overwriting 64 bytes in its middle makes it fail with an
    // error text.
    void verificarArquivo()
    {
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        const QString banco = criarBanco(dados, 2000);
        const QString arquivo = pasta.filePath(QStringLiteral("Zelmora.txk"));
        OperacaoBackup operacao;
        definirArquivo(operacao.motor(), arquivo);
        QVERIFY(operacao.Backup({banco}));
        QCOMPARE(QFile::permissions(arquivo) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY2(operacao.Verificar(), qPrintable(operacao.erro()));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Overwrites data inside the archive without changing its size, so only a content
            // check can find the damage.
            f.seek(f.size() / 2);
            f.write(QByteArray(64, '\xff'));
        }
        QVERIFY(!operacao.Verificar());
        QVERIFY(!operacao.erro().isEmpty());
    }

    // Backup and restore on Firebird. The archive holds the database under its own name, a restore
    // is refused while another attachment exists, and it goes through once the program's own
    // connection closes around the replacement.
    void firebird()
    {
        // Skipped, with the reason shown, where no Firebird server is available to the tests.
        if (!BancoFirebirdTeste::disponivel())
            QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
        QTemporaryDir pasta;
        auto banco = std::make_unique<BancoTeste>(Motor::Firebird, QStringLiteral("copia_banco"));
        QVERIFY2(banco->preparar(), qPrintable(banco->erro()));
        const QString inserir =
            QStringLiteral("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, 'x', 'y')");
        // A1 exists at backup time; A2, added later, must be gone after the restore.
        banco->banco().executar(inserir, {QStringLiteral("A1")});
        const LocalBanco local{true, banco->arquivo(), BancoFirebirdTeste::host(), BancoFirebirdTeste::usuario(),
                               BancoFirebirdTeste::senha()};
        const QString arquivo = pasta.filePath(QStringLiteral("Zelmora.txk"));
        {
            OperacaoBackup operacao;
            operacao.definirBanco(local);
            definirArquivo(operacao.motor(), arquivo);
            // ListaPadrao over a folder that was never created gives just the database's
            // designation.
            const QStringList lista = OperacaoBackup::ListaPadrao(pasta.filePath(QStringLiteral("vazia")), local);
            QCOMPARE(lista, QStringList{local.designacao()});
            QVERIFY2(operacao.Backup(lista), qPrintable(operacao.erro()));
            // Under the database's own folder and name, never the temporary folder's.
            QCOMPARE(operacao.NomesArquivados(), QStringList{OperacaoBackup::NomeFbk(local)});
            QVERIFY(OperacaoBackup::NomeFbk(local).endsWith(QFileInfo(banco->arquivo()).completeBaseName() +
                                                            QStringLiteral(".fbk")));
        }
        banco->banco().executar(inserir, {QStringLiteral("A2")});

        OperacaoBackup restauracao;
        restauracao.definirBanco(local);
        restauracao.definirPastaSeguranca(pasta.filePath(QStringLiteral("seguranca")));
        definirArquivo(restauracao.motor(), arquivo);
        QVERIFY(restauracao.ContemBanco());
        // Another station attached: refused, nothing changed.
        QVERIFY(!restauracao.Restore());
        // Refused because BancoTeste's connection is still attached: the error mentions other
        // stations and both rows remain.
        QVERIFY2(restauracao.erro().contains(QStringLiteral("outras estações")), qPrintable(restauracao.erro()));
        QCOMPARE(banco->banco().valor(QStringLiteral("select count(*) from APLICATI")).toInt(), 2);

        // The program's own connection closes for the replacement and reopens after.
        const QString conexao = banco->conexao();
        // The handlers close the test's connection just before the file is replaced and reopen it
        // right after, so the next query works with the same Banco.
        connect(&restauracao, &OperacaoBackup::antesSubstituirBanco, this,
                [conexao] { QSqlDatabase::database(conexao, false).close(); });
        connect(&restauracao, &OperacaoBackup::depoisSubstituirBanco, this,
                [conexao] { QSqlDatabase::database(conexao, false).open(); });
        QVERIFY2(restauracao.Restore(), qPrintable(restauracao.erro()));
        // One row, A1: the content as it was at backup time.
        QCOMPARE(banco->banco().valor(QStringLiteral("select count(*) from APLICATI")).toInt(), 1);
        QVERIFY(QFileInfo(restauracao.copiaSeguranca()).size() > 0);
    }
};

// One executable plays every role. A known flag with the exact argument count runs a child role
// and exits with its result; anything else runs the test cases.
int main(int argc, char *argv[])
{
    if (argc == 5 && std::strcmp(argv[1], "--estacao-backup") == 0) {
        // Each role builds a QCoreApplication first, since Qt's SQL drivers need an application
        // object.
        QCoreApplication app(argc, argv);
        return estacaoComBackup(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                QString::fromLocal8Bit(argv[4]));
    }
    if (argc == 4 && std::strcmp(argv[1], "--gravar") == 0) {
        QCoreApplication app(argc, argv);
        // Exit code 0 when the row was inserted, 1 otherwise. The insert uses a connection name of
        // its own.
        return gravarLinha(QString::fromLocal8Bit(argv[2]), QStringLiteral("gravacao"), std::atoi(argv[3])) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--contar") == 0) {
        QCoreApplication app(argc, argv);
        const auto [linhas, maior] = contar(QString::fromLocal8Bit(argv[2]));
        // Printed as 'count max' on one line, the form the test compares with '3 3'.
        std::printf("%d %d\n", linhas, maior);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--escritor") == 0) {
        QCoreApplication app(argc, argv);
        return escritor(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TesteCopiaBanco teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_copia_banco.moc"
