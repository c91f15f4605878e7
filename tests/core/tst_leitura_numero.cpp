/*
 * Tests LerInteiro and LerDecimal, which return an empty optional for any text not in strict
 * Brazilian form. A dot is only ever a thousands separator between groups of exactly three digits;
 * a comma marks decimals and is accepted only by LerDecimal; surrounding spaces and one sign are
 * allowed. The OuRecusar variants return the value or throw Recusa carrying a message and a field
 * name. ContarCaracteres counts code points, CortarCaracteres cuts without splitting a surrogate
 * pair or a letter from its combining accent, and TemCaractereControle is covered as well.
 */
#include "core/LeituraNumero.h"
#include "core/Recusa.h"
#include "core/Texto.h"

#include <QLocale>
#include <QTest>

#include <cmath>

// Typed numbers in the Brazilian form, and the character counting of text
// limits.
class TestLeituraNumero : public QObject
{
    Q_OBJECT
private slots:
    void leitura_data();
    void leitura();
    void exibidoVoltaAoMesmoValor();
    void recusa();
    void caracteres_data();
    void caracteres();
};

void TestLeituraNumero::leitura_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("inteiroOk");
    QTest::addColumn<qint64>("inteiro");
    QTest::addColumn<bool>("decimalOk");
    QTest::addColumn<double>("decimal");

    // ok rows expect both readers to succeed with the given values, soDecimal rows expect only
    // LerDecimal to succeed, and nenhum rows expect both to refuse.
    const auto ok = [](const char *nome, const QString &t, qint64 i, double d) {
        QTest::newRow(nome) << t << true << i << true << d;
    };
    const auto soDecimal = [](const char *nome, const QString &t, double d) {
        QTest::newRow(nome) << t << false << qint64(0) << true << d;
    };
    const auto nenhum = [](const char *nome, const QString &t) {
        QTest::newRow(nome) << t << false << qint64(0) << false << 0.0;
    };
    ok("zero", "0", 0, 0);
    ok("simples", "1500", 1500, 1500);
    // A single dot is a separator, so "1.500" is fifteen hundred, never one and a half.
    ok("milhar com ponto", "1.500", 1500, 1500);
    ok("milhões", "12.345.678", 12345678, 12345678);
    ok("negativo", "-3", -3, -3);
    ok("sinal mais", "+7", 7, 7);
    ok("espaços em volta", "  42 ", 42, 42);
    ok("zeros à esquerda", "007", 7, 7);
    // The largest qint64 is accepted; one more, further down, is left to LerDecimal alone.
    ok("maior inteiro", "9.223.372.036.854.775.807", 9223372036854775807LL, 9223372036854775807.0);
    soDecimal("vírgula decimal", "1,5", 1.5);
    soDecimal("milhar e decimal", "1.500,25", 1500.25);
    soDecimal("negativo decimal", "-0,75", -0.75);
    soDecimal("muitas casas", "3,14159", 3.14159);
    // With the dot reserved for grouping, "1.5" is a malformed group rather than a decimal point,
    // and both readers refuse it.
    nenhum("ponto como decimal", "1.5");
    nenhum("ponto com duas casas", "12.34");
    nenhum("grupo de dois", "1.50");
    nenhum("grupo de quatro", "1.5000");
    // The leading group may hold at most three digits.
    nenhum("grupo inicial longo", "1234.567");
    nenhum("ponto no fim", "1.");
    nenhum("ponto no começo", ".500");
    nenhum("pontos seguidos", "1..500");
    nenhum("ponto depois da vírgula", "1,5.0");
    nenhum("duas vírgulas", "1,5,0");
    nenhum("vírgula sem parte inteira", ",5");
    nenhum("vírgula sem decimais", "5,");
    nenhum("vazio", "");
    nenhum("brancos", "   ");
    nenhum("só sinal", "-");
    nenhum("dois sinais", "--1");
    nenhum("expoente", "1e3");
    nenhum("letra", "12a");
    nenhum("espaço no meio", "1 500");
    // The explicit length keeps the NUL and the digits after it in the string, so the embedded
    // character itself must cause the refusal.
    nenhum("nulo no meio", QString::fromUtf8("1\0"
                                             "999",
                                             5));
    // Only ASCII digits count; other Unicode digits are refused.
    nenhum("dígito árabe-índico", QString::fromUtf8("١٢"));
    soDecimal("estouro do inteiro", "9.223.372.036.854.775.808", 9223372036854775808.0);
    // Twenty digits without separators: grouping is optional, and LerDecimal accepts a value no
    // qint64 can hold.
    soDecimal("vinte dígitos", "99999999999999999999", 1e20);
}

void TestLeituraNumero::leitura()
{
    QFETCH(QString, texto);
    QFETCH(bool, inteiroOk);
    QFETCH(qint64, inteiro);
    QFETCH(bool, decimalOk);
    QFETCH(double, decimal);
    const auto i = LerInteiro(texto);
    QCOMPARE(i.has_value(), inteiroOk);
    if (inteiroOk)
        QCOMPARE(*i, inteiro);
    const auto d = LerDecimal(texto);
    QCOMPARE(d.has_value(), decimalOk);
    if (decimalOk)
        QCOMPARE(*d, decimal);
}

void TestLeituraNumero::exibidoVoltaAoMesmoValor()
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Integers printed by the pt_BR QLocale, with dot grouping, must read back as the same value
    // through both readers.
    for (const qint64 v : {0LL, 7LL, 999LL, 1000LL, 1500LL, 123456789LL, -2500LL}) {
        QCOMPARE(LerInteiro(br.toString(v)), v);
        QCOMPARE(LerDecimal(br.toString(v)), double(v));
    }
    for (const double v : {0.0, 0.65, 1.35, 1500.25, 1234567.5, -12.75, 100.01}) {
        for (const int casas : {2, 4}) {
            const QString exibido = br.toString(v, 'f', casas);
            const auto lido = LerDecimal(exibido);
            QVERIFY2(lido.has_value(), qPrintable(exibido));
            QCOMPARE(*lido, v);
        }
    }
    // Without grouping, as edit boxes show a value.
    QLocale semGrupo = br;
    // OmitGroupSeparator yields "1500,25", the ungrouped form that must also read back.
    semGrupo.setNumberOptions(QLocale::OmitGroupSeparator);
    QCOMPARE(LerDecimal(semGrupo.toString(1500.25, 'f', 2)), 1500.25);
}

void TestLeituraNumero::recusa()
{
    QCOMPARE(LerInteiroOuRecusar(u"1.500"), 1500);
    QCOMPARE(LerDecimalOuRecusar(u"1,5"), 1.5);
    // Both a dotted form and a comma form are refused as integers, and the field name passed in
    // comes back inside the Recusa.
    for (const QString &t : {QStringLiteral("1.5"), QStringLiteral("1,5")}) {
        try {
            LerInteiroOuRecusar(t, QStringLiteral("ITENS_DADOS"));
            QFAIL("deveria recusar");
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), QStringLiteral("Valor inválido para o campo!"));
            QCOMPARE(r.campo(), QStringLiteral("ITENS_DADOS"));
        }
    }
    QVERIFY_THROWS_EXCEPTION(Recusa, LerDecimalOuRecusar(u"1.5"));
}

void TestLeituraNumero::caracteres_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<int>("contados");
    QTest::addColumn<QString>("cortado");

    QTest::newRow("cabe") << "Cliente" << 10 << 7 << "Cliente";
    QTest::newRow("corta ascii") << "Cliente" << 3 << 7 << "Cli";
    QTest::newRow("acentos pré-compostos") << "Ação" << 3 << 4 << "Açã";
    // Four characters, eight UTF-16 units: within a limit of 4.
    QTest::newRow("fora do plano básico cabe") << "😀😀😀😀" << 4 << 4 << "😀😀😀😀";
    QTest::newRow("par substituto inteiro") << "ab😀c" << 3 << 4 << "ab😀";
    // With room for one character, the emoji (a surrogate pair) is left out whole instead of being
    // halved.
    QTest::newRow("par substituto não se parte") << "a😀" << 1 << 2 << "a";
    // "e" + combining acute: the letter goes with its accent or not at all.
    QTest::newRow("acento combinante") << QString::fromUtf8("abe\u0301") << 3 << 4 << "ab";
    QTest::newRow("zero") << "abc" << 0 << 3 << "";
}

void TestLeituraNumero::caracteres()
{
    QFETCH(QString, texto);
    QFETCH(int, maximo);
    QFETCH(int, contados);
    QFETCH(QString, cortado);
    QCOMPARE(ContarCaracteres(texto), contados);
    QCOMPARE(CortarCaracteres(texto, maximo), cortado);
    // Whatever the cut, the result must count within the limit.
    QVERIFY(ContarCaracteres(CortarCaracteres(texto, maximo)) <= maximo);
    // These three checks do not depend on the row: NUL and the C1 control U+0085 are control
    // characters, while accented letters and emoji are not.
    QVERIFY(TemCaractereControle(QString::fromUtf8("a\0b", 3)));
    QVERIFY(TemCaractereControle(u"a\u0085b"));
    QVERIFY(!TemCaractereControle(u"Ação 😀"));
}

QTEST_GUILESS_MAIN(TestLeituraNumero)
#include "tst_leitura_numero.moc"
