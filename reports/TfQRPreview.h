#pragma once

#include "reports/PaginaRelatorio.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QPrinter;
class QScrollArea;
class QStatusBar;
class QToolBar;
class VistaPagina;

// The report preview "Visualização de Relatórios": one window for every
// report. It shows the pages it was given (a snapshot: printing and saving
// draw these same pages, never data read again), zooms from 2 % to 2000 %
// (90 % when shown, ±10 per step, Ctrl+wheel, fit to width), pages through
// them, prints them and saves them as PDF. Its placement is kept in the
// registry under "\Software\Tarvex\Zelmora\Forms\fQRPreview".
class TfQRPreview : public QWidget
{
    Q_OBJECT
public:
    // The one preview, created when there is none (as a child of `area` when
    // given), shown maximized at 90 % with `documento` attached; a preview
    // already open gets the new pages instead of the old ones.
    static TfQRPreview *exibir(std::shared_ptr<const DocumentoRelatorio> documento, QMdiArea *area = nullptr);
    static TfQRPreview *instancia();

    ~TfQRPreview() override;

    void anexar(std::shared_ptr<const DocumentoRelatorio> documento);
    const DocumentoRelatorio *documento() const { return m_documento.get(); }

    int zoom() const { return m_zoom; }
    // Sets the zoom; a value outside 2..2000 leaves it unchanged.
    void definirZoom(int zoom);
    int paginaAtual() const { return m_pagina; }
    int totalPaginas() const;
    // Goes to a page; a number outside 1..total is ignored.
    void irParaPagina(int pagina);
    QString textoStatus() const;

    void btnZoomMaisClick();
    void btnZoomMenosClick();
    void btnZoomNormalClick();
    void btnAjustarLarguraClick();
    void btnFirstPageClick();
    void btnPreviousPageClick();
    void btnNextPageClick();
    void btnLastPageClick();
    void btnPrintSetupClick();
    void btnPrintClick();
    void btnSalvarPdfClick();
    void btnExitClick();

    // Saves the pages as PDF, asking for the file (default
    // "<APLICATIVO>_<PROJETO>_<relatório>.pdf"). True when written.
    bool salvarPdf();

    QScrollArea *areaRolagem() const { return m_rolagem; }

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    explicit TfQRPreview(QWidget *pai = nullptr);
    QWidget *moldura() const;
    void atualizar();
    void lerPosicao();
    void gravarPosicao() const;
    void oferecerPdf(const QString &motivo);
    QAction *acao(const char *nome, const QString &dica, const QString &texto, void (TfQRPreview::*metodo)(),
                  const QKeySequence &atalho = {});

    static QPointer<TfQRPreview> s_instancia;
    std::shared_ptr<const DocumentoRelatorio> m_documento;
    std::unique_ptr<QPrinter> m_impressora;
    QToolBar *m_barra = nullptr;
    QScrollArea *m_rolagem = nullptr;
    VistaPagina *m_vista = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_rotuloStatus = nullptr;
    int m_zoom = 90;
    int m_pagina = 1;
};
