/*
 * Runs the built zelmora-cli as a separate process to write cost reports as PDF files, then reads
 * them back with pdftotext -layout and matches rows with regular expressions that allow any
 * whitespace between columns. initTestCase builds one shared home for the whole class: an
 * application, a project with three imported functions, an environment, a resource and a team. The
 * tests then run on it in declaration order, and detalhamento relies on no cost having been
 * apportioned before it.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The cost reports written by zelmora-cli as PDF files, run as the user runs
// it and read back with pdftotext.
class TestCliCustosPdf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void simuladoEEstimado();
    void detalhamento();

private:
    int cli(const QStringList &args, QString *erros = nullptr)
    {
        QProcess p;
        // A run longer than a minute returns -1; only standard error is kept.
        p.start(ZELMORA_CLI, QStringList{"--home", m_home.path()} + args);
        if (!p.waitForFinished(60000))
            return -1;
        if (erros)
            *erros = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    static QString texto(const QString &pdf)
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", pdf, "-"});
        // The exit status is not checked, so a missing or unreadable PDF just yields text without
        // the expected lines.
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QTemporaryDir m_home;
};

void TestCliCustosPdf::initTestCase()
{
    // Without pdftotext every test would fail, so the whole class is skipped.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) não instalado");
    QCOMPARE(cli({"init"}), 0);
    QCOMPARE(cli({"app", "add", "SIS", "Sistema", "Ana"}), 0);
    QCOMPARE(cli({"project", "add", "SIS", "P1", "Projeto 1", "DESENVOLVIMENTO"}), 0);
    const QString csv = m_home.filePath("f.csv");
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;Clientes;1;10\nALI;Produtos;2;30\nEE;Incluir "
            "cliente;1;5\n");
    f.close();
    QCOMPARE(cli({"functions", "import", "SIS", "P1", csv}), 0);
    QCOMPARE(cli({"environment", "add", "1", "Java", "10"}), 0);
    QCOMPARE(cli({"resource", "add", "1", "Analista", "8", "25,00"}), 0);
    QCOMPARE(cli({"team", "add", "SIS", "P1", "1", "1", "2"}), 0);
}

void TestCliCustosPdf::simuladoEEstimado()
{
    const QString simulado = m_home.filePath("simulado.pdf");
    QString erros;
    // --people 1 gives the simulated cost. --team uses the team added in initTestCase, and its
    // resource line appears in the estimated report.
    QCOMPARE(cli({"estimate", "SIS", "P1", "--environment", "1", "--people", "1", "--pdf", simulado}, &erros),
             0);
    const QString s = texto(simulado);
    QVERIFY2(s.contains("Análise de Pontos de Função - Custo Simulado"), qPrintable(s + erros));
    QVERIFY(s.contains(QRegularExpression("Custo Simulado\\s+R\\$")));
    QVERIFY(s.contains(QRegularExpression("Ambiente\\s+Java")));

    const QString estimado = m_home.filePath("estimado.pdf");
    QCOMPARE(cli({"estimate", "SIS", "P1", "--environment", "1", "--team", "--pdf", estimado}), 0);
    const QString e = texto(estimado);
    QVERIFY2(e.contains("Análise de Pontos de Função - Custo Estimado"), qPrintable(e));
    QVERIFY(e.contains(QRegularExpression("1\\s+2\\s+Analista\\s+8\\s+25,00")));
}

void TestCliCustosPdf::detalhamento()
{
    QString erros;
    const QString pdf = m_home.filePath("custos.pdf");
    // Before any apportionment there is nothing to list, so the report is refused with status 1.
    QCOMPARE(cli({"costs", "SIS", "P1", "--pdf", pdf}, &erros), 1);
    QVERIFY2(erros.trimmed().endsWith("Não existem dados a serem listados!"), qPrintable(erros));
    // The amount uses dot for thousands and comma for decimals, and it is the total the TOTAIS row
    // shows.
    QCOMPARE(cli({"apportion", "SIS", "P1", "1.234,57"}), 0);
    QCOMPARE(cli({"costs", "SIS", "P1", "--pdf", pdf}), 0);
    const QString t = texto(pdf);
    QVERIFY2(t.contains("Detalhamento de Custos"), qPrintable(t));
    QVERIFY(t.contains(QRegularExpression("Construção\\s+0\\s+Construção\\s+370,37\\s+0,00")));
    QVERIFY(t.contains(QRegularExpression("TOTAIS\\s+1\\.234,57\\s+0,00")));
    // One phase: its items and totals only.
    QCOMPARE(cli({"costs", "SIS", "P1", "--phase", "3", "--pdf", pdf}), 0);
    QVERIFY(texto(pdf).contains(QRegularExpression("TOTAIS\\s+370,37")));
    // A phase that is not a plain number is refused with status 1.
    QCOMPARE(cli({"costs", "SIS", "P1", "--phase", "3 or 1=1"}, &erros), 1);
}

QTEST_GUILESS_MAIN(TestCliCustosPdf)
#include "tst_cli_custos_pdf.moc"
