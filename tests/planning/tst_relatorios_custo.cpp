/*
 * Checks the cost reports by rendering three RelatoriosCusto definitions to PDF files in a
 * temporary folder and reading them back as text with pdftotext, and by inspecting the assembled
 * pages of a fourth case directly. The helper pdf() builds the document with montar() and writes
 * it through RenderizadorRelatorio::gravarPdf. It returns the text that pdftotext extracts, or an
 * empty string when writing fails, so the checks that follow fail and print what was read. Regular
 * expressions join labels and values with \s+ so they match whatever column spacing the extracted
 * text has.
 */
#include "planning/RelatoriosCusto.h"
#include "reports/RenderizadorRelatorio.h"
#include <QRegularExpression>
#include <QStandardPaths>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The cost reports as PDF files, read back with an independent reader
// (pdftotext), and their layout.
class TestRelatoriosCusto : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void simulado();
    void estimado();
    void estimadoSemEquipe();
    void detalhamento();

private:
    // Writes the PDF and returns its text (pdftotext -layout).
    QString pdf(const DefinicaoRelatorio &d, const QString &nome);
    TextosEstimativa textos() const;
    QTemporaryDir m_dir;
};

void TestRelatoriosCusto::initTestCase()
{
    // Skipping in initTestCase skips every test in the class, even estimadoSemEquipe, which never
    // runs pdftotext.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) não está instalado");
}

QString TestRelatoriosCusto::pdf(const DefinicaoRelatorio &d, const QString &nome)
{
    // Every PDF lands in m_dir, which is removed together with the test object.
    const QString arquivo = m_dir.filePath(nome);
    QString erro;
    if (!RenderizadorRelatorio::gravarPdf(d.montar(), arquivo, &erro)) {
        qWarning() << erro;
        return {};
    }
    QProcess p;
    // The "-" argument sends the text to standard output, and -enc UTF-8 matches the fromUtf8
    // decoding below; -layout keeps a label and its value on the same line.
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", arquivo, "-"});
    // The exit status is not checked: a failed or timed-out run gives empty or partial output,
    // which the callers' checks then reject.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TextosEstimativa TestRelatoriosCusto::textos() const
{
    // The figures are given already formatted in Brazilian notation, and the tests look for them
    // verbatim in the output.
    TextosEstimativa t;
    t.aplicativo = "SIS";
    t.projeto = "D1";
    t.categoria = "DESENVOLVIMENTO";
    t.pontos = "  100,00";
    t.definicao = "Muito Pequeno";
    t.ambiente = "Java";
    t.esforco = "10";
    t.produtividade = "0,1";
    t.tempoMeses = "5,6818";
    t.qtdRecursos = "1";
    t.cargaHoraria = "8";
    t.custoHora = "1,00";
    t.custoSimulado = "R$1.000,00";
    t.custoEstimado = "20.908,93";
    t.tempoEstimado = "2,0661";
    // Each member follows the columns that estimado() checks: resource code, quantity, name, hours
    // per day and cost per hour, where 25 shows as 25,00.
    t.equipe = {{1, 2, "Analista", 8, 25}, {2, 1, "Programador", 6, 10}};
    return t;
}

void TestRelatoriosCusto::simulado()
{
    const QString texto = pdf(RelatoriosCusto::custoSimulado(textos()), "simulado.pdf");
    QVERIFY2(texto.contains("Análise de Pontos de Função - Custo Simulado"), qPrintable(texto));
    for (const char *esperado :
         {"Aplicativo:", "SIS", "Categoria:", "DESENVOLVIMENTO", "Parâmetros para Estimativa",
          "Produtividade (pf/h)", "Simulação", "Custo/Hora (R$)"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    QVERIFY(texto.contains(QRegularExpression("Tempo \\(meses\\)\\s+5,6818")));
    QVERIFY(texto.contains(QRegularExpression("Custo Simulado\\s+R\\$1\\.000,00")));
    // 22 is not among the texts set in textos(), so this line checks a figure that the report
    // supplies by itself.
    QVERIFY(texto.contains(QRegularExpression("Qtd. Dias no Mês\\s+22")));
}

void TestRelatoriosCusto::estimado()
{
    const QString texto = pdf(RelatoriosCusto::custoEstimado(textos()), "estimado.pdf");
    QVERIFY2(texto.contains("Análise de Pontos de Função - Custo Estimado"), qPrintable(texto));
    QVERIFY(texto.contains(
        QRegularExpression("Cód.Recurso\\s+Qtd.Recursos\\s+Recurso\\s+Carga Horária/Dia\\s+Custo/Hora")));
    QVERIFY(texto.contains(QRegularExpression("1\\s+2\\s+Analista\\s+8\\s+25,00")));
    QVERIFY(texto.contains(QRegularExpression("2\\s+1\\s+Programador\\s+6\\s+10,00")));
    QVERIFY(texto.contains(QRegularExpression("Custo\\s+20\\.908,93")));
}

void TestRelatoriosCusto::estimadoSemEquipe()
{
    TextosEstimativa t = textos();
    t.equipe.clear();
    const DocumentoRelatorio d = RelatoriosCusto::custoEstimado(t).montar();
    // An empty team must neither add a page nor drop the table header.
    QCOMPARE(d.paginas.size(), 1);
    const QStringList linhas = d.paginas.first().textos();
    QVERIFY(linhas.contains("Cód.Recurso"));
    QVERIFY(!linhas.contains("Analista"));
}

void TestRelatoriosCusto::detalhamento()
{
    QList<ItemCusto> itens;
    // 60 rows are more than one page holds, and only item 0 has an effective value (1000), so the
    // effective total is 1.000,00.
    for (int i = 0; i < 60; ++i)
        itens.append({3, "Desenho", i, QStringLiteral("Item %1").arg(i), 1234.57, i == 0 ? 1000.0 : 0.0});
    const DefinicaoRelatorio d = RelatoriosCusto::detalhamentoCustos("SIS", "D1", "DESENVOLVIMENTO", itens);
    // The definition carries its paper size, checked here before rendering.
    QCOMPARE(d.papel, QSizeF(215.9, 279.4));
    const QString texto = pdf(d, "detalhamento.pdf");
    QVERIFY2(texto.contains("Detalhamento de Custos"), qPrintable(texto.left(2000)));
    QVERIFY(texto.contains(
        QRegularExpression("Fase\\s+Item\\s+Descrição Custo\\s+Valor Previsto\\s+Valor Efetivo")));
    QVERIFY(texto.contains(QRegularExpression("Desenho\\s+59\\s+Item 59\\s+1\\.234,57\\s+0,00")));
    // 60 x 1.234,57 = 74.074,20, on the last page.
    QVERIFY(texto.contains(QRegularExpression("TOTAIS\\s+74\\.074,20\\s+1\\.000,00")));
    // pdftotext ends each page with a form feed, so two or more mean the table broke onto at least
    // a second page.
    QVERIFY(texto.count(QChar('\f')) >= 2);
}

QTEST_MAIN(TestRelatoriosCusto)
#include "tst_relatorios_custo.moc"
