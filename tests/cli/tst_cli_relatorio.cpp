/*
 * Runs the zelmora-cli report command as a child process against one temporary home, which every
 * test shares and initTestCase sets up once. The PDFs it writes are read back as text with
 * pdftotext to check titles, content and order. The home holds application SIS, whose development
 * project P1 gets three functions from a CSV and is then finalized, and the enhancement project
 * M1, which has no points. The whole test case is skipped when pdftotext is missing.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// zelmora-cli report, run as the user runs it.
class TestCliRelatorio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lista();
    void todosOsRelatoriosDoProjeto();
    void umRelatorioEErros();

private:
    // Runs the executable with --home prepended and returns its exit status, or -1 when it does
    // not finish within 60 s. Output and error text are captured, untrimmed, only when asked for.
    int cli(const QStringList &args, QString *saida = nullptr, QString *erros = nullptr)
    {
        QProcess p;
        p.start(ZELMORA_CLI, QStringList{"--home", m_home.path()} + args);
        if (!p.waitForFinished(60000))
            return -1;
        if (saida)
            *saida = QString::fromUtf8(p.readAllStandardOutput());
        if (erros)
            *erros = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    // Text of a PDF from pdftotext writing to standard output ("-"). The result is empty when the
    // tool fails or prints nothing.
    static QString texto(const QString &pdf)
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable("pdftotext"), {pdf, "-"});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Created when the object is built and shared by every test, so the setup in initTestCase
    // stays in place for all of them.
    QTemporaryDir m_home;
};

void TestCliRelatorio::initTestCase()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) não instalado");
    QCOMPARE(cli({"init"}), 0);
    QCOMPARE(cli({"app", "add", "SIS", "Sistema", "Ana"}), 0);
    QCOMPARE(cli({"project", "add", "SIS", "P1", "Projeto 1", "DESENVOLVIMENTO"}), 0);
    const QString csv = m_home.filePath("f.csv");
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Two ALI rows and one EE row; "Área de clientes" and "Zona" are later checked for order in
    // the data functions report.
    f.write(
        "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;Zona;1;10\nALI;\xc3\x81rea de clientes;2;30\nEE;Incluir "
        "cliente;1;5\n");
    f.close();
    QCOMPARE(cli({"functions", "import", "SIS", "P1", csv}), 0);
    // An enhancement project needs a finalized baseline.
    QCOMPARE(cli({"project", "finalize", "SIS", "P1"}), 0);
    QString erros;
    // M1's error text is captured but not checked; only its exit status matters here.
    QCOMPARE(cli({"project", "add", "SIS", "M1", "Melhoria 1", "MELHORIA"}, nullptr, &erros), 0);
}

void TestCliRelatorio::lista()
{
    QString saida;
    QCOMPARE(cli({"report", "--list"}, &saida), 0);
    for (const char *n : {"contagem-detalhada", "contagem-estimada", "contagem-indicativa", "funcoes-dados",
                          "funcoes-transacao", "processos"})
        QVERIFY2(saida.contains(n), n);
}

void TestCliRelatorio::todosOsRelatoriosDoProjeto()
{
    const QString pasta = m_home.filePath("pdf");
    QString saida, erros;
    // report all writes one PDF per report into --dir, named SIS_P1_ followed by the report name.
    QCOMPARE(cli({"report", "all", "SIS", "P1", "--dir", pasta}, &saida, &erros), 0);
    const QMap<QString, QString> esperado{{"contagem-detalhada", "Contagem de Pontos Detalhada"},
                                          {"contagem-estimada", "Contagem de Pontos Estimada"},
                                          {"contagem-indicativa", "Contagem de Pontos Indicativa"},
                                          {"funcoes-dados", "Lista de Funções Tipo Dados"},
                                          {"funcoes-transacao", "Lista de Funções Tipo Transação"},
                                          {"processos", "Processos"}};
    for (auto i = esperado.begin(); i != esperado.end(); ++i) {
        const QString arquivo = QDir(pasta).filePath("SIS_P1_" + i.key() + ".pdf");
        QVERIFY2(QFileInfo::exists(arquivo), qPrintable(arquivo + "\n" + saida + erros));
        QVERIFY(texto(arquivo).contains(i.value()));
    }
    // Accent-aware order: "Área" before "Zona".
    const QString dados = texto(QDir(pasta).filePath("SIS_P1_funcoes-dados.pdf"));
    QVERIFY(dados.indexOf("Área de clientes") < dados.indexOf("Zona"));
    // An enhancement project without points: its count has no size, the other reports are written.
    const QString pastaM = m_home.filePath("pdfm");
    // A report that cannot be built is named in the error text while the exit status stays 0. The
    // estimated count file is not written, but the data functions list still is.
    QCOMPARE(cli({"report", "all", "SIS", "M1", "--dir", pastaM}, &saida, &erros), 0);
    QVERIFY(erros.contains("contagem-detalhada: Projeto sem tamanho definido!"));
    QVERIFY(QFileInfo::exists(QDir(pastaM).filePath("SIS_M1_funcoes-dados.pdf")));
    QVERIFY(!QFileInfo::exists(QDir(pastaM).filePath("SIS_M1_contagem-estimada.pdf")));
}

void TestCliRelatorio::umRelatorioEErros()
{
    const QString arquivo = m_home.filePath("um.pdf");
    // Lower-case application and project codes are accepted.
    QCOMPARE(cli({"report", "contagem-detalhada", "sis", "p1", "--pdf", arquivo}), 0);
    const QString t = texto(arquivo);
    QVERIFY(t.contains("Arquivos Lógicos Internos") && t.contains("DESENVOLVIMENTO"));
    QString erros;
    // Exit status 2 for an unknown report name and for a missing --pdf. Status 1 for an unknown
    // project, a count report on an enhancement project, and a path whose folders do not exist.
    QCOMPARE(cli({"report", "nada", "SIS", "P1", "--pdf", arquivo}, nullptr, &erros), 2);
    QCOMPARE(cli({"report", "processos", "SIS", "P1"}), 2);
    QCOMPARE(cli({"report", "processos", "SIS", "XX", "--pdf", arquivo}, nullptr, &erros), 1);
    QVERIFY(erros.contains("Projeto não registrado!"));
    QCOMPARE(cli({"report", "contagem-estimada", "SIS", "M1", "--pdf", arquivo}, nullptr, &erros), 1);
    QVERIFY(erros.contains("O projeto corrente não é de DESENVOLVIMENTO!"));
    QCOMPARE(cli({"report", "processos", "SIS", "P1", "--pdf", m_home.filePath("nao/existe/x.pdf")}, nullptr,
                 &erros),
             1);
    QVERIFY(erros.contains("Não foi possível gravar"));
}

QTEST_GUILESS_MAIN(TestCliRelatorio)
#include "tst_cli_relatorio.moc"
