/*
 * Builds a report document under a guard and either shows it in a preview or prints it, offering a
 * PDF when printing cannot be done. construirComGuarda runs the builder with the window's painting
 * suspended and a wait cursor, turns a refusal, a database error or any standard exception into a
 * message shown after the guard ends, and then returns nothing. Each entry point returns false
 * when the document could not be built or nothing was output.
 */
#include "reports/ExibirRelatorio.h"

#include "core/ErroBanco.h"
#include "reports/RelatoriosProjeto.h"
#include "reports/RenderizadorRelatorio.h"
#include "reports/TfQRPreview.h"
#include "widgets/Dialogo.h"
#include "widgets/TfFormPadrao.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <optional>

namespace
{

// Suspends painting of the window (and the wait cursor) for its lifetime.
class PinturaSuspensa
{
public:
    // The top-level window is the one suspended, so a child widget freezes its whole window; a
    // null widget still gets the wait cursor.
    explicit PinturaSuspensa(QWidget *janela) : m_janela(janela ? janela->window() : nullptr)
    {
        if (m_janela)
            m_janela->setUpdatesEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Runs also when the builder throws, because the guard lives on the stack; the cursor is
    // restored first, then painting resumes.
    ~PinturaSuspensa()
    {
        QApplication::restoreOverrideCursor();
        if (m_janela)
            m_janela->setUpdatesEnabled(true);
    }
    PinturaSuspensa(const PinturaSuspensa &) = delete;
    PinturaSuspensa &operator=(const PinturaSuspensa &) = delete;

private:
    QWidget *m_janela;
};

std::optional<DocumentoRelatorio> construirComGuarda(QWidget *janela,
                                                     const std::function<DocumentoRelatorio()> &f)
{
    QString mensagem;
    {
        PinturaSuspensa guarda(janela);
        try {
            return f();
        } catch (const Recusa &r) {
            mensagem = r.mensagem();
        } catch (const ErroBanco &e) {
            mensagem = e.mensagem();
        } catch (const std::exception &e) {
            // The text of what() is read in the local 8-bit encoding.
            mensagem = QString::fromLocal8Bit(e.what());
        }
    }
    Dialogo::mensagem(janela, mensagem);
    return std::nullopt;
}

} // namespace

namespace ExibirRelatorio
{

bool visualizar(QWidget *janela, QMdiArea *area, const std::function<DocumentoRelatorio()> &construir)
{
    auto doc = construirComGuarda(janela, construir);
    if (!doc)
        return false;
    // The preview gets the document shared and read-only, so it can outlive this call.
    TfQRPreview::exibir(std::make_shared<const DocumentoRelatorio>(std::move(*doc)), area);
    return true;
}

bool visualizar(TfFormPadrao *janela, const std::function<DocumentoRelatorio()> &construir)
{
    QMdiSubWindow *sub = janela->subJanela();
    // A window outside an MDI subwindow passes a null area.
    return visualizar(janela, sub ? sub->mdiArea() : nullptr, construir);
}

bool imprimir(QWidget *janela, const std::function<DocumentoRelatorio()> &construir)
{
    auto doc = construirComGuarda(janela, construir);
    if (!doc)
        return false;
    // True only when a PDF was written; a declined question, a cancelled file dialog or a failed
    // write (its error shown) give false.
    const auto salvarComoPdf = [&](const QString &motivo) {
        if (!Dialogo::Confirmar(janela, motivo + QStringLiteral("\nDeseja salvar o relatório em PDF?")))
            return false;
        QString arquivo = Dialogo::salvarArquivo(janela, QStringLiteral("Salvar PDF"),
                                                 QDir::home().filePath(doc->nomeArquivo),
                                                 QStringLiteral("Documentos PDF (*.pdf)"));
        if (arquivo.isEmpty())
            return false;
        // For example "relatorio" becomes "relatorio.pdf", while "R.PDF" is kept as it is.
        if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            arquivo += QStringLiteral(".pdf");
        QString erro;
        if (!RenderizadorRelatorio::gravarPdf(*doc, arquivo, &erro)) {
            Dialogo::mensagem(janela, erro);
            return false;
        }
        return true;
    };
    // With no printer installed, the PDF offer is the only output.
    if (QPrinterInfo::availablePrinters().isEmpty())
        return salvarComoPdf(QStringLiteral("Nenhuma impressora está disponível."));
    QPrinter impressora(QPrinter::HighResolution);
    // Full page makes the coordinates start at the paper's edge instead of at the printable
    // margin.
    impressora.setFullPage(true);
    impressora.setDocName(doc->titulo);
    QString erro;
    // A failed print offers the PDF, with the renderer's error in the question.
    if (!RenderizadorRelatorio::imprimir(impressora, *doc, &erro))
        return salvarComoPdf(QStringLiteral("Não foi possível imprimir o relatório: ") + erro);
    return true;
}

} // namespace ExibirRelatorio
