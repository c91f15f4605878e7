#include "planning/TfDetalharCustos.h"

#include "core/FormatoNumero.h"
#include "data/TfDMZor.h"
#include "planning/ExecutarOperacao.h"
#include "planning/RelatoriosCusto.h"
#include "planning/TfDetalharFases.h"
#include "planning/TfPesquisasPlanejamento.h"
#include "reports/ExibirRelatorio.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <map>

namespace
{

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

QLineEdit *caixa(QWidget *pai, const char *nome, int largura)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaximumWidth(largura);
    return e;
}

} // namespace

TfDetalharCustos::TfDetalharCustos(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfFormPadrao(dm, parent), m_sessao(sessao), m_alvo{sessao.AplicativoCorrente, sessao.ProjetoCorrente}
{
    setObjectName(QStringLiteral("fDetalharCustos"));
    setWindowTitle(QStringLiteral("Detalhar Custos"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *raiz = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    edNuFasePesq = DetalhamentoUi::caixaFase(this, "edNuFasePesq", this, [this] { edNuFasePesqBtnClick(); });
    edNuFasePesq->installEventFilter(this);
    connect(edNuFasePesq, &QLineEdit::returnPressed, this, [this] { Carregar(); });
    edValorTotal = caixa(this, "edValorTotal", 150);
    edValorTotal->setReadOnly(true);
    edValorTotal->setAlignment(Qt::AlignRight);
    topo->addWidget(new QLabel(QStringLiteral("Fase"), this));
    topo->addWidget(edNuFasePesq);
    topo->addStretch(1);
    topo->addWidget(new QLabel(QStringLiteral("Valor Total"), this));
    topo->addWidget(edValorTotal);
    raiz->addLayout(topo);

    PageControl = new QTabWidget(this);
    auto *lista = new QWidget(PageControl);
    auto *ll = new QVBoxLayout(lista);
    grdCustos = new QTableWidget(0, 6, lista);
    grdCustos->setObjectName(QStringLiteral("grdCustos"));
    grdCustos->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Fase"),
                                          QStringLiteral("Item"), QStringLiteral("Descrição Custo"),
                                          QStringLiteral("Valor Previsto"), QStringLiteral("Valor Efetivo")});
    grdCustos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCustos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCustos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCustos->verticalHeader()->hide();
    grdCustos->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdCustos->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    connect(grdCustos, &QTableWidget::cellDoubleClicked, this, &TfDetalharCustos::btnAlterarClick);

    // Planned cost per phase, beside the list.
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Custo previsto por fase"));
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    m_barras = new QBarSet(QStringLiteral("Valor Previsto"));
    auto *serie = new QBarSeries;
    serie->append(m_barras);
    chart->addSeries(serie);
    m_eixo = new QBarCategoryAxis;
    chart->addAxis(m_eixo, Qt::AlignBottom);
    serie->attachAxis(m_eixo);
    auto *eixoY = new QValueAxis;
    eixoY->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(eixoY, Qt::AlignLeft);
    serie->attachAxis(eixoY);
    m_chart = new QChartView(chart, lista);
    m_chart->setObjectName(QStringLiteral("chtCustos"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumWidth(300);
    auto *divisao = new QSplitter(lista);
    divisao->addWidget(grdCustos);
    divisao->addWidget(m_chart);
    divisao->setStretchFactor(0, 3);
    divisao->setStretchFactor(1, 2);

    auto *botoes = new QHBoxLayout;
    const struct {
        const char *nome, *texto;
        void (TfDetalharCustos::*metodo)();
    } comandos[] = {{"btnIncluir", "Incluir", &TfDetalharCustos::btnIncluirClick},
                    {"btnAlterar", "Alterar", &TfDetalharCustos::btnAlterarClick},
                    {"btnExcluir", "Excluir", &TfDetalharCustos::btnExcluirClick},
                    {"btnListar", "Listar", &TfDetalharCustos::btnListarClick}};
    for (const auto &c : comandos) {
        QPushButton *b = botao(lista, c.nome, QString::fromUtf8(c.texto));
        connect(b, &QPushButton::clicked, this, c.metodo);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    QPushButton *sair = botao(lista, "btnSair", QStringLiteral("Sair"));
    connect(sair, &QPushButton::clicked, this, [this] { moldura()->close(); });
    botoes->addWidget(sair);
    ll->addWidget(divisao, 1);
    ll->addLayout(botoes);
    PageControl->addTab(lista, QStringLiteral("Custos"));

    auto *edicao = new QWidget(PageControl);
    auto *fe = new QFormLayout(edicao);
    lbOperacao = new QLabel(edicao);
    lbOperacao->setObjectName(QStringLiteral("lbOperacao"));
    QFont negrito = lbOperacao->font();
    negrito.setBold(true);
    lbOperacao->setFont(negrito);
    edNuFase = DetalhamentoUi::caixaFase(edicao, "edNuFase", this, [this] { edNuFaseBtnClick(); });
    edNuFase->installEventFilter(this);
    edDescricao = caixa(edicao, "edDescricao", 320);
    edDescricao->setReadOnly(true);
    edItem = caixa(edicao, "edItem", 80);
    edItem->setReadOnly(true);
    edDescricaoCusto = caixa(edicao, "edDescricaoCusto", 360);
    edDescricaoCusto->setMaxLength(OperacoesPlanejamento::LarguraDescricaoFase);
    edValorPrevisto = caixa(edicao, "edValorPrevisto", 140);
    edValorEfetivo = caixa(edicao, "edValorEfetivo", 140);
    auto *linhaFase = new QHBoxLayout;
    linhaFase->addWidget(edNuFase);
    linhaFase->addWidget(edDescricao);
    linhaFase->addStretch(1);
    fe->addRow(lbOperacao);
    fe->addRow(QStringLiteral("Fase"), linhaFase);
    fe->addRow(QStringLiteral("Item"), edItem);
    fe->addRow(QStringLiteral("Descrição do Custo"), edDescricaoCusto);
    fe->addRow(QStringLiteral("Valor Previsto"), edValorPrevisto);
    fe->addRow(QStringLiteral("Valor Efetivo"), edValorEfetivo);
    auto *be = new QHBoxLayout;
    QPushButton *confirma = botao(edicao, "btnConfirma", QStringLiteral("Confirma"));
    QPushButton *retorna = botao(edicao, "btnRetorna", QStringLiteral("Retorna"));
    connect(confirma, &QPushButton::clicked, this, &TfDetalharCustos::btnConfirmaClick);
    connect(retorna, &QPushButton::clicked, this, &TfDetalharCustos::btnRetornaClick);
    be->addWidget(confirma);
    be->addWidget(retorna);
    be->addStretch(1);
    fe->addRow(be);
    PageControl->addTab(edicao, QStringLiteral("Operação"));
    raiz->addWidget(PageControl, 1);
    resize(900, 460);

    Carregar();
    mostrarLista(true);
}

void TfDetalharCustos::mostrarLista(bool lista)
{
    PageControl->setTabVisible(0, lista);
    PageControl->setTabVisible(1, !lista);
    PageControl->setCurrentIndex(lista ? 0 : 1);
}

bool TfDetalharCustos::Carregar()
{
    const QString filtro = edNuFasePesq->text().trimmed();
    QList<ItemCusto> itens;
    std::optional<double> total;
    if (!ExecutarOperacao(
            this,
            [&] {
                OperacoesPlanejamento op(dm().banco());
                itens = op.Custos(m_alvo, filtro);
                total = op.TotalCustos(m_alvo, filtro);
            },
            [this](const QString &) { return edNuFasePesq; }))
        return false;
    m_filtro = filtro;
    m_itens = itens;
    edValorTotal->setText(total ? FormatoNumero::numero(*total, 2) : QString());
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
    std::map<int, std::pair<QString, qint64>> porFase;
    for (const ItemCusto &c : m_itens) {
        auto &p = porFase[c.fase];
        p.first = c.descricaoFase;
        p.second += std::llround(c.valor * 100);
    }
    m_grafico.clear();
    QStringList categorias;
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
        auto *valores = static_cast<QValueAxis *>(eixo);
        valores->setRange(0, maximo > 0 ? maximo * 1.05 : 1);
        valores->applyNiceNumbers();
    }
}

void TfDetalharCustos::btnIncluirClick()
{
    lbOperacao->setText(QStringLiteral("INCLUIR"));
    for (QLineEdit *e : {edNuFase, edDescricao, edItem, edDescricaoCusto, edValorPrevisto, edValorEfetivo})
        e->clear();
    edNuFase->setEnabled(true);
    mostrarLista(false);
    edNuFase->setFocus();
}

void TfDetalharCustos::btnAlterarClick()
{
    const int linha = grdCustos->currentRow();
    if (linha < 0 || linha >= m_itens.size())
        return;
    const ItemCusto &c = m_itens.at(linha);
    lbOperacao->setText(QStringLiteral("ALTERAR"));
    edNuFase->setText(QString::number(c.fase));
    edDescricao->setText(c.descricaoFase);
    edItem->setText(QString::number(c.item));
    edDescricaoCusto->setText(c.descricao);
    edValorPrevisto->setText(FormatoNumero::numero(c.valor, 2));
    edValorEfetivo->setText(FormatoNumero::numero(c.valorEfetivo, 2));
    edNuFase->setEnabled(false);
    mostrarLista(false);
    edDescricaoCusto->setFocus();
}

void TfDetalharCustos::btnConfirmaClick()
{
    if (edDescricao->text().isEmpty()) {
        Dialogo::mensagem(this, QStringLiteral("Indique uma fase!"));
        edNuFase->setFocus();
        return;
    }
    const bool inclusao = lbOperacao->text() == QLatin1String("INCLUIR");
    const EntradaCusto e{edNuFase->text(), edItem->text().toInt(), edDescricaoCusto->text(),
                         edValorPrevisto->text(), edValorEfetivo->text()};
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
            this, [&] { item = OperacoesPlanejamento(dm().banco()).SalvarCusto(inclusao, m_alvo, e); },
            campo))
        return;
    if (!inclusao)
        edItem->setText(QString::number(item));
    Carregar();
}

void TfDetalharCustos::btnRetornaClick()
{
    mostrarLista(true);
    Carregar();
}

void TfDetalharCustos::btnExcluirClick()
{
    const int linha = grdCustos->currentRow();
    if (linha < 0 || linha >= m_itens.size())
        return;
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
    const Contexto s = m_sessao;
    QMdiArea *area = nullptr;
    if (QMdiSubWindow *sub = subJanela())
        area = sub->mdiArea();
    ExibirRelatorio::visualizar(this, area, [itens, s] {
        return RelatoriosCusto::detalhamentoCustos(s.AplicativoCorrente, s.ProjetoCorrente,
                                                   s.CategoriaCorrente, itens)
            .montar();
    });
}

bool TfDetalharCustos::edNuFaseExit()
{
    if (edNuFase->text().trimmed().isEmpty())
        return true;
    try {
        edDescricao->setText(OperacoesPlanejamento(dm().banco()).DescricaoFase(edNuFase->text()));
    } catch (const Recusa &r) {
        edDescricao->clear();
        Dialogo::mensagem(this, r.mensagem());
        edNuFase->setFocus();
        return false;
    } catch (const ErroBanco &) {
    }
    return true;
}

void TfDetalharCustos::edNuFaseBtnClick()
{
    auto *p = new TfFasePesquisar(dm(), this);
    p->exec();
    if (p->selecionado() && p->valor(QStringLiteral("NU_FASE")).isValid()) {
        edNuFase->setText(p->valor(QStringLiteral("NU_FASE")).toString());
        edNuFaseExit();
    }
    delete p;
}

void TfDetalharCustos::edNuFasePesqBtnClick()
{
    auto *p = new TfFasePesquisar(dm(), this);
    p->exec();
    if (p->selecionado() && p->valor(QStringLiteral("NU_FASE")).isValid()) {
        edNuFasePesq->setText(p->valor(QStringLiteral("NU_FASE")).toString());
        Carregar();
    }
    delete p;
}

bool TfDetalharCustos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent *>(evento)->reason();
        if (razao != Qt::PopupFocusReason && razao != Qt::ActiveWindowFocusReason) {
            if (objeto == edNuFase)
                edNuFaseExit();
            else if (objeto == edNuFasePesq && edNuFasePesq->text().trimmed() != m_filtro)
                Carregar();
        }
    }
    return TfFormPadrao::eventFilter(objeto, evento);
}
