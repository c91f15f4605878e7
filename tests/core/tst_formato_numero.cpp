/*
 * Checks FormatoNumero, which renders a double through a printf-like pattern (optional '-' flag,
 * width, places and a conversion letter) as Brazilian text with a decimal comma. The rows require
 * four things: 'n' groups thousands with dots while 'f' does not, width is a minimum that never
 * truncates, ties round away from zero on the decimal form of the value, and a result rounded to
 * zero loses its sign. An unrecognised pattern falls back to geral. Each *_data slot fills a table
 * that Qt replays row by row into the slot of the same name.
 */
#include "core/FormatoNumero.h"

#include <QTest>

#include <limits>

class TestFormatoNumero : public QObject
{
    Q_OBJECT
private slots:
    void formatar_data();
    void formatar();
    void geral_data();
    void geral();
    void atalhos();
};

void TestFormatoNumero::formatar_data()
{
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    // The count screens.
    QTest::newRow("%8.0f 14 -> direita em 8") << "%8.0f" << 14.0 << "      14";
    QTest::newRow("%8.0f 0") << "%8.0f" << 0.0 << "       0";
    // Width is only a minimum: nine digits overflow the eight columns and nothing is cut.
    QTest::newRow("%8.0f sem separador de milhar") << "%8.0f" << 123456789.0 << "123456789";
    QTest::newRow("%8.2n 21 -> 21,00") << "%8.2n" << 21.0 << "   21,00";
    QTest::newRow("%8.2n 24,5 enhancement example") << "%8.2n" << (16.5 + 8.0) << "   24,50";
    QTest::newRow("%8.2n 119 x 1.07 -> 127,33") << "%8.2n" << 119 * 1.07 << "  127,33";
    QTest::newRow("%8.2n milhar com ponto") << "%8.2n" << 1234.5 << "1.234,50";
    // The grouped result is twelve characters, wider than eight, so no padding is added.
    QTest::newRow("%8.2n milhões") << "%8.2n" << 1234567.891 << "1.234.567,89";
    QTest::newRow("%8.2n negativo com milhar") << "%8.2n" << -98765.4 << "-98.765,40";
    // The function reports.
    QTest::newRow("%8.2f 22 x 1.1 -> 24,20") << "%8.2f" << 22 * 1.1 << "   24,20";
    QTest::newRow("%8.2f 14 x 1.1 + 3 -> 18,40") << "%8.2f" << (14 * 1.1 + 3) << "   18,40";
    QTest::newRow("%8.2f sem separador de milhar") << "%8.2f" << 1234.5 << " 1234,50";
    // Ties and signs.
    QTest::newRow("empate 0,125 sobe") << "%.2f" << 0.125 << "0,13";
    // 2.675 is stored just below the tie, yet 2,68 is expected: rounding works on the shortest
    // decimal form, not on the binary value.
    QTest::newRow("empate 2,675 sobe (forma decimal)") << "%.2f" << 2.675 << "2,68";
    QTest::newRow("empate 1,005 sobe (forma decimal)") << "%.2f" << 1.005 << "1,01";
    QTest::newRow("empate 0,5 sem casas") << "%.0f" << 0.5 << "1";
    QTest::newRow("empate 2,5 sem casas") << "%.0f" << 2.5 << "3";
    QTest::newRow("empate negativo afasta do zero") << "%.0f" << -2.5 << "-3";
    // The carry ripples through every digit and widens the integer part: 99.995 becomes 100,00.
    QTest::newRow("vai-um 99,995 -> 100,00") << "%.2f" << 99.995 << "100,00";
    QTest::newRow("vai-um com milhar 999,999") << "%.2n" << 999.999 << "1.000,00";
    // -0.001 rounds to zero and the minus sign is dropped along with it.
    QTest::newRow("-0,001 mostra 0,00") << "%8.2f" << -0.001 << "    0,00";
    QTest::newRow("-0 mostra 0") << "%8.0f" << -0.0 << "       0";
    QTest::newRow("-0,4 sem casas mostra 0") << "%.0f" << -0.4 << "0";
    QTest::newRow("pequeno 0,004 -> 0,00") << "%.2f" << 0.004 << "0,00";
    QTest::newRow("pequeno 0,005 -> 0,01") << "%.2f" << 0.005 << "0,01";
    QTest::newRow("muito pequeno 0,0005 -> 0,00") << "%.2f" << 0.0005 << "0,00";
    QTest::newRow("grande sem expoente") << "%.2f" << 1e20 << "100000000000000000000,00";
    // The '-' flag pads on the right; 3.25 is a tie at one place and gives 3,3.
    QTest::newRow("alinhado à esquerda") << "%-8.1f" << 3.25 << "3,3     ";
    // %d rounds instead of truncating: 41.6 gives 42.
    QTest::newRow("inteiro %d") << "%5d" << 41.6 << "   42";
    QTest::newRow("infinito") << "%8.2f" << std::numeric_limits<double>::infinity() << "     INF";
    QTest::newRow("padrão desconhecido -> geral") << "abc" << 1.5 << "1,5";
}

void TestFormatoNumero::formatar()
{
    QFETCH(QString, padrao);
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(FormatoNumero::formatar(padrao, valor), texto);
}

void TestFormatoNumero::geral_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    // Built by arithmetic, as an adjustment factor is, and still expected to read back as 1,07.
    QTest::newRow("fator 1,07") << (0.65 + 0.01 * 42) << "1,07";
    QTest::newRow("fator 0,65") << 0.65 << "0,65";
    QTest::newRow("inteiro sem vírgula") << 22.0 << "22";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("menos zero") << -0.0 << "0";
    QTest::newRow("negativo") << -1.5 << "-1,5";
    QTest::newRow("sem milhar") << 123456.25 << "123456,25";
    // Very large and very small values switch to an exponent with a capital E and an explicit
    // sign.
    QTest::newRow("expoente grande") << 1.5e20 << "1,5E+20";
    QTest::newRow("expoente pequeno") << 1.5e-7 << "1,5E-7";
}

void TestFormatoNumero::geral()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(FormatoNumero::geral(valor), texto);
}

void TestFormatoNumero::atalhos()
{
    QCOMPARE(FormatoNumero::inteiro8(7), QStringLiteral("       7"));
    QCOMPARE(FormatoNumero::decimal8(1234.5), QStringLiteral("1.234,50"));
    QCOMPARE(FormatoNumero::fixo(24.2, 2, 8), QStringLiteral("   24,20"));
    QCOMPARE(FormatoNumero::numero(0.125, 2), QStringLiteral("0,13"));
    // moeda prefixes "R$ " to the grouped two-place form.
    QCOMPARE(FormatoNumero::moeda(1234.5), QStringLiteral("R$ 1.234,50"));
}

QTEST_GUILESS_MAIN(TestFormatoNumero)
#include "tst_formato_numero.moc"
