/*
 * The single report preview window. A static QPointer holds the one instance: exibir creates it,
 * inside an MDI sub-window when an area is given, or reuses it, and anexar swaps in a new shared
 * document and goes back to page 1. VistaPagina sits in a scroll area, sizes itself to the paper
 * at the current zoom and draws the current page through RenderizadorRelatorio on each paint.
 * Every change of zoom or page goes through atualizar to resize that view and refresh the status
 * text. Printing and saving draw the same attached pages; when printing is impossible or fails, a
 * PDF is offered instead.
 */
#include "reports/TfQRPreview.h"

#include "platform/RegistroSistema.h"
#include "reports/RenderizadorRelatorio.h"
#include "widgets/Dialogo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

// The page on screen: the current page drawn at the preview's zoom.
class VistaPagina : public QWidget
{
public:
    // WA_OpaquePaintEvent: paintEvent fills the exposed area with white itself, so Qt need not
    // clear the background first.
    explicit VistaPagina(TfQRPreview &preview) : QWidget(nullptr), m_preview(preview)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // At 96 dpi and 90 % this is 96 / 25.4 × 0.9 ≈ 3.40 pixels per millimetre.
    double pixelsPorMm() const { return logicalDpiX() / 25.4 * m_preview.zoom() / 100.0; }
    void ajustarTamanho()
    {
        const DocumentoRelatorio *d = m_preview.documento();
        // With no document the view keeps an A4 sheet's size: 210 × 297 mm at 3.40 pixels per mm
        // is 714 × 1010 pixels.
        const QSizeF papel = d ? d->papel : QSizeF(210, 297);
        setFixedSize(qMax(1, qRound(papel.width() * pixelsPorMm())),
                     qMax(1, qRound(papel.height() * pixelsPorMm())));
        update();
    }

protected:
    void paintEvent(QPaintEvent *evento) override
    {
        QPainter p(this);
        p.fillRect(evento->rect(), Qt::white);
        const DocumentoRelatorio *d = m_preview.documento();
        if (!d || d->paginas.isEmpty())
            return;
        p.setClipRect(evento->rect());
        // paginaAtual is 1-based and stays within 1..total (anexar resets it to 1, irParaPagina
        // checks it), so with pages present the index is in range; the clip keeps drawing to the
        // exposed area.
        RenderizadorRelatorio::desenharPagina(p, d->paginas.at(m_preview.paginaAtual() - 1), pixelsPorMm());
    }

private:
    TfQRPreview &m_preview;
};

// QPointer becomes null when the window is destroyed, so instancia() then returns null.
QPointer<TfQRPreview> TfQRPreview::s_instancia;

namespace
{
// Registry key, under the current user, holding the window's placement.
const QString ChavePosicao = QStringLiteral("\\Software\\Tarvex\\Zelmora\\Forms\\fQRPreview");
}

TfQRPreview *TfQRPreview::instancia()
{
    return s_instancia.data();
}

// The preview goes into its sub-window before lerPosicao, so moldura() is the sub-window whose
// geometry is restored; the sub-window is deleted on close and takes the preview with it.
TfQRPreview *TfQRPreview::exibir(std::shared_ptr<const DocumentoRelatorio> documento, QMdiArea *area)
{
    TfQRPreview *p = s_instancia.data();
    if (!p) {
        p = new TfQRPreview;
        s_instancia = p;
        if (area) {
            QMdiSubWindow *sub = area->addSubWindow(p);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
        p->lerPosicao();
        p->moldura()->showMaximized();
        p->show();
        p->m_zoom = 90;
    }
    // New or reused, the window gets the document and is raised and focused, so a second report
    // replaces the first in the same window.
    p->anexar(std::move(documento));
    p->moldura()->raise();
    p->activateWindow();
    p->setFocus();
    return p;
}

// setFullPage(true) lets imprimir draw from the paper's corner, as it requires.
TfQRPreview::TfQRPreview(QWidget *pai)
    : QWidget(pai), m_impressora(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("fQRPreview"));
    setWindowTitle(QStringLiteral("Visualização de Relatórios"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    m_impressora->setFullPage(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_barra = new QToolBar(this);
    m_barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each button is a QAction wired to its click method; shortcuts are set only where one is
    // given.
    acao("btnZoomMais", QStringLiteral("Aumentar"), QStringLiteral("+"), &TfQRPreview::btnZoomMaisClick,
         QKeySequence::ZoomIn);
    acao("btnZoomMenos", QStringLiteral("Diminuir"), QStringLiteral("−"), &TfQRPreview::btnZoomMenosClick,
         QKeySequence::ZoomOut);
    acao("btnZoomNormal", QStringLiteral("Normal"), QStringLiteral("90%"), &TfQRPreview::btnZoomNormalClick);
    acao("btnAjustarLargura", QStringLiteral("Ajustar à largura"), QStringLiteral("↔"),
         &TfQRPreview::btnAjustarLarguraClick);
    m_barra->addSeparator();
    acao("btnFirstPage", QStringLiteral("Primeira Página"), QStringLiteral("|◀"),
         &TfQRPreview::btnFirstPageClick, QKeySequence(Qt::CTRL | Qt::Key_Home));
    acao("btnPreviousPage", QStringLiteral("Página Anterior"), QStringLiteral("◀"),
         &TfQRPreview::btnPreviousPageClick);
    acao("btnNextPage", QStringLiteral("Próxima Página"), QStringLiteral("▶"),
         &TfQRPreview::btnNextPageClick);
    acao("btnLastPage", QStringLiteral("Última Página"), QStringLiteral("▶|"), &TfQRPreview::btnLastPageClick,
         QKeySequence(Qt::CTRL | Qt::Key_End));
    m_barra->addSeparator();
    acao("btnPrintSetup", QStringLiteral("Configurar Impressão"), QStringLiteral("Configurar"),
         &TfQRPreview::btnPrintSetupClick);
    acao("btnPrint", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), &TfQRPreview::btnPrintClick,
         QKeySequence::Print);
    acao("btnSalvarPdf", QStringLiteral("Salvar PDF"), QStringLiteral("Salvar PDF"),
         &TfQRPreview::btnSalvarPdfClick, QKeySequence::Save);
    m_barra->addSeparator();
    acao("btnExit", QStringLiteral("Sair"), QStringLiteral("Sair"), &TfQRPreview::btnExitClick);
    layout->addWidget(m_barra);

    // Ctrl+wheel on the viewport is filtered to zoom instead of scrolling; NoFocus leaves the keys
    // to keyPressEvent.
    m_rolagem = new QScrollArea(this);
    m_rolagem->setObjectName(QStringLiteral("QRPreview"));
    m_rolagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_rolagem->setBackgroundRole(QPalette::Dark);
    m_rolagem->setFocusPolicy(Qt::NoFocus);
    m_vista = new VistaPagina(*this);
    m_rolagem->setWidget(m_vista);
    m_rolagem->viewport()->installEventFilter(this);
    layout->addWidget(m_rolagem, 1);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_rotuloStatus = new QLabel(m_status);
    m_rotuloStatus->setObjectName(QStringLiteral("lblStatus"));
    m_status->addWidget(m_rotuloStatus, 1);
    layout->addWidget(m_status);
    // Run once so the empty view gets its A4 size and the status reads "Página 0 de 0".
    atualizar();
}

// Clears the static pointer only while it still refers to this window.
TfQRPreview::~TfQRPreview()
{
    if (s_instancia == this)
        s_instancia = nullptr;
}

// WidgetWithChildrenShortcut makes the shortcuts fire only while focus is inside this preview.
QAction *TfQRPreview::acao(const char *nome, const QString &dica, const QString &texto,
                           void (TfQRPreview::*metodo)(), const QKeySequence &atalho)
{
    QAction *a = m_barra->addAction(texto);
    a->setObjectName(QString::fromLatin1(nome));
    a->setToolTip(dica);
    a->setStatusTip(dica);
    if (!atalho.isEmpty()) {
        a->setShortcut(atalho);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, metodo);
    return a;
}

// The window that is shown, moved and closed: the MDI sub-window when the preview sits in one,
// otherwise the preview itself.
QWidget *TfQRPreview::moldura() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return const_cast<TfQRPreview *>(this);
}

void TfQRPreview::anexar(std::shared_ptr<const DocumentoRelatorio> documento)
{
    m_documento = std::move(documento);
    // Page 1 even for a null or empty document; with no pages the status shows page 0 of 0.
    m_pagina = 1;
    if (m_documento)
        setWindowTitle(QStringLiteral("Visualização de Relatórios"));
    atualizar();
}

int TfQRPreview::totalPaginas() const
{
    return m_documento ? int(m_documento->paginas.size()) : 0;
}

QString TfQRPreview::textoStatus() const
{
    return QStringLiteral("Página %1 de %2").arg(totalPaginas() ? m_pagina : 0).arg(totalPaginas());
}

void TfQRPreview::atualizar()
{
    m_vista->ajustarTamanho();
    m_rotuloStatus->setText(textoStatus());
}

void TfQRPreview::definirZoom(int zoom)
{
    // Out-of-range values are ignored, not clamped: stepping down from 10 would give 0, so the
    // zoom stays at 10.
    if (zoom < 2 || zoom > 2000)
        return;
    m_zoom = zoom;
    atualizar();
}

void TfQRPreview::irParaPagina(int pagina)
{
    if (pagina < 1 || pagina > totalPaginas())
        return;
    m_pagina = pagina;
    // A new page is shown from its top.
    m_rolagem->verticalScrollBar()->setValue(0);
    atualizar();
}

void TfQRPreview::btnZoomMaisClick()
{
    definirZoom(m_zoom + 10);
}
void TfQRPreview::btnZoomMenosClick()
{
    definirZoom(m_zoom - 10);
}
void TfQRPreview::btnZoomNormalClick()
{
    definirZoom(90);
}

// The zoom that fits the paper into the viewport minus 2 pixels: 210 mm at 96 dpi is about 794
// pixels at 100 %, so a 700-pixel viewport gives 698 / 794, or 87 %. The clamp keeps the result in
// definirZoom's range, so it is never ignored.
void TfQRPreview::btnAjustarLarguraClick()
{
    const double larguraMm = m_documento ? m_documento->papel.width() : 210;
    const double util = m_rolagem->viewport()->width() - 2;
    const double em100 = larguraMm * m_vista->logicalDpiX() / 25.4;
    definirZoom(std::clamp(int(util / em100 * 100), 2, 2000));
}

void TfQRPreview::btnFirstPageClick()
{
    irParaPagina(1);
}
void TfQRPreview::btnPreviousPageClick()
{
    irParaPagina(m_pagina - 1);
}
void TfQRPreview::btnNextPageClick()
{
    irParaPagina(m_pagina + 1);
}
void TfQRPreview::btnLastPageClick()
{
    irParaPagina(totalPaginas());
}

void TfQRPreview::btnPrintSetupClick()
{
    // The dialog edits m_impressora directly, so the settings last for the following prints.
    QPageSetupDialog dialogo(m_impressora.get(), this);
    Dialogo::executar(dialogo);
}

void TfQRPreview::oferecerPdf(const QString &motivo)
{
    if (Dialogo::Confirmar(this, motivo + QStringLiteral("\nDeseja salvar o relatório em PDF?")))
        salvarPdf();
}

void TfQRPreview::btnPrintClick()
{
    if (!m_documento)
        return;
    // With no printer installed, saving as PDF is offered instead.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        oferecerPdf(QStringLiteral("Nenhuma impressora está disponível."));
        return;
    }
    // A native printer that is not yet valid is pointed at the system's default printer.
    if (m_impressora->outputFormat() == QPrinter::NativeFormat && !m_impressora->isValid())
        m_impressora->setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    m_impressora->setDocName(m_documento->titulo);
    QString erro;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // All pages are printed (the range is left at its defaults), under a wait cursor.
    const bool ok = RenderizadorRelatorio::imprimir(*m_impressora, *m_documento, &erro);
    QApplication::restoreOverrideCursor();
    if (!ok)
        oferecerPdf(QStringLiteral("Não foi possível imprimir o relatório: ") + erro);
}

bool TfQRPreview::salvarPdf()
{
    if (!m_documento)
        return false;
    // Suggested in the home directory under the document's own file name, or "relatorio.pdf"; an
    // empty answer means the dialog was cancelled.
    const QString nome =
        m_documento->nomeArquivo.isEmpty() ? QStringLiteral("relatorio.pdf") : m_documento->nomeArquivo;
    QString arquivo = Dialogo::salvarArquivo(this, QStringLiteral("Salvar PDF"), QDir::home().filePath(nome),
                                             QStringLiteral("Documentos PDF (*.pdf)"));
    if (arquivo.isEmpty())
        return false;
    // The extension is checked without regard to case: "a.PDF" is kept and "a" becomes "a.pdf".
    if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".pdf");
    QString erro;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = RenderizadorRelatorio::gravarPdf(*m_documento, arquivo, &erro);
    QApplication::restoreOverrideCursor();
    if (!ok)
        Dialogo::mensagem(this, erro);
    return ok;
}

void TfQRPreview::btnSalvarPdfClick()
{
    salvarPdf();
}
void TfQRPreview::btnExitClick()
{
    moldura()->close();
}

void TfQRPreview::keyPressEvent(QKeyEvent *evento)
{
    QScrollBar *v = m_rolagem->verticalScrollBar();
    QScrollBar *h = m_rolagem->horizontalScrollBar();
    // Ten line steps of the page view per key.
    switch (evento->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        v->setValue(v->value() - 10 * v->singleStep());
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        v->setValue(v->value() + 10 * v->singleStep());
        break;
    case Qt::Key_Left:
        h->setValue(h->value() - 10 * h->singleStep());
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + 10 * h->singleStep());
        break;
    // Escape closes the frame; keys not listed go to QWidget, and the ones handled are accepted.
    case Qt::Key_Escape:
        moldura()->close();
        break;
    default:
        QWidget::keyPressEvent(evento);
        return;
    }
    evento->accept();
}

bool TfQRPreview::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_rolagem->viewport() && evento->type() == QEvent::Wheel) {
        auto *roda = static_cast<QWheelEvent *>(evento);
        if (roda->modifiers() & Qt::ControlModifier) {
            // A standard wheel notch is 120 units, so each notch changes the zoom by 10; smaller
            // touchpad deltas give 0 steps. Ctrl+wheel is consumed even then, so the area never
            // scrolls under it.
            const int passos = roda->angleDelta().y() / 120;
            if (passos != 0)
                definirZoom(m_zoom + 10 * passos);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TfQRPreview::closeEvent(QCloseEvent *evento)
{
    // Placement is saved and the static pointer cleared at close, so exibir called afterwards
    // builds a new window.
    gravarPosicao();
    if (s_instancia == this)
        s_instancia = nullptr;
    QWidget::closeEvent(evento);
}

void TfQRPreview::lerPosicao()
{
    RegistroSistema registro(RegistroSistema::Raiz::UsuarioAtual);
    // Opened without creating it: with no saved placement the default geometry stays.
    if (!registro.abrirChave(ChavePosicao, false))
        return;
    QWidget *m = moldura();
    QRect r = m->geometry();
    bool ok = false;
    // Height, width, top and left, each applied only when it is a number; the first failure ends the reading.
    const int altura = registro.lerTexto(QStringLiteral("Height")).toInt(&ok);
    if (!ok)
        return;
    r.setHeight(altura);
    const int largura = registro.lerTexto(QStringLiteral("Width")).toInt(&ok);
    if (ok) {
        r.setWidth(largura);
        const int topo = registro.lerTexto(QStringLiteral("Top")).toInt(&ok);
        if (ok) {
            r.moveTop(topo);
            const int esquerda = registro.lerTexto(QStringLiteral("Left")).toInt(&ok);
            if (ok)
                r.moveLeft(esquerda);
        }
    }
    // The rectangle read, complete or partial, goes to the frame.
    m->setGeometry(r);
}

void TfQRPreview::gravarPosicao() const
{
    RegistroSistema registro(RegistroSistema::Raiz::UsuarioAtual);
    if (!registro.abrirChave(ChavePosicao, true))
        return;
    const QWidget *m = moldura();
    // normalGeometry is the unmaximized rectangle, so a maximized window saves the size it returns
    // to. WindowState is 2 maximized, 1 minimized and 0 otherwise; lerPosicao reads back only the
    // four numbers.
    const QRect r = m->normalGeometry().isValid() ? m->normalGeometry() : m->geometry();
    const int estado = m->isMaximized() ? 2 : (m->isMinimized() ? 1 : 0);
    registro.escreverTexto(QStringLiteral("WindowState"), QString::number(estado));
    registro.escreverTexto(QStringLiteral("Height"), QString::number(r.height()));
    registro.escreverTexto(QStringLiteral("Left"), QString::number(r.left()));
    registro.escreverTexto(QStringLiteral("Top"), QString::number(r.top()));
    registro.escreverTexto(QStringLiteral("Width"), QString::number(r.width()));
}
