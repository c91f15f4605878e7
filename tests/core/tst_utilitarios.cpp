/*
 * Tests helpers that build SQL text and handle files. ValorSQL writes a value as a dot-decimal
 * literal cut, not rounded, to the given places, with null or unreadable values written as zero.
 * For doubles, ValorCortado must agree with it. DataSQL writes a quoted month/day/year timestamp
 * or null, Arredondar rounds half up, and IncluirBarra trims a path and ensures a trailing
 * separator. ListarArquivos and ExcluirArquivos run against a temporary directory.
 */
#include "core/Utilitarios.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestUtilitarios : public QObject
{
    Q_OBJECT
private slots:
    void valorSQL_data();
    void valorSQL();
    void dataSQL_data();
    void dataSQL();
    void arredondar_data();
    void arredondar();
    void incluirBarra_data();
    void incluirBarra();
    void listarEExcluirArquivos();
};

void TestUtilitarios::valorSQL_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<QString>("sql");
    // Places are cut: 12.345 gives 12.34, never 12.35.
    QTest::newRow("corta sem arredondar: 12.345 -> 12.34") << QVariant(12.345) << 2 << "12.34";
    QTest::newRow("completa com zeros: 12 -> 12.00") << QVariant(12) << 2 << "12.00";
    QTest::newRow("uma casa: 0.5 -> 0.50") << QVariant(0.5) << 2 << "0.50";
    // The sum is cut from its shortest decimal form, so a binary result that falls just under 1.07
    // still gives 1.07 rather than 1.06.
    QTest::newRow("forma geral evita 1.07 -> 1.06") << QVariant(0.01 * 42 + 0.65) << 2 << "1.07";
    QTest::newRow("negativo") << QVariant(-3.999) << 2 << "-3.99";
    QTest::newRow("texto vazio -> 0.00") << QVariant(QString()) << 2 << "0.00";
    QTest::newRow("texto ilegível -> 0.00") << QVariant(QStringLiteral("abc")) << 2 << "0.00";
    QTest::newRow("valor nulo -> 0.00") << QVariant() << 2 << "0.00";
    // Text is read with a decimal comma: "7,5" becomes 7.50.
    QTest::newRow("texto com vírgula decimal") << QVariant(QStringLiteral("7,5")) << 2 << "7.50";
    QTest::newRow("número grande sem expoente") << QVariant(1e20) << 2 << "100000000000000000000.00";
    QTest::newRow("zero casas") << QVariant(12.9) << 0 << "12";
}

void TestUtilitarios::valorSQL()
{
    QFETCH(QVariant, valor);
    QFETCH(int, decimais);
    QTEST(ValorSQL(valor, decimais), "sql");
    QFETCH(QString, sql);
    // A bound value must store what the literal would have stored.
    if (valor.typeId() == QMetaType::Double)
        QCOMPARE(ValorCortado(valor.toDouble(), decimais), sql.toDouble());
}

void TestUtilitarios::dataSQL_data()
{
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("sql");
    // A plain date gets midnight, and the form is MM/dd/yyyy hh:mm:ss inside single quotes.
    QTest::newRow("data com hora zero") << QVariant(QDate(2026, 12, 3)) << "'12/03/2026 00:00:00'";
    QTest::newRow("data e hora") << QVariant(QDateTime(QDate(2026, 1, 31), QTime(13, 5, 9))) << "'01/31/2026 13:05:09'";
    // Anything that is not a valid date becomes the bare word null, without quotes.
    QTest::newRow("não é data -> null") << QVariant(QStringLiteral("ontem")) << "null";
    QTest::newRow("data inválida -> null") << QVariant(QDate()) << "null";
}

void TestUtilitarios::dataSQL()
{
    QFETCH(QVariant, data);
    QTEST(DataSQL(data), "sql");
}

void TestUtilitarios::arredondar_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("esperado");
    // Half rounds up: 2.345 gives 2.35 even though its binary value sits just below the tie.
    QTest::newRow("meio sobe: 2.345 -> 2.35") << 2.345 << 2.35;
    QTest::newRow("abaixo do meio desce") << 2.344 << 2.34;
    QTest::newRow("119 x 1.07 -> 127.33") << 119 * 1.07 << 127.33;
    QTest::newRow("119 x 0.65 -> 77.35") << 119 * 0.65 << 77.35;
    QTest::newRow("135 x 0.65 -> 87.75") << 135 * 0.65 << 87.75;
    QTest::newRow("inteiro não muda") << 21.0 << 21.0;
}

void TestUtilitarios::arredondar()
{
    QFETCH(double, valor);
    QFETCH(double, esperado);
    // Both sides are printed with two places, so the check is on the visible rounding.
    QCOMPARE(QString::number(Arredondar(valor, 2), 'f', 2), QString::number(esperado, 'f', 2));
}

void TestUtilitarios::incluirBarra_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("acrescenta a barra") << "/dados" << "/dados/";
    QTest::newRow("já tem a barra") << "/dados/" << "/dados/";
    QTest::newRow("apara os espaços") << "  /dados  " << "/dados/";
    // Blank input stays empty and no separator is added.
    QTest::newRow("vazio fica vazio") << "   " << "";
    // A path that already ends in a backslash is kept as it is.
    QTest::newRow("nome do Windows mantém a barra invertida") << "C:\\dados\\" << "C:\\dados\\";
}

void TestUtilitarios::incluirBarra()
{
    QFETCH(QString, caminho);
    QTEST(IncluirBarra(caminho), "resultado");
}

void TestUtilitarios::listarEExcluirArquivos()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir d(dir.path());
    // Four files, one of them hidden, plus a directory whose name also matches *.db.
    for (const char *nome : {"a.db", "b.db", "c.txt", ".oculto.db"}) {
        QFile f(d.filePath(QString::fromLatin1(nome)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(d.mkdir(QStringLiteral("pasta.db")));

    QStringList lista;
    // With the flag false only bare names are listed; the hidden file and the directory are left
    // out.
    QVERIFY(ListarArquivos(dir.path(), QStringLiteral("*.db"), lista, false));
    QCOMPARE(lista, (QStringList{"a.db", "b.db"}));
    lista.clear();
    // With the flag true the entries carry the directory path; *.* finds the three visible files.
    QVERIFY(ListarArquivos(dir.path(), QStringLiteral("*.*"), lista, true));
    QCOMPARE(lista.size(), 3);
    QVERIFY(lista.first().startsWith(dir.path()));
    lista = QStringList{QStringLiteral("já estava")};
    // The result reports a non-empty list, not new matches: an entry that was already there gives
    // true though nothing matched.
    QVERIFY(ListarArquivos(dir.path(), QStringLiteral("*.nada"), lista, false));
    lista.clear();
    QVERIFY(!ListarArquivos(dir.path(), QStringLiteral("*.nada"), lista, false));

    ExcluirArquivos(QStringLiteral("/tm"), QStringLiteral("*")); // too short: deletes nothing
    // Deletes only a.db and b.db; the hidden file and the directory survive, as checked below.
    ExcluirArquivos(dir.path(), QStringLiteral("*.db"));
    lista.clear();
    // An empty pattern lists every visible file, which leaves just c.txt.
    ListarArquivos(dir.path(), QString(), lista, false);
    QCOMPARE(lista, QStringList{"c.txt"});
    QVERIFY(QFile::exists(d.filePath(QStringLiteral(".oculto.db"))));
    QVERIFY(QDir(d.filePath(QStringLiteral("pasta.db"))).exists());
}

QTEST_GUILESS_MAIN(TestUtilitarios)
#include "tst_utilitarios.moc"
