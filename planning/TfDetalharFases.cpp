/*
 * Lists the phases of the project in m_alvo in a grid, with warnings under it, and edits one phase
 * at a time through the boxes. The constructor builds the grid and boxes, runs CriarFasesProjeto
 * for the target and then loads. Carregar refills m_fases from OperacoesPlanejamento and rebuilds
 * the grid, so grid row i always shows m_fases[i]; the change, delete and confirm handlers rely on
 * that to find a phase by row. Confirming and deleting each go through the planning operations and
 * reload only when the operation succeeds.
 */
#include "planning/TfDetalharFases.h"

#include "core/FormatoNumero.h"
#include "data/TfDMZor.h"
#include "widgets/ExecutarOperacao.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

TfDetalharFases::TfDetalharFases(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfDetalhamento(dm, sessao, "fDetalharFases", QStringLiteral("Detalhar Fases"), parent)
{
    auto *raiz = new QVBoxLayout(this);
    auto *lista = new QWidget(this);
    auto *ll = new QVBoxLayout(lista);
    ll->setContentsMargins(0, 0, 0, 0);
    // Seven columns, in the same order in which Carregar builds each row's values.
    grdFases = grade("grdFases",
                     {QStringLiteral("Número"), QStringLiteral("Descrição"), QStringLiteral("Percentual"),
                      QStringLiteral("Dt. Início Prevista"), QStringLiteral("Dt. Fim Prevista"),
                      QStringLiteral("Dt. Início Efetiva"), QStringLiteral("Dt. Fim Efetiva")},
                     1);
    lblAvisos = new QLabel(lista);
    lblAvisos->setObjectName(QStringLiteral("lblAvisos"));
    lblAvisos->setStyleSheet(QStringLiteral("color: #a04000;"));
    lblAvisos->setWordWrap(true);
    // The grid takes the stretch, so the warning label keeps its natural height below it.
    ll->addWidget(comNavegador(grdFases), 1);
    ll->addWidget(lblAvisos);

    edPercentual = caixa("edPercentual", 110);
    const QString dica = QStringLiteral("dd/mm/aaaa");
    edDtInicioPrevista = caixa("edDtInicioPrevista", 110, dica);
    edDtFimPrevista = caixa("edDtFimPrevista", 110, dica);
    edDtInicioEfetiva = caixa("edDtInicioEfetiva", 110, dica);
    edDtFimEfetiva = caixa("edDtFimEfetiva", 110, dica);
    montar(raiz, QStringLiteral("Fases"), lista, {},
           {{QStringLiteral("Percentual"), edPercentual},
            {QStringLiteral("Dt. Início Prevista"), edDtInicioPrevista},
            {QStringLiteral("Dt. Fim Prevista"), edDtFimPrevista},
            {QStringLiteral("Dt. Início Efetiva"), edDtInicioEfetiva},
            {QStringLiteral("Dt. Fim Efetiva"), edDtFimEfetiva}});
    resize(820, 420);

    // Runs before the first Carregar so that load already sees any phases written here; its result
    // is ignored, so the window opens and loads even when this fails.
    ExecutarOperacao(this, [&] { OperacoesPlanejamento(dm.banco()).CriarFasesProjeto(m_alvo); });
    Carregar();
    mostrarLista(true);
}

void TfDetalharFases::Carregar()
{
    // The row is remembered so the selection survives the reload; qBound below clamps it to the
    // new size. For example, row 5 selected and a reload giving 3 phases selects row 2; no current
    // row (-1) selects row 0.
    const int linhaAtual = grdFases->currentRow();
    if (!ExecutarOperacao(this, [&] { m_fases = OperacoesPlanejamento(dm().banco()).FasesProjeto(m_alvo); }))
        return; // the list keeps its previous contents
    // Setting the count first gives setItem rows to fill, and drops the rows of a longer previous
    // list.
    grdFases->setRowCount(int(m_fases.size()));
    for (int i = 0; i < m_fases.size(); ++i) {
        const FaseProjeto &f = m_fases.at(i);
        // Percentages are shown with two decimals; each date goes through data().
        const QStringList valores{QString::number(f.fase),
                                  f.descricao,
                                  FormatoNumero::numero(f.percentual, 2),
                                  data(f.inicio),
                                  data(f.fim),
                                  data(f.inicioEfetivo),
                                  data(f.fimEfetivo)};
        for (int c = 0; c < valores.size(); ++c)
            grdFases->setItem(i, c, new QTableWidgetItem(valores.at(c)));
    }
    // With an empty list qBound would get an upper bound of -1, so nothing is selected.
    if (!m_fases.isEmpty())
        grdFases->selectRow(qBound(0, linhaAtual, int(m_fases.size()) - 1));
    // The warnings are recomputed from the fresh list; the label is hidden when there are none, so
    // it takes no space.
    const QStringList avisos = OperacoesPlanejamento::AvisosFases(m_fases);
    lblAvisos->setText(avisos.join(QLatin1Char('\n')));
    lblAvisos->setVisible(!avisos.isEmpty());
}

void TfDetalharFases::btnIncluirClick()
{
    // Unlike btnAlterarClick, no box is filled from a row here.
    iniciarOperacao(true, {edPercentual, edDtInicioPrevista, edDtFimPrevista, edDtInicioEfetiva, edDtFimEfetiva},
                    edNuFase);
}

void TfDetalharFases::btnAlterarClick()
{
    // No current row (-1), or a row past the end of m_fases, does nothing.
    const int linha = grdFases->currentRow();
    if (linha < 0 || linha >= m_fases.size())
        return;
    const FaseProjeto &f = m_fases.at(linha);
    edNuFase->setText(QString::number(f.fase));
    edDescricao->setText(f.descricao);
    edPercentual->setText(FormatoNumero::numero(f.percentual, 2));
    edDtInicioPrevista->setText(data(f.inicio));
    edDtFimPrevista->setText(data(f.fim));
    edDtInicioEfetiva->setText(data(f.inicioEfetivo));
    edDtFimEfetiva->setText(data(f.fimEfetivo));
    // The boxes are filled before the operation starts, so the edit begins from the selected row's
    // values.
    iniciarOperacao(false, {}, edPercentual);
}

// Maps a database column name to the box that edits it. Only these six names map; any other name,
// the description included, gives null.
QWidget *TfDetalharFases::controleDe(const QString &coluna) const
{
    if (coluna == QLatin1String("NU_FASE"))
        return edNuFase;
    if (coluna == QLatin1String("PERCENTUAL"))
        return edPercentual;
    if (coluna == QLatin1String("DT_INICIO"))
        return edDtInicioPrevista;
    if (coluna == QLatin1String("DT_FIM"))
        return edDtFimPrevista;
    if (coluna == QLatin1String("DT_INI_EFETIVA"))
        return edDtInicioEfetiva;
    if (coluna == QLatin1String("DT_FIM_EFETIVA"))
        return edDtFimEfetiva;
    return nullptr;
}

void TfDetalharFases::btnConfirmaClick()
{
    if (!faseIndicada())
        return;
    // The texts go as typed, unparsed; the description box is not part of the entry.
    const EntradaFaseProjeto e{edNuFase->text(),        edPercentual->text(),      edDtInicioPrevista->text(),
                               edDtFimPrevista->text(), edDtInicioEfetiva->text(), edDtFimEfetiva->text()};
    const bool incluir = inclusao();
    // On failure nothing is reloaded and the boxes keep what was typed; controleDe lets the
    // operation relate a column name to its box.
    if (ExecutarOperacao(
            this, [&] { OperacoesPlanejamento(dm().banco()).SalvarFaseProjeto(incluir, m_alvo, e); },
            [this](const QString &c) { return controleDe(c); }))
        Carregar();
}

void TfDetalharFases::btnExcluirClick()
{
    const int linha = grdFases->currentRow();
    if (linha < 0 || linha >= m_fases.size())
        return;
    // The number is read before the dialog and shown in it, for example "Excluir a fase 3?".
    const int fase = m_fases.at(linha).fase;
    if (!Dialogo::Confirmar(this, QStringLiteral("Excluir a fase %1?").arg(fase)))
        return;
    if (ExecutarOperacao(this, [&] { OperacoesPlanejamento(dm().banco()).ExcluirFaseProjeto(m_alvo, fase); }))
        Carregar();
}
