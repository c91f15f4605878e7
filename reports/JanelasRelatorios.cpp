/*
 * Lists the four report menu commands as window catalog rows whose factory opens no window.
 * Instead, it builds the named project report from the session's application, project and
 * category, and shows it in the preview of the main window's multi-document area.
 */
#include "reports/JanelasRelatorios.h"

#include "data/TfDMZor.h"
#include "reports/ExibirRelatorio.h"
#include "reports/RelatoriosProjeto.h"

#include <QApplication>
#include <QMdiArea>

namespace
{

// The main window's multi-document area, where the preview opens.
QMdiArea *areaPrincipal()
{
    // The active window's area is preferred; failing that, the first top-level widget holding one;
    // null when none exists.
    if (QWidget *ativa = QApplication::activeWindow())
        if (auto *area = ativa->findChild<QMdiArea *>())
            return area;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *area = w->findChild<QMdiArea *>())
            return area;
    return nullptr;
}

std::function<TfFormPadrao *(TfDMZor &, const Contexto &)> relatorio(const QString &nome)
{
    // The report name is captured by value, since the factory runs long after relatorio() returns.
    return [nome](TfDMZor &dm, const Contexto &sessao) -> TfFormPadrao * {
        const ProjetoRelatorio projeto{sessao.AplicativoCorrente, sessao.ProjetoCorrente,
                                       sessao.CategoriaCorrente, {}, {}};
        QMdiArea *area = areaPrincipal();
        // Without an area, both the parent window and the area passed are null.
        ExibirRelatorio::visualizar(area ? area->window() : nullptr, area,
                                    [&] { return RelatoriosProjeto::gerar(dm.banco(), nome, projeto); });
        // Null signals that no window was created for this row.
        return nullptr;
    };
}

} // namespace

CatalogoJanelas JanelasRelatorios()
{
    using R = RequisitoJanela;
    return {
        {QStringLiteral("mnuRelFuncoesTipoDados"),
         {},
         QStringLiteral("TfRelFuncoesDados"),
         R::Projeto,
         false,
         relatorio(QStringLiteral("funcoes-dados"))},
        {QStringLiteral("mnuRelFuncoesTipoTransacao"),
         {},
         QStringLiteral("TfRelFuncoesTransacao"),
         R::Projeto,
         false,
         relatorio(QStringLiteral("funcoes-transacao"))},
        {QStringLiteral("mnuRelContagemContrato"),
         {},
         QStringLiteral("TfRelContagemContrato"),
         R::Projeto,
         false,
         relatorio(QStringLiteral("contagem-contrato"))},
        {QStringLiteral("mnuRelProcessos"),
         {},
         QStringLiteral("TfRelProcessos"),
         R::Projeto,
         false,
         relatorio(QStringLiteral("processos"))},
    };
}
