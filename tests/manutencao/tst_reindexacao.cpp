// Reindexing and restoring keys table by table on both engines: the exact
// log lines, idempotent restores, no rows lost, busy tables skipped.
#include "BancoFirebirdTeste.h"
#include "BancoTeste.h"
#include "data/Esquema.h"
#include "tools/Reindexacao.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

class TesteReindexacao : public QObject
{
    Q_OBJECT

private:
    // Reads the firebird column of the current data row, so it only works in tests whose _data
    // function calls motores. It returns null when Firebird is not available or the database
    // cannot be prepared, and logs the error in the second case. Each test passes its own database
    // name.
    std::unique_ptr<BancoTeste> banco(const char *nome)
    {
        QFETCH(bool, firebird);
        if (firebird && !BancoFirebirdTeste::disponivel())
            return nullptr;
        auto b = std::make_unique<BancoTeste>(firebird ? Motor::Firebird : Motor::SQLite, QString::fromLatin1(nome));
        if (!b->preparar()) {
            qWarning() << b->erro();
            return nullptr;
        }
        return b;
    }

    // Gives every data-driven test in the class one row per engine.
    static void motores()
    {
        QTest::addColumn<bool>("firebird");
        QTest::newRow("sqlite") << false;
        QTest::newRow("firebird") << true;
    }

    // Runs one of the two commands over the given tables and returns every line it passed to the
    // log callback, in order.
    static QStringList executar(Reindexacao &r, bool restaurar, const QStringList &tabelas)
    {
        QStringList log;
        const auto registrar = [&log](const QString &linha) { log << linha; };
        if (restaurar)
            r.Restaurar(tabelas, registrar);
        else
            r.Indexar(tabelas, registrar);
        return log;
    }

    // Looks the index up in each engine's own catalog: sqlite_master for SQLite, RDB$INDICES for
    // Firebird.
    static bool existeIndice(Banco &b, const QString &nome)
    {
        return b.motor() == Motor::SQLite
                   ? b.existeLinha(QStringLiteral("select 1 from sqlite_master where name = ?"), {nome})
                   : b.existeLinha(QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME = ?"), {nome});
    }

private slots:
    void indexarTodas_data() { motores(); }
    // Tabelas must list one entry per schema table, named as .db files. The expected log is a
    // start line ending in CRLF, then one success line per table in the order Tabelas gives, then
    // an end line starting with CRLF.
    void indexarTodas()
    {
        auto b = banco("reindexacao_indexar");
        if (!b)
            QSKIP("Firebird indisponível");
        Reindexacao r(b->banco());
        const QStringList tabelas = r.Tabelas();
        QCOMPARE(tabelas.size(), qsizetype(Esquema::tabelas().size()));
        QVERIFY(tabelas.contains(QStringLiteral("Aplicati.db")));
        QVERIFY(tabelas.contains(QStringLiteral("Pontos_D.db")));
        QStringList esperado{QStringLiteral("Indexação iniciada...\r\n")};
        for (const QString &t : tabelas)
            esperado << QStringLiteral("Tabela %1 indexada com sucesso...").arg(t);
        esperado << QStringLiteral("\r\nIndexação concluída...");
        QCOMPARE(executar(r, false, tabelas), esperado);
    }

    void restaurarIdempotente_data() { motores(); }
    // One index is dropped on both engines, and on Firebird the descending key as well, so the
    // first restore has real work to do. The row inserted first must survive both runs.
    void restaurarIdempotente()
    {
        auto b = banco("reindexacao_restaurar");
        if (!b)
            QSKIP("Firebird indisponível");
        Reindexacao r(b->banco());
        b->banco().executar(QStringLiteral("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) "
                                           "values ('A1', 'Um', 'Ana')"));
        b->banco().executar(QStringLiteral("DROP INDEX APLICATI_IDX_NO_USUARIO"));
        const bool firebird = b->banco().motor() == Motor::Firebird;
        // Firebird's descending key of a function table; SQLite has no use for it.
        QCOMPARE(existeIndice(b->banco(), QStringLiteral("FUN_TT_M_IDX_CHAVE_DESC")), firebird);
        if (firebird)
            b->banco().executar(QStringLiteral("DROP INDEX FUN_TT_M_IDX_CHAVE_DESC"));
        const QStringList tabelas = r.Tabelas();
        QStringList esperado{QStringLiteral("Restauração iniciada...\r\n")};
        for (const QString &t : tabelas) {
            // The planning tables are created with their keys by the structure check.
            if (t == QLatin1String("Fase.db") || t == QLatin1String("Fase_Prj.db") || t == QLatin1String("Custo.db"))
                continue;
            esperado << QStringLiteral("Tabela %1 restaurada com sucesso...").arg(t);
        }
        esperado << QStringLiteral("\r\nRestauração concluída...");
        QCOMPARE(executar(r, true, tabelas), esperado);
        // After the restore both dropped indexes exist again; the descending one exists only on
        // Firebird.
        QVERIFY(existeIndice(b->banco(), QStringLiteral("APLICATI_IDX_NO_USUARIO")));
        QCOMPARE(existeIndice(b->banco(), QStringLiteral("FUN_TT_M_IDX_CHAVE_DESC")), firebird);
        // Everything is there now: a second run changes nothing and says the same.
        QCOMPARE(executar(r, true, tabelas), esperado);
        QCOMPARE(b->banco().valor(QStringLiteral("select count(*) from APLICATI")).toInt(), 1);

        QString linha;
        // Table names are matched in any case and reported in the spelling Tabelas uses. A
        // planning table returns false and leaves the line empty, which is why those tables never
        // appear in the log.
        QVERIFY(r.RestaurarTabela(QStringLiteral("SEQUENCI.DB"), linha));
        QCOMPARE(linha, QStringLiteral("Tabela Sequenci.db restaurada com sucesso..."));
        QVERIFY(!r.RestaurarTabela(QStringLiteral("Fase.db"), linha));
        QVERIFY(linha.isEmpty());
    }

    // A table that lost its primary key gets it back; duplicate keys make
    // the table fail without losing a row.
    void chavePrimaria_data() { motores(); }
    // LOGON is recreated without keys and filled with two rows that share COMPUTER_NAME. The
    // restore must then fail with the failure line and keep both rows. Once the rows differ, the
    // restore succeeds. The refused insert shares only COMPUTER_NAME with an existing row, so the
    // restored key rejects duplicates on that column.
    void chavePrimaria()
    {
        auto b = banco("reindexacao_chave");
        if (!b)
            QSKIP("Firebird indisponível");
        Banco &db = b->banco();
        db.executar(QStringLiteral("DROP TABLE LOGON"));
        db.executar(QStringLiteral("CREATE TABLE LOGON (COMPUTER_NAME VARCHAR(50), USER_NAME VARCHAR(50), "
                                   "CONNECTION VARCHAR(19), NO_USUARIO VARCHAR(50))"));
        const QString inserir = QStringLiteral("insert into LOGON (COMPUTER_NAME, USER_NAME) values (?, ?)");
        db.executar(inserir, {QStringLiteral("estacao1"), QStringLiteral("ana")});
        db.executar(inserir, {QStringLiteral("estacao1"), QStringLiteral("bia")});
        Reindexacao r(db);
        QString linha;
        QVERIFY(!r.RestaurarTabela(QStringLiteral("Logon.db"), linha));
        QCOMPARE(linha, QStringLiteral("Não foi possível restaurar a tabela Logon.db..."));
        QCOMPARE(db.valor(QStringLiteral("select count(*) from LOGON")).toInt(), 2);

        // Making the COMPUTER_NAME values distinct lets the same restore succeed; the table name
        // is given here in yet another case.
        db.executar(QStringLiteral("update LOGON set COMPUTER_NAME = 'estacao2' where USER_NAME = 'bia'"));
        QVERIFY2(r.RestaurarTabela(QStringLiteral("LOGON.DB"), linha), qPrintable(r.ultimoErro()));
        QCOMPARE(linha, QStringLiteral("Tabela Logon.db restaurada com sucesso..."));
        QCOMPARE(db.valor(QStringLiteral("select count(*) from LOGON")).toInt(), 2);
        bool recusou = false;
        // executar reports a failed statement by throwing ErroBanco.
        try {
            db.executar(inserir, {QStringLiteral("estacao2"), QStringLiteral("caio")});
        } catch (const ErroBanco &) {
            recusou = true;
        }
        QVERIFY2(recusou, "a chave primária restaurada recusa a duplicata");
    }

    // Another station writing: the table fails after a short wait and the
    // command goes on.
    void tabelaOcupada_data() { motores(); }
    // A second connection inserts into APLICATI inside a transaction it leaves open, which keeps
    // the table busy. With the wait set by definirEspera, reindexing APLICATI and then Projeto.db
    // must each fail and return within the time bounds.
    void tabelaOcupada()
    {
        auto b = banco("reindexacao_ocupada");
        if (!b)
            QSKIP("Firebird indisponível");
        QSqlDatabase outra = b->outraConexao(QStringLiteral("estacao_ocupada"));
        QVERIFY(outra.isOpen());
        QVERIFY(outra.transaction());
        QSqlQuery q(outra);
        QVERIFY2(q.exec(QStringLiteral("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values "
                                       "('B1', 'Dois', 'Bia')")),
                 qPrintable(q.lastError().text()));
        Reindexacao r(b->banco());
        r.definirEspera(200);
        QElapsedTimer relogio;
        relogio.start();
        QString linha;
        QVERIFY(!r.ReindexarTabela(QStringLiteral("Aplicati.db"), linha));
        QCOMPARE(linha, QStringLiteral("Não foi possível indexar a tabela Aplicati.db..."));
        // Both bounds count from the same start, so the Projeto.db bound includes the time already
        // spent on APLICATI.
        QVERIFY(relogio.elapsed() < 8000);
        QVERIFY(!r.ReindexarTabela(QStringLiteral("Projeto.db"), linha));
        QVERIFY(relogio.elapsed() < 15000);
        // Ending the other transaction releases the table, and the same reindex then succeeds.
        q.finish();
        outra.rollback();
        outra.close();
        QVERIFY(r.ReindexarTabela(QStringLiteral("Aplicati.db"), linha));
        QCOMPARE(linha, QStringLiteral("Tabela Aplicati.db indexada com sucesso..."));
    }
};

QTEST_GUILESS_MAIN(TesteReindexacao)
#include "tst_reindexacao.moc"
