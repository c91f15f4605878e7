// Checks, on the Firebird server the tests use, the engine behaviour the data
// layer relies on: bound values round-trip (accents, quotes, doubles, dates,
// nulls), VARCHAR counts characters, UPPER folds accented letters, errors
// carry the expected native codes, and an error fails only its statement.
#include "BancoFirebirdTeste.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QVariant>

namespace {

// Name of the one connection that every test function shares; banco() looks it up each time
// instead of keeping a handle in the class.
const QString kConexao = QStringLiteral("tst_firebird_basico");

// Tables named in lower case without quotes: Firebird stores them upper case.
const QString kCriarAmostra = QStringLiteral("CREATE TABLE amostra ("
                                             " codigo INTEGER NOT NULL PRIMARY KEY,"
                                             " descricao VARCHAR(10) CHECK (descricao IS NOT NULL),"
                                             " valor DOUBLE PRECISION,"
                                             " inicio DATE)");
// The detail row references amostra, so init() has to empty detalhe before amostra, and the -530
// test has a parent to miss.
const QString kCriarDetalhe = QStringLiteral("CREATE TABLE detalhe ("
                                             " codigo INTEGER NOT NULL PRIMARY KEY,"
                                             " amostra INTEGER NOT NULL REFERENCES amostra (codigo))");
// Four positional placeholders in the order codigo, descricao, valor, inicio; every value list
// passed to codigoDaFalha follows that order.
const QString kInserirAmostra =
    QStringLiteral("INSERT INTO amostra (codigo, descricao, valor, inicio) VALUES (?, ?, ?, ?)");

// Typed nulls: a QVariant built from a metatype alone is null but keeps its type, so the bound
// parameter is a null of that type rather than an invalid variant.
QVariant nuloTexto()
{
    return QVariant(QMetaType::fromType<QString>());
}
QVariant nuloDouble()
{
    return QVariant(QMetaType::fromType<double>());
}
QVariant nuloData()
{
    return QVariant(QMetaType::fromType<QDate>());
}

} // namespace

class TesteFirebirdBasico : public QObject
{
    Q_OBJECT

private:
    // QSqlDatabase::database opens the named connection if it is closed, so this needs only
    // initTestCase to have added it.
    QSqlDatabase banco() const { return QSqlDatabase::database(kConexao); }

    // Runs a statement with bound values; on failure *erro gets the engine's error.
    bool executar(const QString &sql, const QVariantList &valores, QSqlError *erro = nullptr)
    {
        QSqlQuery q(banco());
        // A statement that does not prepare returns before any value is bound, with the prepare
        // error in *erro.
        if (!q.prepare(sql)) {
            if (erro)
                *erro = q.lastError();
            return false;
        }
        for (const QVariant &v : valores)
            q.addBindValue(v);
        // The error is read after exec whether it succeeded or not, so on success *erro holds an
        // empty error and codigoDaFalha can tell the two cases apart by the result alone.
        const bool ok = q.exec();
        if (erro)
            *erro = q.lastError();
        return ok;
    }

    // QVERIFY2 inside a helper returns only from the helper: the failure is recorded and the
    // calling test function goes on with its next line.
    void inserirComSucesso(int codigo, const QVariant &descricao, const QVariant &valor, const QVariant &inicio)
    {
        QSqlError erro;
        QVERIFY2(executar(kInserirAmostra, {codigo, descricao, valor, inicio}, &erro), qPrintable(erro.text()));
    }

    // Inserts a row that must fail and returns the engine's native code.
    QString codigoDaFalha(const QVariantList &valores)
    {
        // An insert that unexpectedly succeeds yields "<sem erro>", which no expected code equals,
        // so the QCOMPARE in the caller reports it.
        QSqlError erro;
        if (executar(kInserirAmostra, valores, &erro))
            return QStringLiteral("<sem erro>");
        return erro.nativeErrorCode();
    }

    // Returns -1 with a warning when the statement fails or gives no row; counts are never
    // negative, so -1 always shows up as a mismatch.
    qlonglong contar(const QString &sql, const QVariantList &valores = {})
    {
        QSqlQuery q(banco());
        q.prepare(sql);
        for (const QVariant &v : valores)
            q.addBindValue(v);
        if (!q.exec() || !q.next()) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return -1;
        }
        return q.value(0).toLongLong();
    }

private slots:
    // Skips the whole program when the server is not available; otherwise creates one database
    // named after the test, opens it under kConexao and creates both tables once, leaving init()
    // to empty them before each test.
    void initTestCase()
    {
        if (!BancoFirebirdTeste::disponivel())
            QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
        QString erro;
        const QString caminho = BancoFirebirdTeste::criar(QStringLiteral("tst_firebird_basico"), &erro);
        QVERIFY2(!caminho.isEmpty(), qPrintable(erro));
        QSqlDatabase db = BancoFirebirdTeste::abrir(caminho, kConexao, &erro);
        QVERIFY2(db.isOpen(), qPrintable(erro));
        QSqlQuery q(db);
        QVERIFY2(q.exec(kCriarAmostra), qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(kCriarDetalhe), qPrintable(q.lastError().text()));
    }

    void init()
    {
        QSqlQuery q(banco());
        // Children first: deleting amostra while detalhe still references it would fail.
        QVERIFY2(q.exec(QStringLiteral("DELETE FROM detalhe")), qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("DELETE FROM amostra")), qPrintable(q.lastError().text()));
    }

    void cleanupTestCase()
    {
        // The connection object must be gone before the name is removed.
        {
            // The false argument fetches the handle without opening it again just to close it.
            QSqlDatabase db = QSqlDatabase::database(kConexao, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConexao);
    }

    // Checks that the database was created in UTF8 and belongs to the test user; the system-table
    // columns are fixed-width and space-padded, hence TRIM, and CURRENT_USER is trimmed on the Qt
    // side instead.
    void bancoCriadoEmUtf8PeloUsuarioDoTeste()
    {
        QSqlQuery q(banco());
        QVERIFY2(q.exec(QStringLiteral("SELECT TRIM(d.RDB$CHARACTER_SET_NAME), TRIM(m.MON$OWNER), CURRENT_USER"
                                       " FROM RDB$DATABASE d CROSS JOIN MON$DATABASE m")),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("UTF8"));
        QCOMPARE(q.value(1).toString(), BancoFirebirdTeste::usuario().toUpper());
        QCOMPARE(q.value(2).toString().trimmed(), BancoFirebirdTeste::usuario().toUpper());
    }

    // Each row stresses one conversion: "Construção" fills exactly the 10 letters of the column,
    // 1e15 + 0.5 needs a fractional bit at that magnitude, the empty string must stay non-null,
    // and the last row binds typed nulls for number and date.
    void valoresVinculadosVoltamIguais_data()
    {
        QTest::addColumn<QVariant>("descricao");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QVariant>("inicio");
        QTest::newRow("maiúsculas acentuadas") << QVariant(QStringLiteral("MÉDIA")) << QVariant(12.34)
                                               << QVariant(QDate(2024, 2, 29));
        QTest::newRow("cedilha e til ocupando as 10 letras da coluna")
            << QVariant(QStringLiteral("Construção")) << QVariant(-0.1) << QVariant(QDate(1899, 12, 30));
        QTest::newRow("aspas duplas") << QVariant(QStringLiteral("Diz \"oi\"")) << QVariant(1e15 + 0.5)
                                      << QVariant(QDate(2099, 12, 31));
        QTest::newRow("apóstrofo") << QVariant(QStringLiteral("d'água")) << QVariant(0.0)
                                   << QVariant(QDate(2000, 1, 1));
        QTest::newRow("texto vazio não é nulo") << QVariant(QString(QLatin1String(""))) << QVariant(3.0)
                                                << QVariant(QDate(2024, 1, 31));
        QTest::newRow("número e data nulos") << QVariant(QStringLiteral("x")) << nuloDouble() << nuloData();
    }

    void valoresVinculadosVoltamIguais()
    {
        QFETCH(QVariant, descricao);
        QFETCH(QVariant, valor);
        QFETCH(QVariant, inicio);
        // Code 1 is always free here because init() has emptied the table.
        inserirComSucesso(1, descricao, valor, inicio);

        QSqlQuery q(banco());
        QVERIFY(q.prepare(QStringLiteral("SELECT descricao, valor, inicio FROM amostra WHERE codigo = ?")));
        q.addBindValue(1);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        // Unquoted names come back upper case.
        QCOMPARE(q.record().fieldName(0), QStringLiteral("DESCRICAO"));
        // DESCRICAO is never null in the data, so this also proves that the empty-string row came
        // back as an empty string and not as NULL.
        QCOMPARE(q.value(QStringLiteral("DESCRICAO")).isNull(), false);
        QCOMPARE(q.value(QStringLiteral("DESCRICAO")).toString(), descricao.toString());
        // Null-ness is compared first; the value is compared only for a non-null binding, since a
        // null reads back as 0 or an invalid date.
        QCOMPARE(q.value(QStringLiteral("VALOR")).isNull(), valor.isNull());
        if (!valor.isNull())
            QCOMPARE(q.value(QStringLiteral("VALOR")).toDouble(), valor.toDouble());
        QCOMPARE(q.value(QStringLiteral("INICIO")).isNull(), inicio.isNull());
        if (!inicio.isNull())
            QCOMPARE(q.value(QStringLiteral("INICIO")).toDate(), inicio.toDate());
    }

    void varcharContaLetrasNaoBytes()
    {
        // 11 letters into VARCHAR(10): string truncation, SQLCODE -802.
        QCOMPARE(codigoDaFalha({1, QStringLiteral("Construções"), 1.0, QDate(2024, 1, 1)}), QStringLiteral("-802"));
        // 10 letters with 13 bytes in UTF-8 fit.
        inserirComSucesso(2, QStringLiteral("ÇÃÕÉÍÓÚçãõ"), 1.0, QDate(2024, 1, 1));
    }

    // The count of 1 after the rejected insert shows that the first row survived and the duplicate
    // left nothing behind.
    void chaveDuplicadaDaMenos803()
    {
        inserirComSucesso(7, QStringLiteral("primeiro"), 1.0, QDate(2024, 1, 1));
        QCOMPARE(codigoDaFalha({7, QStringLiteral("segundo"), 2.0, QDate(2024, 1, 2)}), QStringLiteral("-803"));
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM amostra")), 1);
    }

    // A NULL into a column guarded only by CHECK (descricao IS NOT NULL) fails as a check
    // violation (-297), not as a NOT NULL violation, and no row is written.
    void nuloEmColunaComCheckDaMenos297()
    {
        QCOMPARE(codigoDaFalha({1, nuloTexto(), 1.0, QDate(2024, 1, 1)}), QStringLiteral("-297"));
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM amostra")), 0);
    }

    // Parent 99 cannot exist, since init() emptied amostra.
    void chaveEstrangeiraSemPaiDaMenos530()
    {
        QSqlError erro;
        QVERIFY(!executar(QStringLiteral("INSERT INTO detalhe (codigo, amostra) VALUES (?, ?)"), {1, 99}, &erro));
        QCOMPARE(erro.nativeErrorCode(), QStringLiteral("-530"));
    }

    // 'média' matches 'MÉDIA' only if UPPER folds É, and 'construç%' matches 'Construção' only if
    // UPPER folds ç on both sides of LIKE.
    void upperDobraLetrasAcentuadas()
    {
        inserirComSucesso(1, QStringLiteral("MÉDIA"), 1.0, QDate(2024, 1, 1));
        inserirComSucesso(2, QStringLiteral("Construção"), 1.0, QDate(2024, 1, 1));
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM amostra WHERE UPPER(descricao) = UPPER(?)"),
                        {QStringLiteral("média")}),
                 1);
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM amostra WHERE UPPER(descricao) LIKE UPPER(?)"),
                        {QStringLiteral("construç%")}),
                 1);
    }

    // Inside one explicit transaction, the failed duplicate does not end the transaction: row 2
    // still goes in and the commit succeeds, so both codes 1 and 2 are counted.
    void erroFalhaSoOComandoDentroDaTransacao()
    {
        QVERIFY(banco().transaction());
        inserirComSucesso(1, QStringLiteral("antes"), 1.0, QDate(2024, 1, 1));
        QCOMPARE(codigoDaFalha({1, QStringLiteral("repetido"), 1.0, QDate(2024, 1, 1)}), QStringLiteral("-803"));
        inserirComSucesso(2, QStringLiteral("depois"), 2.0, QDate(2024, 1, 2));
        QVERIFY2(banco().commit(), qPrintable(banco().lastError().text()));
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM amostra WHERE codigo IN (1, 2)")), 2);
    }

    // The rollback must discard the insert made in the transaction, leaving the emptied table at 0
    // rows.
    void desfazerTransacaoDescartaTudo()
    {
        QVERIFY(banco().transaction());
        inserirComSucesso(1, QStringLiteral("desfeito"), 1.0, QDate(2024, 1, 1));
        QVERIFY(banco().rollback());
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM amostra")), 0);
    }

    // Both sums are exact in binary (1.25 + 2.5 = 3.75; 1 + 2 = 3), so the exact QCOMPARE on the
    // double is sound.
    void agregadosLidosComoNumeros()
    {
        inserirComSucesso(1, QStringLiteral("a"), 1.25, QDate(2024, 1, 1));
        inserirComSucesso(2, QStringLiteral("b"), 2.5, QDate(2024, 1, 1));
        QSqlQuery q(banco());
        QVERIFY2(q.exec(QStringLiteral("SELECT COUNT(*), SUM(codigo), SUM(valor) FROM amostra")),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 2);
        QCOMPARE(q.value(1).toLongLong(), 3);
        QCOMPARE(q.value(2).toDouble(), 3.75);
    }

    // Creating a database under a name already in use must hand back the same path with an empty
    // database: the first pass creates AMOSTRA, the second sees no tables.
    void criarDeNovoEntregaBancoVazio()
    {
        const QString nome = QStringLiteral("tst_firebird_basico_recriado");
        const QString conexao = QStringLiteral("tst_firebird_basico_recriado");
        QString erro;
        const QString caminho = BancoFirebirdTeste::criar(nome, &erro);
        QVERIFY2(!caminho.isEmpty(), qPrintable(erro));
        {
            QSqlDatabase db = BancoFirebirdTeste::abrir(caminho, conexao, &erro);
            QVERIFY2(db.isOpen(), qPrintable(erro));
            QSqlQuery q(db);
            QVERIFY2(q.exec(kCriarAmostra), qPrintable(q.lastError().text()));
            // The unquoted table name is listed in upper case.
            QVERIFY(db.tables().contains(QStringLiteral("AMOSTRA")));
            // The query is finished and the connection closed inside the scope, so no object still
            // uses the connection name when removeDatabase runs.
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(conexao);

        // The second criar must return the same path and report no error.
        QCOMPARE(BancoFirebirdTeste::criar(nome, &erro), caminho);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        {
            QSqlDatabase db = BancoFirebirdTeste::abrir(caminho, conexao, &erro);
            QVERIFY2(db.isOpen(), qPrintable(erro));
            // tables() lists only user tables by default, so an empty list means the earlier
            // AMOSTRA is gone.
            QCOMPARE(db.tables(), QStringList());
            db.close();
        }
        QSqlDatabase::removeDatabase(conexao);
    }

    // A name holding "../" is refused with an empty path and a reason in erro.
    void nomeComBarraRecusado()
    {
        QString erro;
        QCOMPARE(BancoFirebirdTeste::criar(QStringLiteral("../fora"), &erro), QString());
        QVERIFY(!erro.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TesteFirebirdBasico)
#include "tst_firebird_basico.moc"
