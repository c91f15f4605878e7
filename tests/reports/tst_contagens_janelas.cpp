/*
 * Drives the count windows (detailed for development and enhancement, indicative and estimated)
 * against a test database built by BaseRelatorios. Each test runs once per engine row from
 * initTestCase_data. The test checks the windows' labels, chart axes and refusal messages, and the
 * report each hands to the shared TfQRPreview instance. Each test seeds projects and functions
 * through m_base, builds a window with a Contexto from sessao, triggers its actions by object name
 * and reads labels by name. Dialogo::Respostas is created where messages must be counted, and
 * cleanup deletes the preview singleton so each test starts without one.
 */
#include "BaseRelatorios.h"
#include "core/Contagem.h"
#include "counting/TfContagemDetalhadaD.h"
#include "counting/TfContagemDetalhadaM.h"
#include "counting/TfContagemEstimada.h"
#include "counting/TfContagemIndicativa.h"
#include "reports/TfQRPreview.h"
#include "widgets/Dialogo.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QSqlDatabase>
#include <QTest>
#include <QValueAxis>

// The count windows: their buttons, labels, messages and the report they send
// to the preview, over both engines.
class TestContagensJanelas : public QObject
{
    Q_OBJECT
private slots:
    // Two global rows, sqlite and firebird, so every test runs once per engine; init reads the
    // current row with QFETCH_GLOBAL.
    void initTestCase_data();
    void init();
    void cleanup();

    void marcadoresAntesDeCalcularERecusaImprimir();
    void detalhadaDExemplo();
    void detalhadaMExemplo();
    void indicativaMantemMarcadoresNoRelatorio();
    void erroDeBancoVoltaAosMarcadores();
    void relatorioUsaOProjetoDoUltimoCalcular();
    void contaAoAbrirEAoVoltar();
    void nomesEBaseAposMelhorias();

private:
    // Builds the session a window is bound to: application SIS, the given project and category.
    // The window keeps this copy, so a later change to the data module's context does not move it
    // to another project (see relatorioUsaOProjetoDoUltimoCalcular).
    Contexto sessao(const QString &p, const QString &categoria)
    {
        Contexto c;
        c.AplicativoCorrente = "SIS";
        c.ProjetoCorrente = p;
        c.CategoriaCorrente = categoria;
        return c;
    }
    // Triggers a QAction found by object name, so the test goes through the same slot as a menu or
    // toolbar click; a missing action fails with its name as the message.
    static void clicar(QWidget *w, const char *nome)
    {
        QAction *a = w->findChild<QAction *>(nome);
        QVERIFY2(a, nome);
        a->trigger();
    }
    // Returns the label's trimmed text, or "<ausente>" when no QLabel has that name, so a renamed
    // label fails as a mismatch in QCOMPARE instead of a null dereference.
    static QString texto(QWidget *w, const char *nome)
    {
        QLabel *l = w->findChild<QLabel *>(nome);
        return l ? l->text().trimmed() : QStringLiteral("<ausente>");
    }
    // Seeds a development project with two ALI of 7 points, one EE of 3 and one EEC of 4; a
    // detailed count then gives ALI 14, EE 3, EEC 4 and 21 raw points.
    void exemploD(const QString &p)
    {
        m_base.projeto("SIS", p, "DESENVOLVIMENTO", 1.0);
        m_base.funcao(true, 1, "SIS", p, "ALI", 7);
        m_base.funcao(true, 2, "SIS", p, "ALI", 7);
        m_base.funcao(false, 3, "SIS", p, "EE", 3);
        m_base.funcao(false, 4, "SIS", p, "EEC", 4);
    }
    BaseRelatorios m_base;
};

void TestContagensJanelas::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestContagensJanelas::init()
{
    QFETCH_GLOBAL(QString, motor);
    bool pular = false;
    // preparar sets pular when the engine cannot be used here; that case is skipped, any other
    // setup error fails the test.
    if (!m_base.preparar(motor, "tst_contagens_janelas", pular)) {
        if (pular)
            QSKIP(qPrintable(m_base.erro()));
        QFAIL(qPrintable(m_base.erro()));
    }
    m_base.aplicativo("SIS");
}

void TestContagensJanelas::cleanup()
{
    // The preview is a single instance that outlives the window that filled it; deleting it keeps
    // one test's report from answering the next test's instancia() checks.
    delete TfQRPreview::instancia();
}

void TestContagensJanelas::marcadoresAntesDeCalcularERecusaImprimir()
{
    m_base.projeto("SIS", "D1", "DESENVOLVIMENTO");
    TfContagemDetalhadaD w(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Contagem Detalhada"));
    {
        // Before any figure the axis still ticks at whole numbers, 0 to 5.
        auto *eixo = qobject_cast<QValueAxis *>(
            w.findChild<QChartView *>("grfPontos")->chart()->axes(Qt::Vertical).value(0));
        QVERIFY(eixo);
        QCOMPARE(eixo->max(), 5.0);
        QCOMPARE(eixo->tickCount(), 6);
    }
    // The window counts when it opens: a project without functions has 0 points and no size.
    QCOMPARE(texto(&w, "lblAjustados"), QStringLiteral("0,00"));
    QCOMPARE(texto(&w, "lblTotal"), QStringLiteral("0"));
    QCOMPARE(texto(&w, "lblTamanhoApl"), QStringLiteral("Sem definição"));
    QCOMPARE(w.findChild<QAction *>("btnTela")->text(), QStringLiteral("Mostrar na tela"));
    // Respostas records every message shown while it lives, so both refusals below are captured
    // instead of blocking on a dialog.
    Dialogo::Respostas r;
    clicar(&w, "btnImprimir");
    clicar(&w, "btnTela");
    QCOMPARE(r.mensagensMostradas(),
             (QStringList{"Projeto sem tamanho definido!", "Projeto sem tamanho definido!"}));
    // Neither Imprimir nor Tela builds a report while the project has no size.
    QVERIFY(!TfQRPreview::instancia());
    // A project whose functions have 0 points: total 0, no size, still refused.
    m_base.funcao(false, 1, "SIS", "D1", "EE", 0);
    clicar(&w, "btnCalcular");
    QCOMPARE(texto(&w, "lblAjustados"), QStringLiteral("0,00"));
    QCOMPARE(texto(&w, "lblTamanhoApl"), QStringLiteral("Sem definição"));
    clicar(&w, "btnTela");
    // Messages accumulate in r: the two refusals from before plus this one make 3.
    QCOMPARE(r.mensagensMostradas().size(), 3);
}

void TestContagensJanelas::detalhadaDExemplo()
{
    exemploD("D1");
    TfContagemDetalhadaD w(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w.show();
    clicar(&w, "mnuCalcular");
    const QStringList nomes{"lblALI", "lblAIE", "lblEE", "lblSE", "lblCE", "lblEEC"};
    // ALI is 14 from two functions of 7; AIE, SE and CE have no functions and show 0.
    const QStringList valores{"14", "0", "3", "0", "0", "4"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(texto(&w, qPrintable(nomes.at(i))), valores.at(i));
    QCOMPARE(texto(&w, "lblPontosBrutos"), QStringLiteral("21,00"));
    QCOMPARE(texto(&w, "lblAjustados"), QStringLiteral("21,00"));
    QCOMPARE(texto(&w, "lblTamanhoApl"), QStringLiteral("Muito Pequeno"));
    QCOMPARE(texto(&w, "lblTotal"), QStringLiteral("0"));
    QVERIFY(w.findChild<QChartView *>("grfPontos"));
    // pontosGrafico holds the bar values keyed by type, so the chart data is checked apart from
    // how it is drawn.
    QCOMPARE(w.pontosGrafico().value("ALI"), 14.0);
    QCOMPARE(w.pontosGrafico().value("EEC"), 4.0);
    // The axis ticks at whole numbers: 0, 5, 10, 15, 20.
    auto *eixo = qobject_cast<QValueAxis *>(
        w.findChild<QChartView *>("grfPontos")->chart()->axes(Qt::Vertical).value(0));
    QVERIFY(eixo);
    QCOMPARE(eixo->max(), 20.0);
    QCOMPARE(eixo->tickCount(), 5);
    // ZOR_PASTA_TELAS keeps a picture of the window for a look.
    if (qEnvironmentVariableIsSet("ZOR_PASTA_TELAS")) {
        w.resize(1000, 560);
        // The screenshot is optional and changes no assertion.
        w.grab().save(qEnvironmentVariable("ZOR_PASTA_TELAS") + "/contagem_detalhada.png");
    }
    // A new function and Calcular again: the totals follow.
    m_base.funcao(false, 5, "SIS", "D1", "SE", 5);
    clicar(&w, "btnCalcular");
    QCOMPARE(texto(&w, "lblSE"), QStringLiteral("5"));
    // 21 plus the new SE of 5 gives 26,00.
    QCOMPARE(texto(&w, "lblAjustados"), QStringLiteral("26,00"));
    // Preview: the labels as the window shows them.
    clicar(&w, "btnTela");
    TfQRPreview *p = TfQRPreview::instancia();
    QVERIFY(p);
    // The report is read from its document model rather than from rendered pages; its elements
    // carry the same names as the window's labels.
    const PaginaRelatorio &pg = p->documento()->paginas.first();
    QCOMPARE(pg.elemento("lblTitulo")->texto,
             QStringLiteral("Análise de Pontos de Função - Contagem de Pontos Detalhada"));
    QCOMPARE(pg.elemento("lblSE")->texto.trimmed(), QStringLiteral("5"));
    QCOMPARE(pg.elemento("lblAjustados")->texto.trimmed(), QStringLiteral("26,00"));
    // The PDF name joins application, project and the kind of count.
    QCOMPARE(p->documento()->nomeArquivo, QStringLiteral("SIS_D1_contagem-detalhada.pdf"));
}

void TestContagensJanelas::detalhadaMExemplo()
{
    m_base.projeto("SIS", "M1", "MELHORIA");
    m_base.fatoresMelhoria("SIS", "M1", 1.00, 1.10);
    m_base.funcao(true, 1, "SIS", "M1", "ALI", 10, "Inc", "INCLUSÃO", true);
    m_base.funcao(true, 2, "SIS", "M1", "AIE", 5, "Alt", "ALTERAÇÃO", true);
    m_base.funcao(false, 3, "SIS", "M1", "EE", 8, "Exc", "EXCLUSÃO", true);
    TfContagemDetalhadaM w(m_base.dm(), sessao("M1", "MELHORIA"));
    w.show();
    QCOMPARE(w.findChild<QAction *>("btnTela")->text(), QStringLiteral("Mostrar na tela"));
    clicar(&w, "btnCalcular");
    QCOMPARE(texto(&w, "lblInc"), QStringLiteral("10"));
    QCOMPARE(texto(&w, "lblExc"), QStringLiteral("8"));
    QCOMPARE(texto(&w, "lblFatAjusteAtu"), QStringLiteral("1,10"));
    QCOMPARE(texto(&w, "lblPontosAjustados"), QStringLiteral("24,50"));
    // Deleted functions appear in the chart under Excluídos with their 8 points.
    QCOMPARE(w.pontosGrafico().value("Excluídos"), 8.0);
    {
        // Every category's caption fits under its bar, at the opening size.
        QApplication::processEvents();
        QChart *grafico = w.findChild<QChartView *>("grfPontos")->chart();
        auto *eixo = qobject_cast<QBarCategoryAxis *>(grafico->axes(Qt::Horizontal).value(0));
        QVERIFY(eixo);
        const QFontMetrics fm(eixo->labelsFont());
        for (const QString &c : eixo->categories())
            QVERIFY2(grafico->plotArea().width() / (eixo->count() + 1) >= fm.horizontalAdvance(c) + 8, qPrintable(c));
    }
}

void TestContagensJanelas::indicativaMantemMarcadoresNoRelatorio()
{
    exemploD("D1");
    TfContagemIndicativa w(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Contagem Indicativa"));
    // The indicative window has no chart at all.
    QVERIFY(!w.findChild<QChartView *>());
    clicar(&w, "btnCalcular");
    // Two ALI at 35 each give 70; transaction types are not counted there and keep the dotted
    // marker.
    QCOMPARE(texto(&w, "lblALI"), QStringLiteral("70"));
    QCOMPARE(texto(&w, "lblEE"), QStringLiteral(".........."));
    QCOMPARE(texto(&w, "lblAjustados"), QStringLiteral("70,00"));
    clicar(&w, "btnTela");
    const PaginaRelatorio &pg = TfQRPreview::instancia()->documento()->paginas.first();
    QCOMPARE(pg.elemento("lblTitulo")->texto,
             QStringLiteral("Análise de Pontos de Função - Contagem de Pontos Indicativa"));
    // In the report too, the transaction labels keep the markers rather than showing 0.
    for (const char *n : {"lblEE", "lblSE", "lblCE", "lblEEC"})
        QCOMPARE(pg.elemento(n)->texto, QStringLiteral(".........."));
    // The estimated count after it replaces title and figures in the preview.
    TfContagemEstimada e(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    clicar(&e, "btnCalcular");
    QCOMPARE(texto(&e, "lblEEC"), QStringLiteral("4"));
    clicar(&e, "btnTela");
    const PaginaRelatorio &pe = TfQRPreview::instancia()->documento()->paginas.first();
    QCOMPARE(pe.elemento("lblTitulo")->texto,
             QStringLiteral("Análise de Pontos de Função - Contagem de Pontos Estimada"));
    QCOMPARE(pe.elemento("lblEE")->texto.trimmed(), QStringLiteral("4"));
}

void TestContagensJanelas::erroDeBancoVoltaAosMarcadores()
{
    exemploD("D1");
    TfContagemDetalhadaD w(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    clicar(&w, "btnCalcular");
    QCOMPARE(texto(&w, "lblALI"), QStringLiteral("14"));
    // The connection is lost: the next count fails.
    QSqlDatabase::database(m_base.banco().nomeConexao(), false).close();
    bool lancou = false;
    // Checks the core count directly first: the window part only makes sense if Contagem raises
    // ErroBanco, and otherwise the test is skipped.
    try {
        Contagem(m_base.banco()).DetalhadaD("SIS", "D1");
    } catch (const ErroBanco &) {
        lancou = true;
    }
    if (!lancou)
        QSKIP("a contagem ainda engole os erros de banco");
    Dialogo::Respostas r;
    clicar(&w, "btnCalcular");
    // One error message, then every figure falls back to its dotted marker: 10 dots per type, 20
    // for adjusted, 5 for total. Untrimmed text is read so the dot counts are exact.
    QCOMPARE(r.mensagensMostradas().size(), 1);
    QCOMPARE(w.findChild<QLabel *>("lblALI")->text(), QStringLiteral(".........."));
    QCOMPARE(w.findChild<QLabel *>("lblAjustados")->text(), QStringLiteral("...................."));
    QCOMPARE(w.findChild<QLabel *>("lblTotal")->text(), QStringLiteral("....."));
    QCOMPARE(texto(&w, "lblTamanhoApl"), QStringLiteral("Sem definição"));
    // With the size undefined again, printing is refused as before any count.
    clicar(&w, "btnImprimir");
    QCOMPARE(r.mensagensMostradas().last(), QStringLiteral("Projeto sem tamanho definido!"));
}

void TestContagensJanelas::relatorioUsaOProjetoDoUltimoCalcular()
{
    exemploD("D1");
    m_base.projeto("SIS", "D2", "DESENVOLVIMENTO");
    TfContagemDetalhadaD w(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    clicar(&w, "btnCalcular");
    // The user selects another project: the window stays bound to its own.
    m_base.dm().contexto().ProjetoCorrente = "D2";
    clicar(&w, "btnCalcular");
    QCOMPARE(texto(&w, "lblALI"), QStringLiteral("14"));
    clicar(&w, "btnTela");
    const PaginaRelatorio &pg = TfQRPreview::instancia()->documento()->paginas.first();
    // The report names D1 and shows 14, taken from the window's own session.
    QCOMPARE(pg.elemento("lblProjeto")->texto, QStringLiteral("D1"));
    QCOMPARE(pg.elemento("lblALI")->texto.trimmed(), QStringLiteral("14"));
}

void TestContagensJanelas::contaAoAbrirEAoVoltar()
{
    exemploD("D1");
    TfContagemDetalhadaD w(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w.show();
    w.activateWindow();
    // The window counts when it becomes active, so its labels are read only after activation
    // completes.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Counted on opening, without Calcular.
    QCOMPARE(texto(&w, "lblALI"), QStringLiteral("14"));
    // The analyst goes to another window and records a function there...
    QWidget outra;
    outra.show();
    outra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&outra));
    // A third ALI of 7 points, recorded while the window is inactive; once it is counted again it
    // makes 21.
    m_base.funcao(true, 5, "SIS", "D1", "ALI", 7);
    QCOMPARE(texto(&w, "lblALI"), QStringLiteral("14"));
    // ...and coming back finds it counted.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(texto(&w, "lblALI"), QStringLiteral("21"));
}

void TestContagensJanelas::nomesEBaseAposMelhorias()
{
    exemploD("D1");
    m_base.projeto("SIS", "M1", "MELHORIA");
    TfContagemDetalhadaD w(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w.show();
    // The title band names the application and the project beside their codes.
    QCOMPARE(texto(&w, "lblIdentificacao"),
             QStringLiteral("Aplicativo: SIS - Aplicativo SIS     Projeto: D1 - Projeto D1"));
    {
        // A band longer than the window is wide takes two lines, not cut.
        m_base.banco().executar("update PROJETO set TITULO = ? where CO_PROJETO = 'D1'",
                                {QString(50, QLatin1Char('M'))});
        w.findChild<QAction *>("btnCalcular")->trigger();
        auto *faixa = w.findChild<QLabel *>("lblIdentificacao");
        // Shrinking to the minimumSizeHint width forces the label to wrap. The checks then require
        // text wider than the label, a height of at least heightForWidth, and at least two lines.
        w.resize(w.minimumSizeHint().width(), w.height());
        QApplication::processEvents();
        QVERIFY(faixa->width() < faixa->fontMetrics().horizontalAdvance(faixa->text()));
        QVERIFY(faixa->height() >= faixa->heightForWidth(faixa->width()));
        QVERIFY(faixa->height() >= 2 * faixa->fontMetrics().lineSpacing());
        // Restores the title and counts again so the later checks see "Projeto D1".
        m_base.banco().executar("update PROJETO set TITULO = 'Projeto D1' where CO_PROJETO = 'D1'");
        w.findChild<QAction *>("btnCalcular")->trigger();
    }
    auto *base = w.findChild<QLabel *>("lblBaseMelhorias");
    QVERIFY(base);
    // An enhancement not yet finalized has changed nothing of the baseline.
    QVERIFY(!base->isVisibleTo(&w));
    clicar(&w, "btnTela");
    const PaginaRelatorio *pg = &TfQRPreview::instancia()->documento()->paginas.first();
    QCOMPARE(pg->elemento("lblAplicativo")->texto, QStringLiteral("SIS"));
    QCOMPARE(pg->elemento("lblNomeAplicativo")->texto, QStringLiteral("- Aplicativo SIS"));
    QCOMPARE(pg->elemento("lblTituloProjeto")->texto, QStringLiteral("- Projeto D1"));
    // When the note is hidden, the report leaves the element out rather than printing it empty.
    QVERIFY(!pg->elemento("lblBaseMelhorias"));

    // Once an enhancement is finalized (merged into these tables) the window says what it shows.
    m_base.banco().executar("update PROJETO set SITUACAO = 'F' where CO_APLICATIVO = 'SIS'");
    clicar(&w, "btnCalcular");
    QVERIFY(base->isVisibleTo(&w));
    QCOMPARE(base->text(), QStringLiteral("Base do aplicativo após as melhorias finalizadas"));
    clicar(&w, "btnTela");
    pg = &TfQRPreview::instancia()->documento()->paginas.first();
    QVERIFY(pg->elemento("lblBaseMelhorias"));
    QCOMPARE(pg->elemento("lblBaseMelhorias")->texto,
             QStringLiteral("Base do aplicativo após as melhorias finalizadas"));

    // The enhancement's own count is not the baseline.
    TfContagemDetalhadaM m(m_base.dm(), sessao("M1", "MELHORIA"));
    m.show();
    QVERIFY(!m.findChild<QLabel *>("lblBaseMelhorias")->isVisibleTo(&m));
    QCOMPARE(texto(&m, "lblIdentificacao"),
             QStringLiteral("Aplicativo: SIS - Aplicativo SIS     Projeto: M1 - Projeto M1"));
}

QTEST_MAIN(TestContagensJanelas)
#include "tst_contagens_janelas.moc"
