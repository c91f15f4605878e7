/*
 * Exercises the report layout engine. A report definition is built from title, column-header,
 * detail and summary bands and assembled into pages, and the tests check each page's named
 * elements for order, margins, page numbering and where the summary lands. Other cases make the
 * detail bands on demand through a generator callback and require the same layout as stored bands,
 * element by element. Some hand pages one at a time to a callback that can stop pagination. The
 * PDF cases write through the renderer and read the file back with the pdftotext and pdffonts
 * tools, skipping when pdftotext is not installed.
 */
#include "reports/MotorRelatorio.h"
#include "reports/RenderizadorRelatorio.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestMotorRelatorio : public QObject
{
    Q_OBJECT
private slots:
    void quebraDePaginaSemPerderNemRepetir_data();
    void quebraDePaginaSemPerderNemRepetir();
    void resumoVaiParaNovaPaginaQuandoNaoCabe();
    void relatorioVazioImprimeCabecalhos();
    void bandaMaiorQueAPaginaNaoTravaOLeiaute();
    void pdfPesquisavelComFontesEmbutidas();
    void bandasSobDemandaPaginadasComoAsGuardadas_data();
    void bandasSobDemandaPaginadasComoAsGuardadas();
    void paginarParaQuandoPedido();
    void pdfPaginaAPaginaIgualAoDoDocumento();
};

namespace
{

// Builds a report with `linhas` detail rows named "linha" and labelled L0000, L0001 and so on. Row
// i gets `palavrasDescricao` words plus 3 more for each step of i mod 7, so row 5 with 1 base word
// wraps 16 words, and row heights vary through every cycle of seven. The summary holds a rule and
// a text named "resumo", which the tests look for.
DefinicaoRelatorio definicao(int linhas, int palavrasDescricao)
{
    DefinicaoRelatorio d;
    d.titulo = QStringLiteral("Análise de Pontos de Função - Teste");
    d.tituloBanda = DefinicaoRelatorio::bandaTitulo(d.larguraUtil(), "APL", "PRJ", "DESENVOLVIMENTO");
    d.cabecalhoColunas.texto(QRectF(0, 0, 20, 0), "Função", FontesRelatorio::negritoItalico());
    d.cabecalhoColunas.texto(QRectF(20, 0, 100, 0), "Descrição", FontesRelatorio::negritoItalico());
    d.cabecalhoColunas.linha(4.5, 0, d.larguraUtil(), 0.2);
    for (int i = 0; i < linhas; ++i) {
        Banda b;
        b.texto(QRectF(0, 0.5, 20, 0), QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')),
                FontesRelatorio::normal(), Qt::AlignLeft, QStringLiteral("linha"));
        QStringList palavras;
        for (int p = 0; p < palavrasDescricao + (i % 7) * 3; ++p)
            palavras << QStringLiteral("descrição%1").arg(p);
        b.textoQuebrado(QRectF(20, 0.5, 100, 0), palavras.join(' '), FontesRelatorio::normal());
        // Grows each row by 0.5 past its current height, so consecutive rows never share a top and
        // their order can be checked by position.
        b.altura += 0.5;
        d.detalhes << b;
    }
    d.resumo.linha(0.5, 0, d.larguraUtil(), 0.2);
    d.resumo.texto(QRectF(0, 1.5, 60, 0), "Total de Pontos", FontesRelatorio::negritoItalico(), Qt::AlignLeft,
                   "resumo");
    return d;
}

// The same report with the detail bands from `guardadas` on made on demand.
DefinicaoRelatorio sobDemanda(DefinicaoRelatorio d, int guardadas)
{
    // The copy is taken before `detalhes` is cut so that the generator can capture every band. The
    // generator's index counts from the first generated band, hence `guardadas + i`: with 300 rows
    // and 150 kept, index 0 yields band 150 and `quantidadeGerada` is 150.
    const QList<Banda> todas = d.detalhes;
    d.detalhes = todas.mid(0, guardadas);
    d.quantidadeGerada = todas.size() - guardadas;
    d.gerarDetalhe = [todas, guardadas](qsizetype i) { return todas.at(guardadas + i); };
    return d;
}

// Runs pdftotext in layout mode with "-" as output, so the text arrives on standard output. It
// waits up to 20 seconds and returns whatever was read, which may be empty if the tool fails.
QString textoPdf(const QString &arquivo)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", arquivo, "-"});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

void TestMotorRelatorio::quebraDePaginaSemPerderNemRepetir_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("palavras");
    // Short one-line rows and tall wrapped rows stress page breaks in different ways.
    QTest::newRow("400 linhas curtas") << 400 << 1;
    QTest::newRow("300 linhas com descrições longas") << 300 << 25;
}

void TestMotorRelatorio::quebraDePaginaSemPerderNemRepetir()
{
    QFETCH(int, linhas);
    QFETCH(int, palavras);
    const DefinicaoRelatorio d = definicao(linhas, palavras);
    // A fixed timestamp lets the date text printed on every page be compared exactly.
    const DocumentoRelatorio doc = d.montar(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    QVERIFY(doc.paginas.size() > 3);
    QStringList vistas;
    for (int i = 0; i < doc.paginas.size(); ++i) {
        const PaginaRelatorio &pg = doc.paginas.at(i);
        QVERIFY(pg.elemento("lblTitulo"));
        // The total in "Página i de N" is the final page count, so every page, including the
        // first, must show it once layout is done.
        QCOMPARE(pg.elemento("QRSysData3")->texto,
                 QStringLiteral("Página %1 de %2").arg(i + 1).arg(doc.paginas.size()));
        QCOMPARE(pg.elemento("QRSysData4")->texto, QStringLiteral("04/03/2026 05:06:07"));
        // The application label appears only on the first page, while the column header
        // "Descrição" must repeat on every page.
        QCOMPARE(pg.elemento("lblAplicativo") != nullptr, i == 0);
        QVERIFY(pg.textos().contains("Descrição"));
        double ultimo = 0;
        // Rows must have strictly rising tops within a page and are collected across pages in
        // order. The count and sequence checks after the loop prove that no row was lost or
        // repeated at a break.
        for (const ElementoPagina &e : pg.elementos) {
            // Everything inside the margins: left 20, top 10, right 10, bottom 10.
            QVERIFY2(e.retangulo.left() >= 20 - 1e-9 && e.retangulo.right() <= 200 + 1e-9,
                     qPrintable(e.texto));
            // The 1e-9 slack absorbs floating-point rounding at the margin edges.
            QVERIFY2(e.retangulo.top() >= 10 - 1e-9 && e.retangulo.bottom() <= 287 + 1e-9,
                     qPrintable(e.texto));
            if (e.nome == "linha") {
                vistas << e.texto;
                QVERIFY(e.retangulo.top() > ultimo);
                ultimo = e.retangulo.top();
            }
        }
    }
    QCOMPARE(vistas.size(), linhas);
    for (int i = 0; i < linhas; ++i)
        QCOMPARE(vistas.at(i), QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')));
    // The summary must appear on the last page and on no earlier one.
    QVERIFY(doc.paginas.last().elemento("resumo"));
    for (int i = 0; i + 1 < doc.paginas.size(); ++i)
        QVERIFY(!doc.paginas.at(i).elemento("resumo"));
}

void TestMotorRelatorio::resumoVaiParaNovaPaginaQuandoNaoCabe()
{
    // Some count of rows fills the first page so that the summary no longer
    // fits after the last row: the summary then opens page 2 alone.
    bool achado = false;
    // Tries row counts from 1 to 199 until one gives exactly two pages with no detail row on page
    // 2. With rows of 6 and a summary of 12, some count leaves less than 12 free on page 1 but
    // enough for all rows; the loop stops at the first such count.
    for (int n = 1; n < 200 && !achado; ++n) {
        DefinicaoRelatorio d = definicao(n, 1);
        for (Banda &b : d.detalhes)
            b.altura = 6; // rows of one height, a summary of two rows' height
        d.resumo.altura = 12;
        const DocumentoRelatorio doc = d.montar();
        if (doc.paginas.size() != 2 || doc.paginas.at(1).elemento("linha"))
            continue;
        achado = true;
        QVERIFY(doc.paginas.at(1).elemento("resumo"));
        QVERIFY(!doc.paginas.at(0).elemento("resumo"));
        // The page opened for the summary still repeats the column header and carries "Página 2 de
        // 2".
        QVERIFY(doc.paginas.at(1).textos().contains("Descrição"));
        QCOMPARE(doc.paginas.at(1).elemento("QRSysData3")->texto, QStringLiteral("Página 2 de 2"));
    }
    QVERIFY(achado);
}

void TestMotorRelatorio::relatorioVazioImprimeCabecalhos()
{
    // With zero rows the report still makes one page carrying the title band, the column header
    // and the summary.
    const DocumentoRelatorio doc = definicao(0, 1).montar();
    QCOMPARE(doc.paginas.size(), 1);
    QVERIFY(doc.paginas.first().textos().contains("Aplicativo:"));
    QVERIFY(doc.paginas.first().elemento("resumo"));
    QCOMPARE(doc.paginas.first().elemento("QRSysData3")->texto, QStringLiteral("Página 1 de 1"));
}

void TestMotorRelatorio::bandaMaiorQueAPaginaNaoTravaOLeiaute()
{
    DefinicaoRelatorio d = definicao(3, 1);
    // A band of 400 is taller than the usable page height. The layout must still end, here with
    // three pages, instead of breaking pages forever.
    d.detalhes[1].altura = 400;
    const DocumentoRelatorio doc = d.montar();
    QCOMPARE(doc.paginas.size(), 3);
}

void TestMotorRelatorio::pdfPesquisavelComFontesEmbutidas()
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) não instalado");
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("teste.pdf");
    // 120 rows, so the last label that must be searchable is L0119.
    const DocumentoRelatorio doc = definicao(120, 8).montar();
    QString erro;
    QVERIFY2(RenderizadorRelatorio::gravarPdf(doc, arquivo, &erro), qPrintable(erro));
    QProcess p;
    p.start(pdftotext, {"-layout", arquivo, "-"});
    QVERIFY(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY(texto.contains("Análise de Pontos de Função - Teste"));
    QVERIFY(texto.contains(QStringLiteral("Página %1 de %1").arg(doc.paginas.size())));
    QVERIFY(texto.contains("L0119"));
    // pdftotext ends every page with a form feed, so the count of "\f" equals the PDF's page
    // count.
    QCOMPARE(texto.count("\f"), doc.paginas.size());
    QProcess f;
    f.start(QStandardPaths::findExecutable("pdffonts"), {arquivo});
    QVERIFY(f.waitForFinished(20000));
    // pdffonts prints a header line and a dashed line before one line per font; mid(2) drops those
    // two lines.
    const QStringList linhasFontes = QString::fromUtf8(f.readAllStandardOutput()).split('\n').mid(2);
    QVERIFY(!linhasFontes.join("").trimmed().isEmpty());
    for (const QString &l : linhasFontes) {
        if (l.trimmed().isEmpty())
            continue;
        // name type encoding emb sub uni object ID
        const QStringList c = l.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        // Font types can contain spaces, so columns are counted from the end. The last five tokens
        // are emb, sub, uni and the two-part object ID, which puts "emb" at size - 5.
        QVERIFY2(c.size() >= 7 && c.at(c.size() - 5) == "yes", qPrintable(l)); // emb
    }
}

void TestMotorRelatorio::bandasSobDemandaPaginadasComoAsGuardadas_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("guardadas");
    QTest::addColumn<double>("resumo"); // height of the summary, 0 as it is
    QTest::newRow("todas sob demanda") << 300 << 0 << 0.0;
    QTest::newRow("metade guardada") << 300 << 150 << 0.0;
    // Zero rows with zero generated bands must still match the stored layout.
    QTest::newRow("nenhuma linha") << 0 << 0 << 0.0;
    // A summary of 250 cannot fit after the rows and forces a page of its own.
    QTest::newRow("resumo em página própria") << 300 << 0 << 250.0;
}

void TestMotorRelatorio::bandasSobDemandaPaginadasComoAsGuardadas()
{
    QFETCH(int, linhas);
    QFETCH(int, guardadas);
    QFETCH(double, resumo);
    DefinicaoRelatorio d = definicao(linhas, 25);
    if (resumo > 0)
        d.resumo.altura = resumo;
    // A footer band is added so that both modes are also checked for placing it on every page.
    d.rodape.texto(QRectF(0, 0, 60, 0), "rodapé", FontesRelatorio::normal(), Qt::AlignLeft, "rodape");
    const QDateTime quando(QDate(2026, 3, 4), QTime(5, 6, 7));
    const DocumentoRelatorio esperado = d.montar(quando);
    const DocumentoRelatorio doc = sobDemanda(d, guardadas).montar(quando);
    QCOMPARE(doc.paginas.size(), esperado.paginas.size());
    for (int i = 0; i < doc.paginas.size(); ++i) {
        const PaginaRelatorio &a = doc.paginas.at(i), &b = esperado.paginas.at(i);
        QCOMPARE(a.textos(), b.textos());
        QCOMPARE(a.elementos.size(), b.elementos.size());
        for (int k = 0; k < a.elementos.size(); ++k)
            QCOMPARE(a.elementos.at(k).retangulo, b.elementos.at(k).retangulo);
        QVERIFY(a.elemento("rodape"));
    }
    // Handed over one at a time, in order, each with the page count.
    int vistas = 0;
    QVERIFY(sobDemanda(d, guardadas).paginar(
        [&](PaginaRelatorio &pagina, int indice, int total) {
            // The checks run inside a lambda invoked at once because QCOMPARE returns void on
            // failure, while the page callback must return bool.
            [&] {
                QCOMPARE(indice, vistas);
                QCOMPARE(total, int(esperado.paginas.size()));
                QCOMPARE(pagina.textos(), esperado.paginas.at(indice).textos());
            }();
            ++vistas;
            // Returning true asks pagination to go on; paginar returns true once every page has
            // been handed over.
            return true;
        },
        quando));
    QCOMPARE(vistas, int(esperado.paginas.size()));
}

void TestMotorRelatorio::paginarParaQuandoPedido()
{
    const DefinicaoRelatorio d = sobDemanda(definicao(300, 25), 0);
    int vistas = 0;
    // The callback returns true for the first page (1 < 2) and false for the second, so pagination
    // must stop after two pages and paginar must return false.
    QVERIFY(!d.paginar([&](PaginaRelatorio &, int, int) { return ++vistas < 2; }));
    QCOMPARE(vistas, 2);
}

void TestMotorRelatorio::pdfPaginaAPaginaIgualAoDoDocumento()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) não instalado");
    QTemporaryDir pasta;
    const QDateTime quando(QDate(2026, 3, 4), QTime(5, 6, 7));
    // One on-demand definition is written twice: once from the fully assembled document, and once
    // page by page from the definition, which also reports the page count.
    const DefinicaoRelatorio d = sobDemanda(definicao(200, 12), 0);
    QString erro;
    QVERIFY2(RenderizadorRelatorio::gravarPdf(d.montar(quando), pasta.filePath("documento.pdf"), &erro),
             qPrintable(erro));
    int paginas = 0;
    QVERIFY2(RenderizadorRelatorio::gravarPdf(d, pasta.filePath("paginas.pdf"), &erro, &paginas, quando),
             qPrintable(erro));
    QCOMPARE(paginas, int(d.montar(quando).paginas.size()));
    const QString texto = textoPdf(pasta.filePath("paginas.pdf"));
    QVERIFY(texto.contains(QStringLiteral("Página %1 de %1").arg(paginas)));
    // Both files must give identical text, so page-by-page writing changes nothing visible.
    QCOMPARE(texto, textoPdf(pasta.filePath("documento.pdf")));
    // A file that cannot be written: the message names it.
    QVERIFY(!RenderizadorRelatorio::gravarPdf(d, pasta.filePath("nao/existe.pdf"), &erro));
    QVERIFY2(erro.contains("existe.pdf"), qPrintable(erro));
}

QTEST_MAIN(TestMotorRelatorio)
#include "tst_motor_relatorio.moc"
