/*
 * Lists the cost items of the target project, optionally narrowed to one phase, with a bar chart
 * of planned cost per phase beside the list. `Carregar` fetches the items and their total, then
 * stores the applied filter and the rows in `m_filtro` and `m_itens`. `m_itens` is indexed by grid
 * row, and Alterar, Excluir, Listar and the chart all read from it. Confirma saves through
 * `SalvarCusto` and Excluir through `ExcluirCusto`, and both reload through `Carregar`. The filter
 * box reloads on Enter, on a pick in the phase search and on losing focus with a changed text.
 */
#include "planning/TfDetalharCustos.h"

#include "core/FormatoNumero.h"
#include "data/TfDMZor.h"
#include "planning/RelatoriosCusto.h"
#include "reports/ExibirRelatorio.h"
#include "reports/RelatoriosProjeto.h"
#include "widgets/ExecutarOperacao.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <map>

TfDetalharCustos::TfDetalharCustos(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfDetalhamento(dm, sessao, "fDetalharCustos", QStringLiteral("Detalhar Custos"), parent)
{
    auto *raiz = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    // The filter box is a second phase box with its own search. Its focus-out is handled in this
    // class's `eventFilter`, not by the base lookup.
    edNuFasePesq = caixaFase("edNuFasePesq", [this] { edNuFasePesqBtnClick(); });
    edNuFasePesq->installEventFilter(this);
    connect(edNuFasePesq, &QLineEdit::returnPressed, this, [this] { Carregar(); });
    edValorTotal = caixa("edValorTotal", 150);
    // The total is only ever written by `Carregar`.
    edValorTotal->setReadOnly(true);
    edValorTotal->setAlignment(Qt::AlignRight);
    topo->addWidget(new QLabel(QStringLiteral("Fase"), this));
    topo->addWidget(edNuFasePesq);
    topo->addStretch(1);
    topo->addWidget(new QLabel(QStringLiteral("Valor Total"), this));
    topo->addWidget(edValorTotal);
    raiz->addLayout(topo);

    grdCustos = grade("grdCustos",
                      {QStringLiteral("Número"), QStringLiteral("Fase"), QStringLiteral("Item"),
                       QStringLiteral("Descrição Custo"), QStringLiteral("Valor Previsto"),
                       QStringLiteral("Valor Efetivo")},
                      3);

    // Planned cost per phase, beside the list.
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Custo previsto por fase"));
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    // The bar set and the category axis are kept as members so that `atualizarGrafico` can refill
    // them in place.
    m_barras = new QBarSet(QStringLiteral("Valor Previsto"));
    auto *serie = new QBarSeries;
    serie->append(m_barras);
    chart->addSeries(serie);
    m_eixo = new QBarCategoryAxis;
    chart->addAxis(m_eixo, Qt::AlignBottom);
    serie->attachAxis(m_eixo);
    auto *eixoY = new QValueAxis;
    eixoY->setLabelFormat(QStringLiteral("%.0f"));
    // This is the only vertical axis, and `atualizarGrafico` finds it through
    // `axes(Qt::Vertical)`.
    chart->addAxis(eixoY, Qt::AlignLeft);
    serie->attachAxis(eixoY);
    m_chart = new QChartView(chart, this);
    m_chart->setObjectName(QStringLiteral("chtCustos"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumWidth(300);
    auto *divisao = new QSplitter(this);
    divisao->addWidget(comNavegador(grdCustos));
    divisao->addWidget(m_chart);
    divisao->setStretchFactor(0, 3);
    divisao->setStretchFactor(1, 2);

    edItem = caixa("edItem", 80);
    // The item number is read-only: it is shown for an alteration and is never typed in.
    edItem->setReadOnly(true);
    edDescricaoCusto = caixa("edDescricaoCusto", 360);
    // The cost description is capped at the same length as a phase description.
    edDescricaoCusto->setMaxLength(OperacoesPlanejamento::LarguraDescricaoFase);
    edValorPrevisto = caixa("edValorPrevisto", 140);
    edValorEfetivo = caixa("edValorEfetivo", 140);
    montar(raiz, QStringLiteral("Custos"), divisao,
           {{"btnListar", QStringLiteral("Listar"), [this] { btnListarClick(); }}},
           {{QStringLiteral("Item"), edItem},
            {QStringLiteral("Descrição do Custo"), edDescricaoCusto},
            {QStringLiteral("Valor Previsto"), edValorPrevisto},
            {QStringLiteral("Valor Efetivo"), edValorEfetivo}});
    resize(900, 460);

    // The first load runs with an empty filter, and the list page is shown afterwards.
    Carregar();
    mostrarLista(true);
}

bool TfDetalharCustos::Carregar()
{
    const QString filtro = edNuFasePesq->text().trimmed();
    QList<ItemCusto> itens;
    std::optional<double> total;
    // When the operation fails, the function returns before anything is stored, so the grid,
    // `m_itens` and `m_filtro` keep the last good load. Any field named by the failure is mapped
    // to the filter box.
    if (!ExecutarOperacao(
            this,
            [&] {
                OperacoesPlanejamento op(dm().banco());
                itens = op.Custos(m_alvo, filtro);
                total = op.TotalCustos(m_alvo, filtro);
            },
            [this](const QString &) { return edNuFasePesq; }))
        return false;
    // `m_filtro` records the filter actually applied, which the focus-out check compares against.
    m_filtro = filtro;
    m_itens = itens;
    // A missing total leaves the box empty rather than showing zero.
    edValorTotal->setText(total ? FormatoNumero::numero(*total, 2) : QString());
    // The previous row is reselected, clamped to the new size. For example, row 7 with five rows
    // reloaded selects row 4, and no selection (−1) selects row 0.
    const int linhaAtual = grdCustos->currentRow();
    grdCustos->setRowCount(int(m_itens.size()));
    for (int i = 0; i < m_itens.size(); ++i) {
        const ItemCusto &c = m_itens.at(i);
        const QStringList valores{
            QString::number(c.fase),           c.descricaoFase,
            QString::number(c.item),           c.descricao,
            FormatoNumero::numero(c.valor, 2), FormatoNumero::numero(c.valorEfetivo, 2)};
        for (int col = 0; col < valores.size(); ++col) {
            auto *item = new QTableWidgetItem(valores.at(col));
            // Columns 0, 2, 4 and 5 hold numbers and are aligned to the right.
            if (col == 0 || col == 2 || col >= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdCustos->setItem(i, col, item);
        }
    }
    if (!m_itens.isEmpty())
        grdCustos->selectRow(qBound(0, linhaAtual, int(m_itens.size()) - 1));
    atualizarGrafico();
    return true;
}

void TfDetalharCustos::atualizarGrafico()
{
    // A `std::map` keeps the phases in ascending order for the bars. Sums are taken in whole cents
    // so that values such as 0.10 and 0.20 add to exactly 30 cents, shown as 0.30.
    std::map<int, std::pair<QString, qint64>> porFase;
    for (const ItemCusto &c : m_itens) {
        auto &p = porFase[c.fase];
        // Each phase keeps the description from its last item.
        p.first = c.descricaoFase;
        p.second += std::llround(c.valor * 100);
    }
    m_grafico.clear();
    QStringList categorias;
    // The old bars and categories are removed before refilling, so each bar matches one phase of
    // the current rows.
    m_barras->remove(0, m_barras->count());
    double maximo = 0;
    for (const auto &[fase, p] : porFase) {
        const double v = p.second / 100.0;
        m_grafico.append({QStringLiteral("%1 - %2").arg(fase).arg(p.first), v});
        categorias << QString::number(fase);
        m_barras->append(v);
        maximo = std::max(maximo, v);
    }
    m_eixo->clear();
    m_eixo->append(categorias);
    for (QAbstractAxis *eixo : m_chart->chart()->axes(Qt::Vertical)) {
        // The cast assumes the vertical axis is the `QValueAxis` added in the constructor.
        auto *valores = static_cast<QValueAxis *>(eixo);
        // Adds 5% headroom above the largest bar, so a maximum of 2000 sets 2100 before rounding
        // to nice numbers. With no positive value the range is 0 to 1.
        valores->setRange(0, maximo > 0 ? maximo * 1.05 : 1);
        valores->applyNiceNumbers();
    }
}

void TfDetalharCustos::btnIncluirClick()
{
    // An inclusion clears the four cost fields and puts focus on the phase number.
    iniciarOperacao(true, {edItem, edDescricaoCusto, edValorPrevisto, edValorEfetivo}, edNuFase);
}

void TfDetalharCustos::btnAlterarClick()
{
    const int linha = grdCustos->currentRow();
    // Nothing happens without a current row, or when the row is beyond the loaded items.
    if (linha < 0 || linha >= m_itens.size())
        return;
    const ItemCusto &c = m_itens.at(linha);
    edNuFase->setText(QString::number(c.fase));
    edDescricao->setText(c.descricaoFase);
    edItem->setText(QString::number(c.item));
    edDescricaoCusto->setText(c.descricao);
    edValorPrevisto->setText(FormatoNumero::numero(c.valor, 2));
    edValorEfetivo->setText(FormatoNumero::numero(c.valorEfetivo, 2));
    // An alteration takes its fields from the selected item, locks the phase and focuses the
    // description.
    iniciarOperacao(false, {}, edDescricaoCusto);
}

void TfDetalharCustos::btnConfirmaClick()
{
    if (!faseIndicada())
        return;
    const bool incluir = inclusao();
    // The values are passed as typed text. An empty item number becomes 0.
    const EntradaCusto e{edNuFase->text(), edItem->text().toInt(), edDescricaoCusto->text(),
                         edValorPrevisto->text(), edValorEfetivo->text()};
    // Maps a column named by a failed save to the field that should take focus; any other name
    // gives none.
    const auto campo = [this](const QString &c) -> QWidget * {
        if (c == QLatin1String("NU_FASE"))
            return edNuFase;
        if (c == QLatin1String("DESCRICAO"))
            return edDescricaoCusto;
        if (c == QLatin1String("VALOR"))
            return edValorPrevisto;
        if (c == QLatin1String("VALOR_EFETIVO"))
            return edValorEfetivo;
        return nullptr;
    };
    int item = 0;
    if (!ExecutarOperacao(
            this, [&] { item = OperacoesPlanejamento(dm().banco()).SalvarCusto(incluir, m_alvo, e); },
            campo))
        return;
    if (!incluir)
        edItem->setText(QString::number(item));
    // Reloading keeps the operation page showing; Retorna goes back to the list.
    Carregar();
}

void TfDetalharCustos::btnExcluirClick()
{
    const int linha = grdCustos->currentRow();
    if (linha < 0 || linha >= m_itens.size())
        return;
    // The item is copied before the confirmation, which needs a yes before anything is deleted.
    const ItemCusto c = m_itens.at(linha);
    if (!Dialogo::Confirmar(this, QStringLiteral("Excluir o custo selecionado?")))
        return;
    if (ExecutarOperacao(this,
                         [&] { OperacoesPlanejamento(dm().banco()).ExcluirCusto(m_alvo, c.fase, c.item); }))
        Carregar();
}

void TfDetalharCustos::btnListarClick()
{
    if (m_itens.isEmpty()) {
        Dialogo::mensagem(this, QStringLiteral("Não existem dados a serem listados!"));
        return;
    }
    // The report prints its own copy of the rows listed now.
    const QList<ItemCusto> itens = m_itens;
    // The session is copied as well, so the report lambda holds no pointer into this window.
    const Contexto s = m_sessao;
    ExibirRelatorio::visualizar(this, [itens, s, &banco = dm().banco()] {
        // The report header comes from the current application, project and category looked up in
        // the database.
        const ProjetoRelatorio p = RelatoriosProjeto::identificar(banco, s.AplicativoCorrente, s.ProjetoCorrente,
                                                                  s.CategoriaCorrente);
        return RelatoriosCusto::detalhamentoCustos(p.aplicativo, p.projeto, p.categoria, itens, p.nomeAplicativo,
                                                   p.tituloProjeto)
            .montar();
    });
}

void TfDetalharCustos::edNuFasePesqBtnClick()
{
    // A phase picked in the search becomes the filter at once and reloads the list.
    if (const auto fase = pesquisarFase()) {
        edNuFasePesq->setText(*fase);
        Carregar();
    }
}

bool TfDetalharCustos::eventFilter(QObject *objeto, QEvent *evento)
{
    // Leaving the filter box with another phase reloads the list.
    if (objeto == edNuFasePesq && evento->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent *>(evento)->reason();
        // The list reloads only when the trimmed text differs from the filter last applied, and
        // not for popup or window-activation focus changes.
        if (razao != Qt::PopupFocusReason && razao != Qt::ActiveWindowFocusReason &&
            edNuFasePesq->text().trimmed() != m_filtro)
            Carregar();
    }
    // Events continue to the base filter, so `edNuFase` still gets its phase lookup.
    return TfDetalhamento::eventFilter(objeto, evento);
}
