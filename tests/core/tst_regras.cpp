/*
 * Tests the counting rules. AvaliarFuncao rates a function kind by two counts (records or files,
 * then items) into a Complexidade whose name and weight are text. ClasseTamanho turns a point
 * total into a size class, FatorAjuste turns the sum of degrees into an adjustment factor, and
 * AvaliarFuncaoSalva applies the rating plus the renaming done when a function is saved.
 * todasAsCelulas checks each matrix cell at its corners from hand-written vectors, while
 * complexidade adds boundary and odd inputs. padroesDosGraus checks that the patterns
 * ItensInfluencia derives give back four degrees.
 */
#include "core/ItensInfluencia.h"
#include "core/RegrasContagem.h"

#include <QTest>

class TestRegras : public QObject
{
    Q_OBJECT
private slots:
    void complexidade_data();
    void complexidade();
    void todasAsCelulas_data();
    void todasAsCelulas();
    void classeTamanho_data();
    void classeTamanho();
    void fatorAjuste_data();
    void fatorAjuste();
    void funcaoSalva_data();
    void funcaoSalva();
    void padroesDosGraus();
};

void TestRegras::complexidade_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<qint64>("c1");
    QTest::addColumn<qint64>("c2");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("peso");

    // ALI uses weights 7, 10 and 15; with one record the rating crosses from Simples to Média
    // between 50 and 51 items.
    QTest::newRow("ALI 1 registro 50 itens -> Simples") << "ALI" << 1LL << 50LL << "Simples" << "7";
    QTest::newRow("ALI 1 registro 51 itens -> Média") << "ALI" << 1LL << 51LL << "Média" << "10";
    QTest::newRow("ALI 5 registros 20 itens -> Média") << "ALI" << 5LL << 20LL << "Média" << "10";
    QTest::newRow("ALI 6 registros 19 itens -> Média") << "ALI" << 6LL << 19LL << "Média" << "10";
    // Zero records falls in the same band as six or more, so 0 records with 10 items lands on the
    // third row.
    QTest::newRow("ALI 0 registros 10 itens -> Média (terceira linha)") << "ALI" << 0LL << 10LL << "Média" << "10";
    QTest::newRow("ALI 0 registros 20 itens -> Complexa") << "ALI" << 0LL << 20LL << "Complexa" << "15";
    QTest::newRow("ALI 2 registros 19 itens -> Simples") << "ALI" << 2LL << 19LL << "Simples" << "7";
    QTest::newRow("AIE 2 registros 51 itens -> Complexa") << "AIE" << 2LL << 51LL << "Complexa" << "10";
    QTest::newRow("AIE 1 registro 0 itens -> Simples") << "AIE" << 1LL << 0LL << "Simples" << "5";
    QTest::newRow("AIE 3 registros 30 itens -> Média") << "AIE" << 3LL << 30LL << "Média" << "7";
    // EE uses weights 3, 4 and 6; one file with up to 15 items stays Simples.
    QTest::newRow("EE 1 arquivo 15 itens -> Simples") << "EE" << 1LL << 15LL << "Simples" << "3";
    QTest::newRow("EE 2 arquivos 16 itens -> Complexa") << "EE" << 2LL << 16LL << "Complexa" << "6";
    QTest::newRow("EE 3 arquivos 4 itens -> Média") << "EE" << 3LL << 4LL << "Média" << "4";
    // Zero files with zero items sits in the first cell, not outside the matrix.
    QTest::newRow("EE 0 arquivos 0 itens -> Simples") << "EE" << 0LL << 0LL << "Simples" << "3";
    // EEC has no matrix of its own and is rated exactly as EE.
    QTest::newRow("EEC igual a EE: 2 arquivos 16 itens") << "EEC" << 2LL << 16LL << "Complexa" << "6";
    QTest::newRow("EEC igual a EE: 3 arquivos 4 itens") << "EEC" << 3LL << 4LL << "Média" << "4";
    QTest::newRow("SE 4 arquivos 5 itens -> Média") << "SE" << 4LL << 5LL << "Média" << "5";
    QTest::newRow("SE 3 arquivos 19 itens -> Média") << "SE" << 3LL << 19LL << "Média" << "5";
    QTest::newRow("SE 3 arquivos 20 itens -> Complexa") << "SE" << 3LL << 20LL << "Complexa" << "7";
    QTest::newRow("SE 1 arquivo 20 itens -> Média") << "SE" << 1LL << 20LL << "Média" << "5";
    QTest::newRow("CE 4 arquivos 6 itens -> Complexa") << "CE" << 4LL << 6LL << "Complexa" << "6";
    QTest::newRow("CE 1 arquivo 5 itens -> Simples") << "CE" << 1LL << 5LL << "Simples" << "3";
    // Values below the first band fall into the last one: -1 files rates as 4 or more, and -5
    // items falls in the highest column.
    QTest::newRow("contagem negativa cai na última linha") << "SE" << -1LL << 0LL << "Média" << "5";
    QTest::newRow("itens negativos caem na última coluna") << "ALI" << 1LL << -5LL << "Média" << "10";
    // An unknown or empty kind yields an empty name and weight rather than a default rating.
    QTest::newRow("tipo desconhecido não tem regra") << "XYZ" << 1LL << 1LL << "" << "";
    QTest::newRow("tipo vazio não tem regra") << "" << 1LL << 1LL << "" << "";
}

void TestRegras::complexidade()
{
    QFETCH(QString, funcao);
    QFETCH(qint64, c1);
    QFETCH(qint64, c2);
    const Complexidade c = AvaliarFuncao(funcao, c1, c2);
    // QTEST compares against the named column of the current row, so the expected values need no
    // QFETCH.
    QTEST(c.nome, "nome");
    QTEST(c.peso, "peso");
}

// Every cell of every kind's matrix at both corners of the cell (the lowest
// and the highest counts of its row and column bands), each expectation
// written out by hand from the published tables, kind by kind: nothing here
// is derived from a matrix shared with the program.
void TestRegras::todasAsCelulas_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<qint64>("c1");
    QTest::addColumn<qint64>("c2");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("peso");
    // kind, first count, second count, name, weight
    const char *const vetores[] = {
        // ALI: records 1 | 2-5 | 0,6+ ; items 0-19 | 20-50 | 51+
        "ALI 1 0 Simples 7", "ALI 1 19 Simples 7", "ALI 1 20 Simples 7", "ALI 1 50 Simples 7",
        "ALI 1 51 Média 10", "ALI 1 4000000 Média 10",
        "ALI 2 0 Simples 7", "ALI 5 19 Simples 7", "ALI 2 20 Média 10", "ALI 5 50 Média 10",
        "ALI 2 51 Complexa 15", "ALI 5 900 Complexa 15",
        "ALI 0 0 Média 10", "ALI 6 19 Média 10", "ALI 99 0 Média 10", "ALI 0 20 Complexa 15",
        "ALI 6 50 Complexa 15", "ALI 0 51 Complexa 15", "ALI 7 999 Complexa 15",
        // AIE: same bands as ALI, weights 5, 7, 10
        "AIE 1 0 Simples 5", "AIE 1 50 Simples 5", "AIE 1 51 Média 7",
        "AIE 2 19 Simples 5", "AIE 5 20 Média 7", "AIE 3 50 Média 7", "AIE 2 51 Complexa 10",
        "AIE 0 19 Média 7", "AIE 6 0 Média 7", "AIE 0 50 Complexa 10", "AIE 6 20 Complexa 10",
        "AIE 8 51 Complexa 10",
        // EE: files 0-1 | 2 | 3+ ; items 0-4 | 5-15 | 16+ ; weights 3, 4, 6
        "EE 0 0 Simples 3", "EE 1 4 Simples 3", "EE 0 5 Simples 3", "EE 1 15 Simples 3",
        "EE 0 16 Média 4", "EE 1 300 Média 4",
        "EE 2 0 Simples 3", "EE 2 4 Simples 3", "EE 2 5 Média 4", "EE 2 15 Média 4",
        "EE 2 16 Complexa 6",
        "EE 3 0 Média 4", "EE 40 4 Média 4", "EE 3 5 Complexa 6", "EE 9 15 Complexa 6",
        "EE 3 16 Complexa 6",
        // EEC is rated as EE
        "EEC 1 15 Simples 3", "EEC 0 16 Média 4", "EEC 2 5 Média 4", "EEC 3 0 Média 4", "EEC 3 16 Complexa 6",
        // SE: files 0-1 | 2-3 | 4+ ; items 0-5 | 6-19 | 20+ ; weights 4, 5, 7
        "SE 0 0 Simples 4", "SE 1 5 Simples 4", "SE 0 6 Simples 4", "SE 1 19 Simples 4",
        "SE 0 20 Média 5", "SE 1 88 Média 5",
        "SE 2 0 Simples 4", "SE 3 5 Simples 4", "SE 2 6 Média 5", "SE 3 19 Média 5",
        "SE 2 20 Complexa 7", "SE 3 20 Complexa 7",
        "SE 4 0 Média 5", "SE 10 5 Média 5", "SE 4 6 Complexa 7", "SE 4 19 Complexa 7", "SE 5 20 Complexa 7",
        // CE: same bands as SE, weights 3, 4, 6
        "CE 0 0 Simples 3", "CE 1 19 Simples 3", "CE 1 20 Média 4",
        "CE 2 5 Simples 3", "CE 3 6 Média 4", "CE 2 19 Média 4", "CE 3 20 Complexa 6",
        "CE 4 5 Média 4", "CE 4 6 Complexa 6", "CE 7 19 Complexa 6", "CE 4 20 Complexa 6",
    };
    // Each vector splits on spaces into kind, two counts, name and weight, and the vector itself
    // names the row.
    for (const char *v : vetores) {
        const QStringList c = QString::fromUtf8(v).split(QLatin1Char(' '));
        QTest::newRow(v) << c[0] << c[1].toLongLong() << c[2].toLongLong() << c[3] << c[4];
    }
}

void TestRegras::todasAsCelulas()
{
    QFETCH(QString, funcao);
    QFETCH(qint64, c1);
    QFETCH(qint64, c2);
    const Complexidade c = AvaliarFuncao(funcao, c1, c2);
    QTEST(c.nome, "nome");
    QTEST(c.peso, "peso");
}

void TestRegras::classeTamanho_data()
{
    QTest::addColumn<double>("pontos");
    QTest::addColumn<QString>("classe");
    // Only an exact zero has no class; negative totals still fall in Muito Pequeno.
    QTest::newRow("0 -> Sem definição") << 0.0 << "Sem definição";
    QTest::newRow("0.5 -> Muito Pequeno") << 0.5 << "Muito Pequeno";
    QTest::newRow("100 -> Muito Pequeno") << 100.0 << "Muito Pequeno";
    QTest::newRow("-3 -> Muito Pequeno") << -3.0 << "Muito Pequeno";
    // Each band includes its upper limit: 100 is Muito Pequeno and 100.01 is Pequeno, and so on up
    // to 20000.
    QTest::newRow("100.01 -> Pequeno") << 100.01 << "Pequeno";
    QTest::newRow("500 -> Pequeno") << 500.0 << "Pequeno";
    QTest::newRow("500.01 -> Médio") << 500.01 << "Médio";
    QTest::newRow("2000 -> Médio") << 2000.0 << "Médio";
    QTest::newRow("2000.5 -> Grande") << 2000.5 << "Grande";
    QTest::newRow("5000 -> Grande") << 5000.0 << "Grande";
    QTest::newRow("5000.01 -> Muito Grande") << 5000.01 << "Muito Grande";
    QTest::newRow("20000 -> Muito Grande") << 20000.0 << "Muito Grande";
    QTest::newRow("20000.01 -> Gigante") << 20000.01 << "Gigante";
}

void TestRegras::classeTamanho()
{
    QFETCH(double, pontos);
    QTEST(ClasseTamanho(pontos), "classe");
}

void TestRegras::fatorAjuste_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("fator");
    // The four rows fit 0.65 + 0.01 × total: 42 gives 1.07, and 70 (all fourteen degrees at 5)
    // gives 1.35.
    QTest::newRow("todos os graus 0 -> 0.65") << 0.0 << "0.65";
    QTest::newRow("todos os graus 5 -> 1.35") << 70.0 << "1.35";
    QTest::newRow("total 37 -> 1.02") << 37.0 << "1.02";
    QTest::newRow("total 42 -> 1.07") << 42.0 << "1.07";
}

void TestRegras::fatorAjuste()
{
    QFETCH(double, total);
    // The factor is compared as text with two places, so any binary remainder in it cannot fail
    // the row.
    QTEST(QString::number(static_cast<double>(FatorAjuste(total)), 'f', 2), "fator");
}

void TestRegras::funcaoSalva_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<bool>("melhoria");
    QTest::addColumn<QString>("funcaoSalva");
    QTest::addColumn<QString>("melhoriaSalva");
    QTest::addColumn<QString>("peso");
    // Outside improvement, EEC keeps its name and an empty improvement, but 2 files and 16 items
    // are weighed by the EE rule: Complexa, 6.
    QTest::newRow("EEC em desenvolvimento fica EEC com a regra de EE") << "EEC" << false << "EEC" << "" << "6";
    // In improvement, EEC is saved as EE, and CONVERSÃO replaces the improvement passed in; other
    // kinds keep INCLUSÃO.
    QTest::newRow("EEC em melhoria vira EE com CONVERSÃO") << "EEC" << true << "EE" << "CONVERSÃO" << "6";
    QTest::newRow("EE em melhoria continua INCLUSÃO") << "EE" << true << "EE" << "INCLUSÃO" << "6";
    QTest::newRow("ALI em melhoria continua INCLUSÃO") << "ALI" << true << "ALI" << "INCLUSÃO" << "10";
}

void TestRegras::funcaoSalva()
{
    QFETCH(QString, funcao);
    QFETCH(bool, melhoria);
    // 2 files / 16 items (data: 2 records / 20 items) for every row.
    const FuncaoAvaliada f =
        AvaliarFuncaoSalva(funcao, melhoria ? QStringLiteral("INCLUSÃO") : QString(), melhoria, 2, funcao == "ALI" ? 20 : 16);
    QTEST(f.funcao, "funcaoSalva");
    QTEST(f.melhoria, "melhoriaSalva");
    QTEST(f.complexidade.peso, "peso");
}

void TestRegras::padroesDosGraus()
{
    // The characteristics screen derives degrees 7, 9, 12 and 14 from the
    // patterns; check the derivation gives every degree back.
    const int pesos7[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 6};
    const int pesos12[6] = {0, 1, 2, 1, 1, 1};
    const int pesos14[5] = {1, 2, 3, 1, 2};
    for (int g = 0; g <= 5; ++g) {
        std::array<int, 14> graus{};
        // Zero-based indices 6, 8, 11 and 13 hold degrees 7, 9, 12 and 14; every other degree
        // stays 0.
        graus[6] = graus[8] = graus[11] = graus[13] = g;
        const auto p = ItensInfluencia::padroesDosGraus(graus);
        int itens = 0;
        for (int i = 0; i < 16; ++i)
            itens += p[0].at(i) == QLatin1Char('1') ? pesos7[i] : 0;
        // Degree 7 comes from the weighted marks: none gives 0, up to 3 gives 1, up to 5 gives 2,
        // and more gives 2 plus the number written after the 16 marks. For g = 4 the marks must
        // weigh more than 5 and the number must be 2.
        int grau7 = itens == 0 ? 0 : itens <= 3 ? 1 : itens <= 5 ? 2 : 2 + p[0].mid(16).toInt();
        QCOMPARE(grau7, g);
        // Degree 9 is the count of set marks in a pattern of exactly five.
        QCOMPARE(int(p[1].count(QLatin1Char('1'))), g);
        QCOMPARE(p[1].size(), 5);
        int s12 = 0;
        for (int i = 0; i < 6; ++i)
            s12 += p[2].at(i) == QLatin1Char('1') ? pesos12[i] : 0;
        // Degree 12 is the weighted sum capped at 5; the first mark weighs nothing and must stay
        // unset.
        QCOMPARE(std::min(s12, 5), g);
        QCOMPARE(p[2].at(0), QLatin1Char('0'));
        int s14 = 0;
        for (int i = 0; i < 5; ++i)
            s14 += p[3].at(i) == QLatin1Char('1') ? pesos14[i] : 0;
        // Degree 14 works the same way, from five marks weighing 1, 2, 3, 1 and 2, capped at 5.
        QCOMPARE(std::min(s14, 5), g);
    }
}

QTEST_GUILESS_MAIN(TestRegras)
#include "tst_regras.moc"
