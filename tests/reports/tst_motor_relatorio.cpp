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
};

namespace
{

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
        b.altura += 0.5;
        d.detalhes << b;
    }
    d.resumo.linha(0.5, 0, d.larguraUtil(), 0.2);
    d.resumo.texto(QRectF(0, 1.5, 60, 0), "Total de Pontos", FontesRelatorio::negritoItalico(), Qt::AlignLeft,
                   "resumo");
    return d;
}

} // namespace

void TestMotorRelatorio::quebraDePaginaSemPerderNemRepetir_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("palavras");
    QTest::newRow("400 linhas curtas") << 400 << 1;
    QTest::newRow("300 linhas com descrições longas") << 300 << 25;
}

void TestMotorRelatorio::quebraDePaginaSemPerderNemRepetir()
{
    QFETCH(int, linhas);
    QFETCH(int, palavras);
    const DefinicaoRelatorio d = definicao(linhas, palavras);
    const DocumentoRelatorio doc = d.montar(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    QVERIFY(doc.paginas.size() > 3);
    QStringList vistas;
    for (int i = 0; i < doc.paginas.size(); ++i) {
        const PaginaRelatorio &pg = doc.paginas.at(i);
        QVERIFY(pg.elemento("lblTitulo"));
        QCOMPARE(pg.elemento("QRSysData3")->texto,
                 QStringLiteral("Página %1 de %2").arg(i + 1).arg(doc.paginas.size()));
        QCOMPARE(pg.elemento("QRSysData4")->texto, QStringLiteral("04/03/2026 05:06:07"));
        QCOMPARE(pg.elemento("lblAplicativo") != nullptr, i == 0);
        QVERIFY(pg.textos().contains("Descrição"));
        double ultimo = 0;
        for (const ElementoPagina &e : pg.elementos) {
            // Everything inside the margins: left 20, top 10, right 10, bottom 10.
            QVERIFY2(e.retangulo.left() >= 20 - 1e-9 && e.retangulo.right() <= 200 + 1e-9,
                     qPrintable(e.texto));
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
    QVERIFY(doc.paginas.last().elemento("resumo"));
    for (int i = 0; i + 1 < doc.paginas.size(); ++i)
        QVERIFY(!doc.paginas.at(i).elemento("resumo"));
}

void TestMotorRelatorio::resumoVaiParaNovaPaginaQuandoNaoCabe()
{
    // Some count of rows fills the first page so that the summary no longer
    // fits after the last row: the summary then opens page 2 alone.
    bool achado = false;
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
        QVERIFY(doc.paginas.at(1).textos().contains("Descrição"));
        QCOMPARE(doc.paginas.at(1).elemento("QRSysData3")->texto, QStringLiteral("Página 2 de 2"));
    }
    QVERIFY(achado);
}

void TestMotorRelatorio::relatorioVazioImprimeCabecalhos()
{
    const DocumentoRelatorio doc = definicao(0, 1).montar();
    QCOMPARE(doc.paginas.size(), 1);
    QVERIFY(doc.paginas.first().textos().contains("Aplicativo:"));
    QVERIFY(doc.paginas.first().elemento("resumo"));
    QCOMPARE(doc.paginas.first().elemento("QRSysData3")->texto, QStringLiteral("Página 1 de 1"));
}

void TestMotorRelatorio::bandaMaiorQueAPaginaNaoTravaOLeiaute()
{
    DefinicaoRelatorio d = definicao(3, 1);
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
    QCOMPARE(texto.count("\f"), doc.paginas.size());
    QProcess f;
    f.start(QStandardPaths::findExecutable("pdffonts"), {arquivo});
    QVERIFY(f.waitForFinished(20000));
    const QStringList linhasFontes = QString::fromUtf8(f.readAllStandardOutput()).split('\n').mid(2);
    QVERIFY(!linhasFontes.join("").trimmed().isEmpty());
    for (const QString &l : linhasFontes) {
        if (l.trimmed().isEmpty())
            continue;
        // name type encoding emb sub uni object ID
        const QStringList c = l.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        QVERIFY2(c.size() >= 7 && c.at(c.size() - 5) == "yes", qPrintable(l)); // emb
    }
}

QTEST_MAIN(TestMotorRelatorio)
#include "tst_motor_relatorio.moc"
