/*
 * Builds the search window on the shared list half: a hidden detail page beside the list page,
 * ordering buttons tied to the page shown, and a first-show setup that colours the panels, fixes
 * the condition in force as the base and loads the list. exec sets the exit key to 41 before the
 * modal run and reads it back through selecionado, so the result is whatever the closing path
 * leaves there. ativar reloads with FiltroBase, so a narrowing search made before the user left
 * for another program is dropped.
 */
#include "registers/TfPadraoPesquisa.h"

#include "data/Conjunto.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"
#include "widgets/CoresJanela.h"

#include <QFrame>
#include <QGuiApplication>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfPadraoPesquisa::TfPadraoPesquisa(TfDMZor &dm, QWidget *parent) : TfPadraoLista(dm, parent)
{
    tabDetail = new QWidget;
    tabDetail->setObjectName(QStringLiteral("tabDetail"));
    pnlCadastre = new QFrame(tabDetail);
    pnlCadastre->setObjectName(QStringLiteral("pnlCadastre"));
    pnlCadastre->setAutoFillBackground(true);
    pnlCadastre->setVisible(false);
    (new QVBoxLayout(tabDetail))->addWidget(pnlCadastre);
    PageControl->addTab(tabDetail, QStringLiteral("Detalhe"));
    // The detail page stays hidden, so the list is the only page the user reaches; pnlCadastre
    // still gets its colour on the first show.
    PageControl->setTabVisible(PageControl->indexOf(tabDetail), false);
    connect(PageControl, &QTabWidget::currentChanged, this, &TfPadraoPesquisa::PageControlChange);

    // Coming back from another program reloads the list with the fixed condition.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState estado) {
        if (estado != Qt::ApplicationActive) {
            // Any state but active raises the flag, so the reload happens once per return, and
            // only if the window is visible then; otherwise the flag waits for a later return.
            m_programaInativo = true;
        } else if (m_programaInativo && isVisible()) {
            m_programaInativo = false;
            ativar();
        }
    });
    resize(860, 460);
}

TfPadraoPesquisa::~TfPadraoPesquisa() = default;

int TfPadraoPesquisa::exec()
{
    // Reset on each run, so an earlier Esc does not carry over to this one.
    m_teclaSaida = 41;
    exibirModal();
    return selecionado() ? 1 : 0;
}

QVariant TfPadraoPesquisa::valor(const QString &campo) const
{
    const Conjunto *c = conjunto();
    // No dataset, a closed one or no current row all give an empty QVariant.
    if (!c || !c->aberto() || c->linhaAtual() < 0)
        return {};
    return c->valor(campo);
}

void TfPadraoPesquisa::DBGridDblClick()
{
    encerrar(1);
}

void TfPadraoPesquisa::PageControlChange()
{
    // Ordering acts on the grid, so both buttons are enabled only while the list page is shown.
    const bool lista = listaVisivel();
    btnAscending->setEnabled(lista);
    btnDescending->setEnabled(lista);
}

void TfPadraoPesquisa::ativar()
{
    definirFiltro(FiltroBase());
    CarregarLista();
}

void TfPadraoPesquisa::showEvent(QShowEvent *evento)
{
    TfPadraoLista::showEvent(evento);
    // Only the first show colours the panels, fixes the base and loads; later runs of exec keep
    // the list as it was left.
    if (m_mostrada)
        return;
    m_mostrada = true;
    QPalette lista = pnlList->palette();
    lista.setColor(QPalette::Window, CoresJanela::lista(dm().configuracao()));
    pnlList->setPalette(lista);
    QPalette detalhe = pnlCadastre->palette();
    detalhe.setColor(QPalette::Window, CoresJanela::cadastro(dm().configuracao()));
    pnlCadastre->setPalette(detalhe);
    PageControl->setCurrentWidget(tabList);
    // Taken before the first load, so the condition set in the descendant's constructor is the one
    // ativar restores.
    fixarFiltroBase();
    CarregarLista();
}
