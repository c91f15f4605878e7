/*
 * Implements the project cost estimation window. On first show it loads the function-point total
 * for the session's application and project. The two tabs then combine that total with the
 * environment's productivity and the day count: Simulado derives time or resources and a cost, and
 * Estimado lists the team rows with time and cost. Results live in m_total, m_simulado and
 * m_estimado. A change to a shared input clears both results and silently recalculates the visible
 * tab if it was calculated before; a change on the Simulado tab touches only that tab. Print,
 * preview and save-to-text first pass podeEmitir, then work from a copy taken by textos().
 */
#include "planning/TfCustoProjetoEstimar.h"

#include "core/FormatoNumero.h"
#include "core/Vocabulario.h"
#include "data/TfDMZor.h"
#include "widgets/ExecutarOperacao.h"
#include "planning/RelatoriosCusto.h"
#include "planning/TfPesquisasPlanejamento.h"
#include "core/ErroBanco.h"
#include "reports/ExibirRelatorio.h"
#include "reports/RelatoriosProjeto.h"
#include "widgets/ComandosJanela.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Read-only boxes show results or chosen values. The minimum width is the width of '0' times
// caracteres plus 12; with a 7-pixel '0' and the default 12 characters that is 96 pixels.
QLineEdit *caixa(QWidget *pai, const char *nome, bool somenteLeitura, int caracteres = 12)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    // Wide enough for its longest usual content; it grows with the window.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres + 12);
    return e;
}

// " Esforço ": the hours of work and the person-days of a result.
QGroupBox *grupoEsforco(QWidget *pai, const char *sufixo, QLineEdit *&horas, QLineEdit *&pessoasDia)
{
    auto *g = new QGroupBox(QStringLiteral(" Esforço "), pai);
    auto *f = new QFormLayout(g);
    // With sufixo "Simulado" the names are "edtEsforcoHorasSimulado" and "edtPessoasDiaSimulado".
    // The created boxes are handed back through the reference parameters.
    horas = caixa(g, qPrintable(QStringLiteral("edtEsforcoHoras") + QLatin1String(sufixo)), true);
    pessoasDia = caixa(g, qPrintable(QStringLiteral("edtPessoasDia") + QLatin1String(sufixo)), true);
    horas->setAlignment(Qt::AlignRight);
    pessoasDia->setAlignment(Qt::AlignRight);
    f->addRow(QStringLiteral("Horas"), horas);
    f->addRow(QStringLiteral("Pessoas-dia"), pessoasDia);
    return g;
}

} // namespace

TfCustoProjetoEstimar::TfCustoProjetoEstimar(TfDMZor &dm, const Contexto &sessao, bool melhoria,
                                             QWidget *parent)
    : TfFormPadrao(dm, parent), m_sessao(sessao), m_melhoria(melhoria)
{
    setWindowTitle(QStringLiteral("Estimar Custo de Projetos"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);

    // The window's menu is Alt+O and Calcular Custo is F9, as in the count windows.
    ComandosJanela::criar(
        *this, *raiz, QStringLiteral("Cust&o"), "mnuCusto",
        {{"btnCalcularCusto", "mnuCalcularCusto", QStringLiteral("Calcular Custo"), QStringLiteral("&Calcular Custo"),
          ComandosJanela::calcular(), [this] { btnCalcularCustoClick(); }},
         {"btnImprimir", "mnuPontosImprimir", QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"),
          ComandosJanela::imprimir(), [this] { btnImprimirClick(); }},
         {"btnTela", "mnuPontosVisualizar", QStringLiteral("Mostrar na tela"), QStringLiteral("&Visualizar"),
          ComandosJanela::visualizar(), [this] { btnTelaClick(); }},
         {"btnSalvarDados", melhoria ? "SalvarDados1" : "mnuSalvarDados", QStringLiteral("Salvar em arquivo texto"),
          QStringLiteral("&Salvar Dados"), {}, [this] { btnSalvarDadosClick(); }},
         {"btnExit", "mnuPontosSair", QStringLiteral("Sair"), QStringLiteral("Sai&r"), {}, [this] { btnExitClick(); }}});

    // Header: the total, its size class and the total's choice; beside it the
    // environment. Every caption keeps its full width: the window opens at the
    // size its content asks for and the boxes take what is left.
    auto *cabecalho = new QGroupBox(this);
    auto *gc = new QGridLayout(cabecalho);
    lblTotalPontos = new QLabel(cabecalho);
    lblTotalPontos->setObjectName(QStringLiteral("lblTotalPontos"));
    lblDefinicao = new QLabel(cabecalho);
    lblDefinicao->setObjectName(QStringLiteral("lblDefinicao"));
    QFont negrito = lblTotalPontos->font();
    negrito.setBold(true);
    lblTotalPontos->setFont(negrito);
    lblDefinicao->setFont(negrito);
    // Room for the longest size class without moving the captions.
    lblDefinicao->setMinimumWidth(QFontMetrics(negrito).horizontalAdvance(QStringLiteral("Muito Pequeno  ")));
    gc->addWidget(new QLabel(QStringLiteral("Pontos de Função:"), cabecalho), 0, 0);
    gc->addWidget(lblTotalPontos, 0, 1);
    gc->addWidget(new QLabel(QStringLiteral("Definição do Projeto:"), cabecalho), 1, 0);
    gc->addWidget(lblDefinicao, 1, 1);
    gc->setColumnStretch(1, 1);
    // Enhancement windows get no count checkboxes; the three pointers stay null and calcularTotal
    // reads them only when m_melhoria is false.
    if (!melhoria) {
        ckContagemIndicativa = new QCheckBox(QStringLiteral("Utilizar Contagem Indicativa"), cabecalho);
        ckContagemIndicativa->setObjectName(QStringLiteral("ckContagemIndicativa"));
        ckContagemEstimada = new QCheckBox(QStringLiteral("Utilizar Contagem Estimada"), cabecalho);
        ckContagemEstimada->setObjectName(QStringLiteral("ckContagemEstimada"));
        ckFatorAjuste = new QCheckBox(QStringLiteral("Utilizar Fator de Ajuste"), cabecalho);
        ckFatorAjuste->setObjectName(QStringLiteral("ckFatorAjuste"));
        ckFatorAjuste->setChecked(true);
        gc->addWidget(ckContagemIndicativa, 2, 0, 1, 2);
        gc->addWidget(ckContagemEstimada, 3, 0, 1, 2);
        gc->addWidget(ckFatorAjuste, 4, 0, 1, 2);
        // At most one of the two quick counts.
        connect(ckContagemIndicativa, &QCheckBox::clicked, this, [this](bool marcado) {
            // setChecked does not emit clicked, so unticking the other box does not trigger a
            // second recalculation.
            if (marcado)
                ckContagemEstimada->setChecked(false);
            calcularTotal();
        });
        connect(ckContagemEstimada, &QCheckBox::clicked, this, [this](bool marcado) {
            if (marcado)
                ckContagemIndicativa->setChecked(false);
            calcularTotal();
        });
        connect(ckFatorAjuste, &QCheckBox::clicked, this, [this] { calcularTotal(); });
    }
    // The empty row below the controls takes the spare height, keeping the rows at the top.
    gc->setRowStretch(5, 1);
    auto *parametros = new QGroupBox(QStringLiteral(" Parâmetros para Estimativa "), this);
    auto *gp = new QGridLayout(parametros);
    // Read-only: the environment and its effort and productivity are set only through the search,
    // in definirAmbiente.
    edtAmbiente = caixa(parametros, "edtAmbiente", true, 24);
    btnPesquisaAmbiente =
        new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), parametros);
    btnPesquisaAmbiente->setObjectName(QStringLiteral("btnPesquisaAmbiente"));
    btnPesquisaAmbiente->setToolTip(QStringLiteral("Selecionar Ambiente"));
    connect(btnPesquisaAmbiente, &QPushButton::clicked, this,
            &TfCustoProjetoEstimar::btnPesquisaAmbienteClick);
    edtEsforco = caixa(parametros, "edtEsforco", true, 8);
    edtProdutividade = caixa(parametros, "edtProdutividade", true, 8);
    btn22dias = new QRadioButton(QStringLiteral("22"), parametros);
    btn22dias->setObjectName(QStringLiteral("btn22dias"));
    btn22dias->setChecked(true);
    btn30dias = new QRadioButton(QStringLiteral("30"), parametros);
    btn30dias->setObjectName(QStringLiteral("btn30dias"));
    // Grouping the two day choices keeps exactly one of them checked.
    auto *dias = new QButtonGroup(this);
    dias->addButton(btn22dias);
    dias->addButton(btn30dias);
    // The day count feeds both tabs, so it clears both results.
    connect(btn22dias, &QRadioButton::clicked, this, &TfCustoProjetoEstimar::entradaGeralAlterada);
    connect(btn30dias, &QRadioButton::clicked, this, &TfCustoProjetoEstimar::entradaGeralAlterada);
    auto *linhaAmbiente = new QHBoxLayout;
    linhaAmbiente->addWidget(edtAmbiente, 1);
    linhaAmbiente->addWidget(btnPesquisaAmbiente);
    auto *linhaDias = new QHBoxLayout;
    linhaDias->addWidget(btn22dias);
    linhaDias->addWidget(btn30dias);
    linhaDias->addStretch(1);
    // Each parameter row holds a caption with either a single box or a row layout; the loop places
    // them in grid rows in this order.
    const struct {
        const char *legenda;
        QWidget *caixa;
        QLayout *linha;
    } linhasParametros[] = {{"Ambiente", nullptr, linhaAmbiente},
                            {"Esforço (h/pf)", edtEsforco, nullptr},
                            {"Produtividade (pf/h)", edtProdutividade, nullptr},
                            {"Qtd. Dias no Mês", nullptr, linhaDias}};
    int linha = 0;
    for (const auto &l : linhasParametros) {
        // The captions are UTF-8 literals with accents, so they are converted with fromUtf8.
        gp->addWidget(new QLabel(QString::fromUtf8(l.legenda), parametros), linha, 0);
        if (l.caixa)
            gp->addWidget(l.caixa, linha, 1, Qt::AlignLeft);
        else
            gp->addLayout(l.linha, linha, 1);
        ++linha;
    }
    gp->setColumnStretch(1, 1);
    gp->setRowStretch(linha, 1);
    auto *topo = new QHBoxLayout;
    topo->setContentsMargins(8, 8, 8, 0);
    topo->addWidget(cabecalho);
    topo->addWidget(parametros, 1);
    raiz->addLayout(topo);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // "Simulado"
    auto *tabSimulado = new QWidget(PageControl);
    tabSimulado->setObjectName(QStringLiteral("tabSimulado"));
    auto *fs = new QGridLayout(tabSimulado);
    btnTempo = new QRadioButton(QStringLiteral("Tempo"), tabSimulado);
    btnTempo->setObjectName(QStringLiteral("btnTempo"));
    btnTempo->setChecked(true);
    btnRecursos = new QRadioButton(QStringLiteral("Recursos"), tabSimulado);
    btnRecursos->setObjectName(QStringLiteral("btnRecursos"));
    edtTempoMeses = caixa(tabSimulado, "edtTempoMeses", false);
    edtTempoMeses->setMaxLength(10);
    // The simulation starts at 0 months and 1 resource; both boxes take at most 10 characters.
    edtTempoMeses->setText(QStringLiteral("0"));
    edtQtdRecursos = caixa(tabSimulado, "edtQtdRecursos", false);
    edtQtdRecursos->setMaxLength(10);
    edtQtdRecursos->setText(QStringLiteral("1"));
    edtCargaHorariaDia = new QSpinBox(tabSimulado);
    edtCargaHorariaDia->setObjectName(QStringLiteral("edtCargaHorariaDia"));
    // Hours per day range from 1 to 8 and start at 8.
    edtCargaHorariaDia->setRange(1, 8);
    edtCargaHorariaDia->setValue(8);
    edtCustoHora = caixa(tabSimulado, "edtCustoHora", false);
    // The cost is written with a decimal comma.
    edtCustoHora->setText(QStringLiteral("1,00"));
    edtCustoSimulado = caixa(tabSimulado, "edtCustoSimulado", true, 16);
    auto *calcular = new QHBoxLayout;
    calcular->addWidget(new QLabel(QStringLiteral("Calcular o elemento:"), tabSimulado));
    calcular->addWidget(btnTempo);
    calcular->addWidget(btnRecursos);
    calcular->addStretch(1);
    fs->addLayout(calcular, 0, 0, 1, 4);
    fs->addWidget(new QLabel(QStringLiteral("Tempo (meses)"), tabSimulado), 1, 0);
    fs->addWidget(edtTempoMeses, 1, 1);
    fs->addWidget(new QLabel(QStringLiteral("Qtd. Recursos"), tabSimulado), 2, 0);
    fs->addWidget(edtQtdRecursos, 2, 1);
    fs->addWidget(new QLabel(QStringLiteral("Carga Horária/Dia"), tabSimulado), 3, 0);
    fs->addWidget(edtCargaHorariaDia, 3, 1);
    fs->addWidget(new QLabel(QStringLiteral("Custo/Hora (R$)"), tabSimulado), 4, 0);
    fs->addWidget(edtCustoHora, 4, 1);
    auto *grupoCusto = new QGroupBox(QStringLiteral(" Custo Simulado "), tabSimulado);
    (new QVBoxLayout(grupoCusto))->addWidget(edtCustoSimulado);
    fs->addWidget(grupoCusto, 1, 2, 2, 1, Qt::AlignTop);
    fs->addWidget(grupoEsforco(tabSimulado, "Simulado", edtEsforcoHorasSimulado, edtPessoasDiaSimulado), 3, 2,
                  2, 1, Qt::AlignTop);
    fs->setColumnStretch(3, 1);
    fs->setRowStretch(5, 1);
    PageControl->addTab(tabSimulado, QStringLiteral("Simulado"));
    // calcularSimulado writes the computed element back into the months or resources box, so these
    // inputs only clear the result. Hours per day and cost per hour recalculate when a simulation
    // was already done.
    connect(btnTempo, &QRadioButton::clicked, this, [this] { entradaSimuladaAlterada(false); });
    connect(btnRecursos, &QRadioButton::clicked, this, [this] { entradaSimuladaAlterada(false); });
    connect(edtTempoMeses, &QLineEdit::textEdited, this, [this] { entradaSimuladaAlterada(false); });
    connect(edtQtdRecursos, &QLineEdit::textEdited, this, [this] { entradaSimuladaAlterada(false); });
    connect(edtCargaHorariaDia, &QSpinBox::valueChanged, this, [this] { entradaSimuladaAlterada(true); });
    connect(edtCustoHora, &QLineEdit::textEdited, this, [this] { entradaSimuladaAlterada(true); });

    // "Estimado"
    auto *tabEstimado = new QWidget(PageControl);
    tabEstimado->setObjectName(QStringLiteral("tabEstimado"));
    auto *fe = new QGridLayout(tabEstimado);
    // The team grid has five columns and is read-only with whole-row selection; the resource
    // description column takes the spare width.
    DBGrid1 = new QTableWidget(0, 5, tabEstimado);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Cód. Recurso"), QStringLiteral("Qtd. Recursos"),
                                        QStringLiteral("Recurso"), QStringLiteral("Carga Horária/Dia"),
                                        QStringLiteral("Custo/Hora")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    edtTempoEstimado = caixa(tabEstimado, "edtTempoEstimado", true, 10);
    edtCustoEstimado = caixa(tabEstimado, "edtCustoEstimado", true, 14);
    edtCustoEstimado->setAlignment(Qt::AlignRight);
    btnApropriarCustos = new QPushButton(QStringLiteral("Apropriar Custos - Fases Padrões"), tabEstimado);
    btnApropriarCustos->setObjectName(QStringLiteral("btnApropriarCustos"));
    connect(btnApropriarCustos, &QPushButton::clicked, this, &TfCustoProjetoEstimar::btnApropriarCustosClick);
    fe->addWidget(DBGrid1, 0, 0, 1, 3);
    auto *grupoTempo = new QGroupBox(QStringLiteral(" Tempo Estimado (meses) "), tabEstimado);
    (new QVBoxLayout(grupoTempo))->addWidget(edtTempoEstimado);
    auto *grupoEstimado = new QGroupBox(QStringLiteral(" Custo Estimado "), tabEstimado);
    (new QVBoxLayout(grupoEstimado))->addWidget(edtCustoEstimado);
    fe->addWidget(grupoTempo, 1, 0, Qt::AlignTop);
    fe->addWidget(grupoEsforco(tabEstimado, "Estimado", edtEsforcoHorasEstimado, edtPessoasDiaEstimado), 1, 1);
    fe->addWidget(grupoEstimado, 1, 2, Qt::AlignTop);
    fe->addWidget(btnApropriarCustos, 2, 0, 1, 3, Qt::AlignRight);
    PageControl->addTab(tabEstimado, QStringLiteral("Estimado"));
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 4, 8, 8);
    corpo->addWidget(PageControl, 1);
    raiz->addLayout(corpo, 1);
    // The design size; the frame opens at least at what the content asks for.
    resize(sizeHint().expandedTo(QSize(760, 500)));
}

TfCustoProjetoEstimar::Aba TfCustoProjetoEstimar::abaAtiva() const
{
    // Index 1 is Estimado; any other index counts as Simulado.
    return PageControl->currentIndex() == 1 ? Aba::Estimado : Aba::Simulado;
}

void TfCustoProjetoEstimar::showEvent(QShowEvent *evento)
{
    TfFormPadrao::showEvent(evento);
    // Only the first show loads the names and the total; later show events leave the figures as
    // they are.
    if (!m_totalMostrado) {
        m_totalMostrado = true;
        // The reports print the application's name and the project's title beside the codes.
        try {
            const ProjetoRelatorio p = RelatoriosProjeto::identificar(
                dm().banco(), m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente, m_sessao.CategoriaCorrente);
            m_nomeAplicativo = p.nomeAplicativo;
            m_tituloProjeto = p.tituloProjeto;
        } catch (const ErroBanco &) {
            // Without them the reports show the codes alone.
        }
        // The Simulado tab is selected before the total is computed, so entradaGeralAlterada
        // inside calcularTotal consults that tab.
        PageControl->setCurrentIndex(0);
        calcularTotal();
    }
}

void TfCustoProjetoEstimar::calcularTotal()
{
    // Enhancement projects always use the detailed total with the adjustment factor. Otherwise the
    // indicative count wins over the estimated one, and the factor follows its checkbox.
    TipoTotal tipo = TipoTotal::Detalhado;
    bool comFator = true;
    if (!m_melhoria) {
        if (ckContagemIndicativa->isChecked())
            tipo = TipoTotal::Indicativo;
        else if (ckContagemEstimada->isChecked())
            tipo = TipoTotal::Estimado;
        comFator = ckFatorAjuste->isChecked();
    }
    // Cleared first, so a failed operation leaves no total and shows "Sem definição" instead of
    // stale figures.
    m_total.reset();
    lblTotalPontos->clear();
    lblDefinicao->setText(QStringLiteral("Sem definição"));
    // The result is ignored; on failure m_total stays empty and both calculations refuse to run.
    ExecutarOperacao(this, [&] {
        m_total = EstimativaCusto(dm()).Total(m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente,
                                              m_melhoria, tipo, comFator);
    });
    if (m_total) {
        lblTotalPontos->setText(m_total->texto);
        lblDefinicao->setText(m_total->definicao);
    }
    // Every total change clears both results, and the visible tab is recomputed if it had been
    // calculated.
    entradaGeralAlterada();
}

void TfCustoProjetoEstimar::limparSimulado()
{
    m_simulado.reset();
    edtCustoSimulado->clear();
    edtEsforcoHorasSimulado->clear();
    edtPessoasDiaSimulado->clear();
}

void TfCustoProjetoEstimar::limparEstimado()
{
    m_estimado.reset();
    DBGrid1->setRowCount(0);
    edtTempoEstimado->clear();
    edtCustoEstimado->clear();
    edtEsforcoHorasEstimado->clear();
    edtPessoasDiaEstimado->clear();
}

void TfCustoProjetoEstimar::entradaGeralAlterada()
{
    limparSimulado();
    limparEstimado();
    // Only the visible tab is recalculated, without messages. The other tab stays empty until
    // Calcular Custo is pressed there or an input changes while it is visible.
    if (abaAtiva() == Aba::Simulado && m_simuladoCalculado)
        calcularSimulado(false);
    if (abaAtiva() == Aba::Estimado && m_estimadoCalculado)
        calcularEstimado(false);
}

void TfCustoProjetoEstimar::entradaSimuladaAlterada(bool recalcula)
{
    limparSimulado();
    if (recalcula && m_simuladoCalculado)
        calcularSimulado(false);
}

bool TfCustoProjetoEstimar::calcularSimulado(bool mostrarRecusa)
{
    limparSimulado();
    if (!m_total) {
        // The button path retries the total, which shows its own errors. That retry may already
        // recalculate this tab silently through entradaGeralAlterada, and the calculation below
        // runs again in any case.
        if (mostrarRecusa)
            calcularTotal();
        if (!m_total)
            return false;
    }
    EntradaSimulada e;
    e.produtividade = edtProdutividade->text();
    // The two radio buttons are exclusive, so this is 30 when the 30 choice is checked and 22
    // otherwise.
    e.dias = btn30dias->isChecked() ? 30 : 22;
    e.calcularTempo = btnTempo->isChecked();
    e.tempoMeses = edtTempoMeses->text();
    e.qtdRecursos = edtQtdRecursos->text();
    // EntradaSimulada takes texts, so a spin value of 8 is passed as "8".
    e.cargaHoraria = QString::number(edtCargaHorariaDia->value());
    e.custoHora = edtCustoHora->text();
    try {
        m_simulado = EstimativaCusto::Simular(m_total->pontos, e, m_melhoria);
    } catch (const Recusa &r) {
        if (mostrarRecusa) {
            QApplication::beep();
            Dialogo::mensagem(this, r.mensagem());
            // r.campo() is an object name looked up among the window's children; when none
            // matches, focus stays where it was.
            if (QWidget *w = findChild<QWidget *>(r.campo()))
                w->setFocus();
        }
        return false;
    }
    // Set only on success and never reset, so from now on input changes recalculate this tab
    // automatically.
    m_simuladoCalculado = true;
    // The computed element is written back into its own input box; the other one keeps what the
    // user typed.
    if (e.calcularTempo)
        edtTempoMeses->setText(m_simulado->textoMeses);
    else
        edtQtdRecursos->setText(m_simulado->textoPessoas);
    edtCustoSimulado->setText(m_simulado->textoCusto);
    edtEsforcoHorasSimulado->setText(m_simulado->esforco.textoHoras);
    edtPessoasDiaSimulado->setText(m_simulado->esforco.textoPessoaDias);
    return true;
}

bool TfCustoProjetoEstimar::calcularEstimado(bool mostrarRecusa)
{
    limparEstimado();
    if (!m_total) {
        if (mostrarRecusa)
            calcularTotal();
        if (!m_total)
            return false;
    }
    std::optional<ResultadoEstimado> r;
    const auto operacao = [&] {
        r = EstimativaCusto(dm()).Estimar(m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente,
                                          m_codAmbiente, m_total->pontos, edtProdutividade->text(),
                                          btn30dias->isChecked() ? 30 : 22, m_melhoria);
    };
    // On the button path ExecutarOperacao reports failures. The silent path swallows any
    // std::exception and just leaves the tab cleared.
    if (mostrarRecusa) {
        if (!ExecutarOperacao(this, operacao))
            return false;
    } else {
        try {
            operacao();
        } catch (const std::exception &) {
            return false;
        }
    }
    // r holds a value here because the operation returned normally.
    m_estimado = *r;
    m_estimadoCalculado = true;
    // One grid row per team row. Only the description column, index 2, stays left-aligned; the
    // numbers are right-aligned, and the hourly cost has two decimals.
    DBGrid1->setRowCount(int(r->equipe.size()));
    for (int i = 0; i < r->equipe.size(); ++i) {
        const LinhaEquipe &l = r->equipe.at(i);
        const QStringList valores{QString::number(l.coRecurso), QString::number(l.qtRecurso), l.descRecurso,
                                  QString::number(l.cargaHoraria), FormatoNumero::numero(l.custoHora, 2)};
        for (int c = 0; c < valores.size(); ++c) {
            auto *item = new QTableWidgetItem(valores.at(c));
            if (c != 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, item);
        }
    }
    edtTempoEstimado->setText(r->textoMeses);
    edtCustoEstimado->setText(r->textoCaixaCusto);
    edtEsforcoHorasEstimado->setText(r->esforco.textoHoras);
    edtPessoasDiaEstimado->setText(r->esforco.textoPessoaDias);
    return true;
}

void TfCustoProjetoEstimar::btnCalcularCustoClick()
{
    // The button acts on the visible tab and shows refusals.
    if (abaAtiva() == Aba::Simulado)
        calcularSimulado(true);
    else
        calcularEstimado(true);
}

void TfCustoProjetoEstimar::definirAmbiente(qint64 codigo)
{
    // If LerAmbiente throws, none of the four values changes and the results are not cleared.
    if (!ExecutarOperacao(this, [&] {
            const AmbienteEstimativa a = EstimativaCusto(dm()).LerAmbiente(codigo);
            m_codAmbiente = a.codigo;
            edtAmbiente->setText(a.descricao);
            edtEsforco->setText(a.esforco);
            edtProdutividade->setText(a.produtividade);
        }))
        return;
    // A new environment changes the productivity, so both results are cleared.
    entradaGeralAlterada();
}

void TfCustoProjetoEstimar::btnPesquisaAmbienteClick()
{
    auto *pesquisa = new TfAmbientePesquisar(dm(), this);
    pesquisa->exec();
    // The value is read before the dialog is deleted. The environment counts as chosen only after
    // a selection with a non-null, valid CO_AMBIENTE.
    const bool escolhido = pesquisa->selecionado() &&
                           !pesquisa->valor(QStringLiteral("CO_AMBIENTE")).isNull() &&
                           pesquisa->valor(QStringLiteral("CO_AMBIENTE")).isValid();
    const qint64 codigo = pesquisa->valor(QStringLiteral("CO_AMBIENTE")).toLongLong();
    delete pesquisa;
    if (escolhido)
        definirAmbiente(codigo);
    // Focus moves on whether or not an environment was chosen.
    focusNextChild();
}

// Copies the texts as displayed, not the numeric results; the team rows are included only when an
// estimate exists, otherwise the list is empty.
TextosEstimativa TfCustoProjetoEstimar::textos() const
{
    TextosEstimativa t;
    t.aplicativo = m_sessao.AplicativoCorrente;
    t.projeto = m_sessao.ProjetoCorrente;
    t.categoria = m_sessao.CategoriaCorrente;
    t.nomeAplicativo = m_nomeAplicativo;
    t.tituloProjeto = m_tituloProjeto;
    t.pontos = lblTotalPontos->text();
    t.definicao = lblDefinicao->text();
    t.ambiente = edtAmbiente->text();
    t.esforco = edtEsforco->text();
    t.produtividade = edtProdutividade->text();
    t.dias = btn30dias->isChecked() ? 30 : 22;
    t.tempoMeses = edtTempoMeses->text();
    t.qtdRecursos = edtQtdRecursos->text();
    t.cargaHoraria = QString::number(edtCargaHorariaDia->value());
    t.custoHora = edtCustoHora->text();
    t.custoSimulado = edtCustoSimulado->text();
    t.custoEstimado = edtCustoEstimado->text();
    t.tempoEstimado = edtTempoEstimado->text();
    if (m_estimado)
        t.equipe = m_estimado->equipe;
    return t;
}

bool TfCustoProjetoEstimar::podeEmitir()
{
    // A refusal from ExigirTamanho is shown by ExecutarOperacao. Then the visible tab must hold a
    // result.
    if (!ExecutarOperacao(this, [&] { EstimativaCusto::ExigirTamanho(m_total); }))
        return false;
    if (abaAtiva() == Aba::Simulado && !m_simulado) {
        Dialogo::mensagem(this, QStringLiteral("Não há custo simulado!"));
        return false;
    }
    if (abaAtiva() == Aba::Estimado && !m_estimado) {
        Dialogo::mensagem(this, QStringLiteral("Não há custo estimado!"));
        return false;
    }
    return true;
}

void TfCustoProjetoEstimar::emitir(bool imprimir)
{
    if (!podeEmitir())
        return;
    // The report gets its own copy of the figures and team rows.
    const TextosEstimativa t = textos();
    const bool simulado = abaAtiva() == Aba::Simulado;
    // The copy and the tab choice are captured by value, so building the report reads nothing from
    // the window.
    const auto construir = [t, simulado] {
        return (simulado ? RelatoriosCusto::custoSimulado(t) : RelatoriosCusto::custoEstimado(t)).montar();
    };
    if (imprimir) {
        ExibirRelatorio::imprimir(this, construir);
        return;
    }
    ExibirRelatorio::visualizar(this, construir);
}

void TfCustoProjetoEstimar::btnImprimirClick()
{
    emitir(true);
}

void TfCustoProjetoEstimar::btnTelaClick()
{
    emitir(false);
}

void TfCustoProjetoEstimar::btnSalvarDadosClick()
{
    if (!podeEmitir())
        return;
    const bool simulado = abaAtiva() == Aba::Simulado;
    // The default file name in the home folder depends on the tab; an empty answer ends without
    // writing.
    const QString arquivo = Dialogo::salvarArquivo(
        this, QStringLiteral("Salvar em arquivo texto"),
        QDir::home().filePath(simulado ? ArquivoEstimativa::NomeSimulado : ArquivoEstimativa::NomeEstimado),
        QStringLiteral("Arquivos texto (*.txt)"));
    if (arquivo.isEmpty())
        return;
    const TextosEstimativa t = textos();
    const QStringList linhas = simulado ? ArquivoEstimativa::linhasSimulado(t, m_melhoria)
                                        : ArquivoEstimativa::linhasEstimado(t, m_melhoria);
    QString erro;
    // The lines are encoded, then written; on failure erro holds the message shown to the user.
    if (!ArquivoEstimativa::gravar(arquivo, ArquivoEstimativa::codificar(linhas), &erro))
        Dialogo::erro(this, erro);
}

void TfCustoProjetoEstimar::btnApropriarCustosClick()
{
    // The callback is passed to Apropriar as its confirmation question. feito stays false if the
    // operation fails, otherwise it takes Apropriar's result, and the completion message appears
    // only when it is true.
    bool feito = false;
    ExecutarOperacao(this, [&] {
        feito = EstimativaCusto(dm()).Apropriar(
            m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente, m_melhoria, edtCustoEstimado->text(),
            [this] {
                return Dialogo::Confirmar(this,
                                          QStringLiteral("Este projeto já tem custos apropriados às fases "
                                                         "padrões. Substituí-los pelo custo estimado atual? "
                                                         "Os valores efetivos serão mantidos."));
            });
    });
    if (feito)
        Dialogo::mensagem(this, QStringLiteral("Operação concluída!"));
}

void TfCustoProjetoEstimar::btnExitClick()
{
    // The frame holding this window is closed, not the window widget itself.
    moldura()->close();
}
