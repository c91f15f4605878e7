/*
 * Drives the report preview window that TfQRPreview::exibir opens or reuses: zoom limits and zoom
 * commands, page navigation as reported by the lblStatus label, keyboard scrolling and Esc inside
 * an MDI area, and the window state kept in the system registry. Further cases cover saving to
 * PDF, printing when no printer exists, and ExibirRelatorio::visualizar when building the document
 * throws. Dialogs are answered by Dialogo::Respostas objects set up before each action. cleanup
 * deletes any instance left open, so each test starts with no preview.
 */
#include "core/ErroBanco.h"
#include "platform/RegistroSistema.h"
#include "reports/ExibirRelatorio.h"
#include "reports/MotorRelatorio.h"
#include "reports/RelatoriosProjeto.h"
#include "reports/TfQRPreview.h"
#include "widgets/Dialogo.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinterInfo>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

class TestPreview : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void zoomDentroDosLimites();
    void comandosDePagina_data();
    void comandosDePagina();
    void teclasEscERegistroDePosicao();
    void salvarPdfComNomePadrao();
    void semImpressoraOfereceSalvarPdf();
    void erroAoConstruirRetomaPinturaENaoAnexa();
    void segundoRelatorioSubstituiOPrimeiro();

private:
    // Builds a document of `linhas` one-text rows "Linha i" with the given title suffix. It is
    // shared as const, since the preview keeps a pointer to it.
    static std::shared_ptr<const DocumentoRelatorio> documento(int linhas, const QString &titulo = "Teste")
    {
        DefinicaoRelatorio d;
        d.titulo = "Análise de Pontos de Função - " + titulo;
        d.nomeArquivo = "SIS_P1_teste.pdf";
        d.tituloBanda = DefinicaoRelatorio::bandaTitulo(d.larguraUtil(), "SIS", "P1", "DESENVOLVIMENTO");
        for (int i = 0; i < linhas; ++i) {
            Banda b;
            b.texto(QRectF(0, 0, 50, 0), QStringLiteral("Linha %1").arg(i));
            d.detalhes << b;
        }
        return std::make_shared<const DocumentoRelatorio>(d.montar());
    }
    // Finds a toolbar action by object name and triggers it. A missing action fails the test, but
    // QVERIFY2 returns only from this helper.
    static void clicar(TfQRPreview *p, const char *nome)
    {
        QAction *a = p->findChild<QAction *>(nome);
        QVERIFY2(a, nome);
        a->trigger();
    }
    // Assumes the lblStatus label exists; the tests read navigation state through its text.
    static QString status(TfQRPreview *p) { return p->findChild<QLabel *>("lblStatus")->text(); }
};

// Runs after every test. A preview left open would be reused by the next call to exibir.
void TestPreview::cleanup()
{
    if (TfQRPreview::instancia())
        delete TfQRPreview::instancia();
}

void TestPreview::zoomDentroDosLimites()
{
    TfQRPreview *p = TfQRPreview::exibir(documento(5));
    QCOMPARE(p->windowTitle(), QStringLiteral("Visualização de Relatórios"));
    // A new preview opens maximized at 90 %.
    QCOMPARE(p->zoom(), 90);
    QVERIFY(p->isMaximized());
    // Zoom-out steps by 10, so from 90 eight clicks reach 10, and the ninth, which would give 0,
    // is refused.
    for (int i = 0; i < 9; ++i)
        clicar(p, "btnZoomMenos");
    QCOMPARE(p->zoom(), 10); // 0 is refused
    clicar(p, "btnZoomNormal");
    QCOMPARE(p->zoom(), 90);
    // From 1995 a step of 10 would pass 2000 and is refused. From 1990 it reaches exactly 2000,
    // and definirZoom(1) is ignored, leaving 2000.
    p->definirZoom(1995);
    clicar(p, "btnZoomMais");
    QCOMPARE(p->zoom(), 1995);
    p->definirZoom(1990);
    clicar(p, "btnZoomMais");
    QCOMPARE(p->zoom(), 2000);
    p->definirZoom(1);
    QCOMPARE(p->zoom(), 2000);
    // Ctrl+wheel zooms by 10 per notch.
    p->definirZoom(100);
    QWidget *vp = p->areaRolagem()->viewport();
    // An angle delta of 120 is one wheel notch; the Control modifier makes the wheel zoom instead
    // of scroll.
    QWheelEvent roda(QPointF(10, 10), vp->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                     Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &roda);
    QCOMPARE(p->zoom(), 110);
    // Fit width: the page as wide as the view.
    clicar(p, "btnAjustarLargura");
    const int largura = p->areaRolagem()->widget()->width();
    // Allows 2 % of the view width plus 2 pixels for frames and scroll bars.
    QVERIFY2(qAbs(largura - vp->width()) <= vp->width() / 50 + 2, qPrintable(QString::number(largura)));
    QCOMPARE(p->findChild<QAction *>("btnZoomMais")->toolTip(), QStringLiteral("Aumentar"));
    QCOMPARE(p->findChild<QAction *>("btnPrintSetup")->toolTip(), QStringLiteral("Configurar Impressão"));
}

void TestPreview::comandosDePagina_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QStringList>("comandos");
    QTest::addColumn<QStringList>("status");
    QTest::newRow("uma página: tudo fica na página 1")
        << 3 << QStringList{"btnNextPage", "btnLastPage", "btnPreviousPage", "btnFirstPage"}
        << QStringList{"Página 1 de 1", "Página 1 de 1", "Página 1 de 1", "Página 1 de 1"};
    // With 150 rows there are three pages. "Previous" on page 1 and "next" on page 3 must leave
    // the page unchanged.
    QTest::newRow("três páginas") << 150 << QStringList{"btnPreviousPage", "btnNextPage",  "btnNextPage",
                                                        "btnNextPage",     "btnFirstPage", "btnLastPage"}
                                  << QStringList{"Página 1 de 3", "Página 2 de 3", "Página 3 de 3",
                                                 "Página 3 de 3", "Página 1 de 3", "Página 3 de 3"};
}

void TestPreview::comandosDePagina()
{
    QFETCH(int, linhas);
    QFETCH(QStringList, comandos);
    QFETCH(QStringList, status);
    TfQRPreview *p = TfQRPreview::exibir(documento(linhas));
    // The expected total is the last word of the first status, so "Página 1 de 3" gives 3.
    QCOMPARE(p->totalPaginas(), status.first().section(' ', -1).toInt());
    QCOMPARE(TestPreview::status(p), QStringLiteral("Página 1 de %1").arg(p->totalPaginas()));
    for (int i = 0; i < comandos.size(); ++i) {
        clicar(p, qPrintable(comandos.at(i)));
        QCOMPARE(TestPreview::status(p), status.at(i));
    }
}

void TestPreview::teclasEscERegistroDePosicao()
{
    QMainWindow principal;
    auto *area = new QMdiArea;
    principal.setCentralWidget(area);
    principal.resize(900, 700);
    principal.show();
    // Given an MDI area, the preview is placed inside an MDI subwindow.
    TfQRPreview *p = TfQRPreview::exibir(documento(150), area);
    QVERIFY(qobject_cast<QMdiSubWindow *>(p->parentWidget()));
    // At 200 % the page is taller than the view, so the vertical scroll bar has a range to move
    // in.
    p->definirZoom(200);
    QScrollBar *v = p->areaRolagem()->verticalScrollBar();
    QVERIFY(v->maximum() > 0);
    QTest::keyClick(p, Qt::Key_PageDown);
    const int depois = v->value();
    QVERIFY(depois > 0);
    QTest::keyClick(p, Qt::Key_Up);
    QVERIFY(v->value() < depois);
    QTest::keyClick(p, Qt::Key_Escape);
    // Polls until the instance is gone, since closing need not take effect at once.
    QTRY_VERIFY(!TfQRPreview::instancia());
    RegistroSistema registro(RegistroSistema::Raiz::UsuarioAtual);
    // Closing must have stored the window state and a positive width under the form's registry
    // key.
    QVERIFY(registro.abrirChave("\\Software\\Tarvex\\Zelmora\\Forms\\fQRPreview", false));
    QCOMPARE(registro.lerTexto("WindowState"), QStringLiteral("2"));
    QVERIFY(registro.lerTexto("Width").toInt() > 0);
    // Reopened: maximized at 90 % again.
    TfQRPreview *q = TfQRPreview::exibir(documento(3), area);
    QCOMPARE(q->zoom(), 90);
    QVERIFY(q->parentWidget()->isMaximized());
}

void TestPreview::salvarPdfComNomePadrao()
{
    QTemporaryDir pasta;
    TfQRPreview *p = TfQRPreview::exibir(documento(150));
    Dialogo::Respostas respostas;
    // The file answer is queued before the click; saving appends ".pdf" to the chosen name.
    respostas.responderArquivo(pasta.filePath("saida")); // ".pdf" is added
    clicar(p, "btnSalvarPdf");
    QVERIFY(QFileInfo::exists(pasta.filePath("saida.pdf")));
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        return;
    QProcess proc;
    proc.start(pdftotext, {pasta.filePath("saida.pdf"), "-"});
    QVERIFY(proc.waitForFinished(20000));
    const QString texto = QString::fromUtf8(proc.readAllStandardOutput());
    // Checked only when pdftotext exists: 150 rows give three pages, the last holding "Linha 149".
    QVERIFY(texto.contains("Página 3 de 3") && texto.contains("Linha 149"));
    // The slash in the project code becomes an underscore in the default file name.
    QCOMPARE(RelatoriosProjeto::nomeArquivoPdf({"SIS", "P/1", "X"}, "funcoes-dados"),
             QStringLiteral("SIS_P_1_funcoes-dados.pdf"));
}

void TestPreview::semImpressoraOfereceSalvarPdf()
{
    // Only meaningful on a machine with no printers, where printing offers a PDF instead.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("há impressoras instaladas nesta máquina");
    QTemporaryDir pasta;
    TfQRPreview *p = TfQRPreview::exibir(documento(3));
    Dialogo::Respostas respostas;
    // The yes answers the single question offering to save a PDF; the file answer names the
    // output.
    respostas.responderSim();
    respostas.responderArquivo(pasta.filePath("impresso.pdf"));
    clicar(p, "btnPrint");
    QCOMPARE(respostas.perguntas().size(), 1);
    QVERIFY(respostas.perguntas().first().startsWith("Nenhuma impressora está disponível."));
    QVERIFY(QFileInfo::exists(pasta.filePath("impresso.pdf")));
    // Declined: nothing written, nothing else asked.
    Dialogo::Respostas nao;
    nao.responderNao();
    clicar(p, "btnPrint");
    QCOMPARE(nao.respostasPendentes(), 0);
    QVERIFY(nao.semResposta().isEmpty());
}

void TestPreview::erroAoConstruirRetomaPinturaENaoAnexa()
{
    QMainWindow principal;
    principal.show();
    Dialogo::Respostas respostas;
    // The builder throws a database error. visualizar must return false, leave the main window's
    // updates enabled, attach no preview and show exactly one message naming the table.
    const bool ok = ExibirRelatorio::visualizar(&principal, nullptr, []() -> DocumentoRelatorio {
        throw ErroBanco(ErroBanco::Tipo::Outro, "tabela FUN_TD_D ausente", "-204");
    });
    QVERIFY(!ok);
    QVERIFY(principal.updatesEnabled());
    QVERIFY(!TfQRPreview::instancia());
    QCOMPARE(respostas.mensagensMostradas().size(), 1);
    QVERIFY(respostas.mensagensMostradas().first().contains("FUN_TD_D"));
    // A Recusa must also return false, and its text must be shown exactly as thrown.
    QVERIFY(!ExibirRelatorio::visualizar(&principal, nullptr, []() -> DocumentoRelatorio {
        throw Recusa("Projeto sem tamanho definido!");
    }));
    QCOMPARE(respostas.mensagensMostradas().last(), QStringLiteral("Projeto sem tamanho definido!"));
    QVERIFY(principal.updatesEnabled());
}

void TestPreview::segundoRelatorioSubstituiOPrimeiro()
{
    // A second exibir while a preview is open reuses the same window, returns it to page 1 and
    // replaces its document.
    TfQRPreview *p = TfQRPreview::exibir(documento(150, "Primeiro"));
    clicar(p, "btnLastPage");
    TfQRPreview *q = TfQRPreview::exibir(documento(3, "Segundo"));
    QCOMPARE(p, q);
    QCOMPARE(q->paginaAtual(), 1);
    QCOMPARE(status(q), QStringLiteral("Página 1 de 1"));
    QCOMPARE(q->documento()->titulo, QStringLiteral("Análise de Pontos de Função - Segundo"));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
