/*
 * The base window of the point counts. It shows labelled figures in groups keyed by object name
 * and, for the detailed counts only, a bar chart of points by kind. recalcular runs the Contagem
 * of the window's type, turns the result into FigurasContagem and reads the project's
 * identification for the title band. It also fills the points for the bars, and mostrar then
 * writes every registered label and redraws the chart. Printing and previewing build their report
 * from the same m_figuras and m_calculado, so they show the last calculation. A database failure
 * blanks the figures instead of leaving those of an earlier calculation.
 */
#include "counting/TfContagemBase.h"

#include "core/Banco.h"
#include "core/Contagem.h"
#include "core/ErroBanco.h"
#include "data/TfDMZor.h"
#include "reports/ExibirRelatorio.h"
#include "settings/Configuracao.h"
#include "widgets/AtualizacaoJanela.h"
#include "widgets/ComandosJanela.h"
#include "widgets/CoresJanela.h"
#include "widgets/Dialogo.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace
{

// Both detailed types, and any other value, share the detailed name; montarRelatorio uses it in
// the PDF file name.
QString nomeRelatorio(ResultadoContagem::Tipo tipo)
{
    switch (tipo) {
    case ResultadoContagem::Tipo::Estimada:
        return QStringLiteral("contagem-estimada");
    case ResultadoContagem::Tipo::Indicativa:
        return QStringLiteral("contagem-indicativa");
    default:
        return QStringLiteral("contagem-detalhada");
    }
}

// The fourteen item captions, paired by position with the names from FigurasContagem::nomesItens
// in grupo; grupo reads one name per caption, so that list must be at least as long.
const char *const LegendasItens[] = {"Comunicação de Dados",
                                     "Funções Distribuídas",
                                     "Performance",
                                     "Equipamento",
                                     "Volume de Transações",
                                     "Entrada de Dados On-line",
                                     "Interface com o Usuário",
                                     "Atualizações On-line",
                                     "Processamento Complexo",
                                     "Reusabilidade do Código",
                                     "Facilidade de Implantação",
                                     "Facilidade Operacional",
                                     "Múltiplos Locais",
                                     "Facilidade de Mudanças"};

} // namespace

TfContagemBase::TfContagemBase(TfDMZor &dm, const Contexto &sessao, ResultadoContagem::Tipo tipo,
                               QWidget *parent)
    : TfFormPadrao(dm, parent), m_sessao(sessao), m_tipo(tipo), m_figuras(FigurasContagem::vazias(tipo))
{
    // The figures are there when the window opens and follow the project's
    // changes made elsewhere; Calcular stays.
    new AtualizacaoJanela(this, [this] { recalcular(false); });
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);

    // The window's menu is Alt+O (Alt+P opens the main window's Projetos).
    ComandosJanela::criar(
        *this, *raiz, QStringLiteral("P&ontos"), "mnuPontos",
        {{"btnCalcular", "mnuCalcular", QStringLiteral("Calcular"), QStringLiteral("&Calcular"),
          ComandosJanela::calcular(), [this] { btnCalcularClick(); }},
         {"btnImprimir", "mnuImprimir", QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"),
          ComandosJanela::imprimir(), [this] { btnImprimirClick(); }},
         {"btnTela", "mnuVisualizar", legendaTela(), QStringLiteral("&Visualizar"),
          ComandosJanela::visualizar(), [this] { btnTelaClick(); }},
         {"btnExit", "mnuSair", QStringLiteral("Sair"), QStringLiteral("Sai&r"), {}, [this] { btnExitClick(); }}});

    // Title band: which application and project these figures are of.
    auto *faixa = new QVBoxLayout;
    faixa->setContentsMargins(8, 6, 8, 0);
    lblIdentificacao = new QLabel(this);
    lblIdentificacao->setObjectName(QStringLiteral("lblIdentificacao"));
    // Plain text, so application or project names holding markup characters show exactly as
    // stored.
    lblIdentificacao->setTextFormat(Qt::PlainText);
    // The names come with the first count, after the window took its size:
    // a long band takes a second line instead of running past the edge.
    lblIdentificacao->setWordWrap(true);
    QFont negrito = lblIdentificacao->font();
    negrito.setBold(true);
    lblIdentificacao->setFont(negrito);
    lblBaseMelhorias = new QLabel(QString::fromUtf8(FigurasContagem::BaseAposMelhorias), this);
    lblBaseMelhorias->setObjectName(QStringLiteral("lblBaseMelhorias"));
    // The same font object gains italics, so this second label is bold italic.
    negrito.setItalic(true);
    lblBaseMelhorias->setFont(negrito);
    // Hidden until mostrarIdentificacao finds baseAposMelhorias set in the figures.
    lblBaseMelhorias->hide();
    faixa->addWidget(lblIdentificacao);
    faixa->addWidget(lblBaseMelhorias);
    raiz->addLayout(faixa);

    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(8, 8, 8, 8);
    auto *esquerda = new QVBoxLayout;
    // A development count shows its function kinds and adjusted total. An enhancement count shows
    // instead the project's included, changed, converted and excluded points with both adjustment
    // factors.
    if (desenvolvimento()) {
        esquerda->addWidget(grupo(QStringLiteral(" Funções "),
                                  {QStringLiteral("Arquivos Lógicos Internos"),
                                   QStringLiteral("Arquivos de Interface Externa"),
                                   QStringLiteral("Entradas Externas"), QStringLiteral("Saídas Externas"),
                                   QStringLiteral("Consultas Externas"), QStringLiteral("Conversão")},
                                  FigurasContagem::nomesFuncoes()));
        esquerda->addWidget(grupo(QStringLiteral(" Pontos de Função "),
                                  {QStringLiteral("Não Ajustados"), QStringLiteral("Fator de Ajuste"),
                                   QStringLiteral("Total de Pontos")},
                                  FigurasContagem::nomesPontos()));
    } else {
        esquerda->addWidget(
            grupo(QStringLiteral(" Pontos do Projeto "),
                  {QStringLiteral("Pontos Incluídos"), QStringLiteral("Pontos Alterados"),
                   QStringLiteral("Pontos Convertidos"), QStringLiteral("Pontos Excluídos"),
                   QStringLiteral("Fator de Ajuste Anterior"), QStringLiteral("Fator de Ajuste Atual"),
                   QStringLiteral("Pontos Ajustados")},
                  FigurasContagem::nomesMelhoria()));
    }
    auto *tamanho = new QGroupBox(QStringLiteral(" Tamanho do Aplicativo "), this);
    auto *lt = new QVBoxLayout(tamanho);
    auto *lblTamanho = new QLabel(tamanho);
    lblTamanho->setObjectName(QStringLiteral("lblTamanhoApl"));
    // The size label is built outside grupo, but it is registered in m_rotulos under its object
    // name, so mostrar fills it like the others.
    m_rotulos.insert(lblTamanho->objectName(), lblTamanho);
    lt->addWidget(lblTamanho);
    esquerda->addWidget(tamanho);
    esquerda->addStretch(1);
    corpo->addLayout(esquerda, 1);

    QStringList legendas;
    for (const char *l : LegendasItens)
        legendas << QString::fromUtf8(l);
    QStringList nomes = FigurasContagem::nomesItens();
    // Total goes after the fourteen items, so it is the grid's last row, filled under the name
    // lblTotal.
    legendas << QStringLiteral("Total");
    nomes << QStringLiteral("lblTotal");
    corpo->addWidget(grupo(QStringLiteral(" Itens de Influência "), legendas, nomes), 1);

    // Only the two detailed types get a chart; elsewhere m_barras stays null and atualizarGrafico
    // does nothing.
    if (temGrafico()) {
        // Points by kind, beside the figures (not part of the printed report).
        auto *chart = new QChart;
        chart->setTitle(QStringLiteral("Pontos por tipo"));
        chart->legend()->hide();
        chart->setAnimationOptions(QChart::NoAnimation);
        m_barras = new QBarSet(QStringLiteral("Pontos"));
        auto *serie = new QBarSeries;
        serie->append(m_barras);
        serie->setLabelsVisible(true);
        chart->addSeries(serie);
        // The enhancement's categories abbreviated under the bars (the figures
        // beside name them in full): the chart gives each caption a fifth of
        // its width and cuts a longer one.
        auto *eixoX = new QBarCategoryAxis;
        eixoX->append(desenvolvimento() ? QStringList{"ALI", "AIE", "EE", "SE", "CE", "EEC"}
                                        : QStringList{"Incl.", "Alter.", "Conv.", "Excl."});
        chart->addAxis(eixoX, Qt::AlignBottom);
        serie->attachAxis(eixoX);
        auto *eixoY = new QValueAxis;
        eixoY->setLabelFormat(QStringLiteral("%.0f"));
        chart->addAxis(eixoY, Qt::AlignLeft);
        serie->attachAxis(eixoY);
        m_grafico = new QChartView(chart, this);
        m_grafico->setObjectName(QStringLiteral("grfPontos"));
        m_grafico->setRenderHint(QPainter::Antialiasing);
        // Room for every caption: the chart allows each the plot's width
        // divided by the categories plus one.
        const QFontMetrics fmEixo(eixoX->labelsFont());
        int rotulo = 0;
        for (const QString &c : eixoX->categories())
            rotulo = qMax(rotulo, fmEixo.horizontalAdvance(c));
        // Example: four enhancement captions with the widest 40 pixels give (4+1)*(40+16)+60 =
        // 340, above the 330 floor.
        m_grafico->setMinimumWidth(qMax(330, static_cast<int>(eixoX->count() + 1) * (rotulo + 16) + 60));
        corpo->addWidget(m_grafico, 1);
    }
    raiz->addLayout(corpo, 1);
    setWindowTitle(m_tipo == ResultadoContagem::Tipo::Estimada     ? QStringLiteral("Contagem Estimada")
                   : m_tipo == ResultadoContagem::Tipo::Indicativa ? QStringLiteral("Contagem Indicativa")
                                                                   : QStringLiteral("Contagem Detalhada"));
    // Until recalcular runs, the labels show the type's empty figures and the band shows the
    // session's names.
    mostrar();
    mostrarIdentificacao();
}

void TfContagemBase::mostrarIdentificacao()
{
    // With no successful calculation yet, or after a failed one, m_calculado has no application,
    // so the band falls back to the session's current application, project and category.
    ProjetoRelatorio p = m_calculado;
    if (p.aplicativo.isEmpty())
        p = {m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente, m_sessao.CategoriaCorrente, {}, {}};
    lblIdentificacao->setText(QStringLiteral("Aplicativo: %1     Projeto: %2")
                                  .arg(p.textoAplicativo(), p.textoProjeto()));
    lblBaseMelhorias->setVisible(m_figuras.baseAposMelhorias);
}

QString TfContagemBase::legendaTela() const
{
    // One caption for the same command in every count window.
    return QStringLiteral("Mostrar na tela");
}

bool TfContagemBase::temGrafico() const
{
    return m_tipo == ResultadoContagem::Tipo::DetalhadaD || m_tipo == ResultadoContagem::Tipo::DetalhadaM;
}

QGroupBox *TfContagemBase::grupo(const QString &titulo, const QStringList &legendas, const QStringList &nomes)
{
    auto *g = new QGroupBox(titulo, this);
    auto *grade = new QGridLayout(g);
    for (int i = 0; i < legendas.size(); ++i) {
        grade->addWidget(new QLabel(legendas.at(i), g), i, 0);
        auto *valor = new QLabel(g);
        valor->setObjectName(nomes.at(i));
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each value label is at least twenty dots wide in the window's font, so the value column
        // keeps its width as figures change.
        valor->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("....................")));
        grade->addWidget(valor, i, 1);
        m_rotulos.insert(nomes.at(i), valor);
    }
    return g;
}

void TfContagemBase::showEvent(QShowEvent *evento)
{
    TfFormPadrao::showEvent(evento);
    // The background takes the registers' color from the configuration each time the window is
    // shown.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, CoresJanela::cadastro(dm().configuracao()));
    setPalette(p);
}

void TfContagemBase::changeEvent(QEvent *evento)
{
    TfFormPadrao::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The caption is set on every activation.
        const QString caption =
            m_tipo == ResultadoContagem::Tipo::Estimada     ? QStringLiteral("Contagem Estimada")
            : m_tipo == ResultadoContagem::Tipo::Indicativa ? QStringLiteral("Contagem Indicativa")
                                                            : QStringLiteral("Contagem Detalhada");
        setWindowTitle(caption);
    }
}

ResultadoContagem TfContagemBase::calcular()
{
    Contagem contagem(dm().banco());
    // Read from the session at each call, so a recalculation follows the current application and
    // project.
    const QString &a = m_sessao.AplicativoCorrente, &p = m_sessao.ProjetoCorrente;
    switch (m_tipo) {
    case ResultadoContagem::Tipo::DetalhadaD:
        return contagem.DetalhadaD(a, p);
    case ResultadoContagem::Tipo::DetalhadaM:
        return contagem.DetalhadaM(a, p);
    case ResultadoContagem::Tipo::Estimada:
        return contagem.Estimada(a, p);
    case ResultadoContagem::Tipo::Indicativa:
        return contagem.Indicativa(a, p);
    }
    // Reached only for a type value outside the four cases, giving a default result.
    return {};
}

void TfContagemBase::btnCalcularClick()
{
    // Only the button asks for the error message; the automatic refresh on changes made elsewhere
    // stays silent on database errors.
    recalcular(true);
}

void TfContagemBase::recalcular(bool avisar)
{
    try {
        const ResultadoContagem r = calcular();
        // The figures, identification and chart points are replaced together. If identificar
        // throws after m_figuras changed, the catch blanks all three again, so labels, band and
        // chart never mix two calculations.
        m_figuras = FigurasContagem::de(r);
        m_calculado = RelatoriosProjeto::identificar(dm().banco(), m_sessao.AplicativoCorrente,
                                                     m_sessao.ProjetoCorrente, m_sessao.CategoriaCorrente);
        m_pontosGrafico.clear();
        if (desenvolvimento()) {
            // These keys must match the order list in atualizarGrafico. A kind with no value
            // becomes a zero bar through value_or(0).
            const QStringList k{"ALI", "AIE", "EE", "SE", "CE", "EEC"};
            const std::optional<double> v[] = {r.pontosALI, r.pontosAIE, r.pontosEE,
                                               r.pontosSE,  r.pontosCE,  r.pontosEEC};
            for (int i = 0; i < 6; ++i)
                m_pontosGrafico.insert(k.at(i), v[i].value_or(0));
        } else {
            // Full words as keys while the axis shows abbreviations: atualizarGrafico places them
            // by position in its own order list.
            m_pontosGrafico.insert(QStringLiteral("Incluídos"), r.pontosInc.value_or(0));
            m_pontosGrafico.insert(QStringLiteral("Alterados"), r.pontosAlt.value_or(0));
            m_pontosGrafico.insert(QStringLiteral("Convertidos"), r.pontosCon.value_or(0));
            m_pontosGrafico.insert(QStringLiteral("Excluídos"), r.pontosExc.value_or(0));
        }
        mostrar();
        mostrarIdentificacao();
    } catch (const ErroBanco &e) {
        m_figuras = FigurasContagem::vazias(m_tipo);
        m_calculado = {};
        m_pontosGrafico.clear();
        mostrar();
        mostrarIdentificacao();
        if (avisar)
            Dialogo::mensagem(this, e.mensagem());
    }
}

void TfContagemBase::mostrar()
{
    // Every registered label, the size and total included, is rewritten from m_figuras by its
    // object name.
    for (auto i = m_rotulos.begin(); i != m_rotulos.end(); ++i)
        i.value()->setText(m_figuras.texto(i.key()));
    atualizarGrafico();
}

void TfContagemBase::atualizarGrafico()
{
    // Null for the estimated and indicative counts, which have no chart.
    if (!m_barras)
        return;
    // All bars are removed before appending, so the set always holds exactly one value per
    // category of the order list.
    m_barras->remove(0, m_barras->count());
    const QStringList ordem = desenvolvimento()
                                  ? QStringList{"ALI", "AIE", "EE", "SE", "CE", "EEC"}
                                  : QStringList{"Incluídos", "Alterados", "Convertidos", "Excluídos"};
    double maximo = 0;
    for (const QString &k : ordem) {
        const double v = m_pontosGrafico.value(k, 0);
        m_barras->append(v);
        maximo = std::max(maximo, v);
    }
    // Ticks at whole numbers: a step of 1, 2 or 5 times a power of ten, at
    // most six ticks, with room above the highest bar for its value.
    double passo = 1;
    // Example with a highest bar of 37: the target is 40.7. The steps tried are 1, 2, 5 and then
    // 10, and 10*5 = 50 is the first to reach it, so the step is 10. passos is ceil(40.7/10) = 5,
    // and the axis runs 0 to 50 with 6 ticks.
    for (double base = 1; passo * 5 < maximo * 1.1; base *= 10)
        for (double f : {1.0, 2.0, 5.0, 10.0})
            if ((passo = f * base) * 5 >= maximo * 1.1)
                break;
    // With every bar at zero the loop above never runs, so the step stays 1 and the axis shows 0
    // to 5.
    const int passos = maximo > 0 ? static_cast<int>(std::ceil(maximo * 1.1 / passo)) : 5;
    // Only the chart's first vertical axis is adjusted, and only when it is a QValueAxis.
    if (const auto eixos = m_grafico->chart()->axes(Qt::Vertical); !eixos.isEmpty()) {
        if (auto *eixo = qobject_cast<QValueAxis *>(eixos.first())) {
            eixo->setRange(0, passo * passos);
            eixo->setTickCount(passos + 1);
        }
    }
}

QMap<QString, double> TfContagemBase::pontosGrafico() const
{
    return m_pontosGrafico;
}

// An unregistered name gives an empty text instead of failing.
QString TfContagemBase::rotulo(const QString &nome) const
{
    QLabel *l = m_rotulos.value(nome);
    return l ? l->text() : QString();
}

DocumentoRelatorio TfContagemBase::montarRelatorio() const
{
    // Built from the last calculation's figures and identification, not recomputed here.
    DefinicaoRelatorio d = RelatoriosProjeto::pontosFuncao(m_figuras, m_calculado);
    d.nomeArquivo = RelatoriosProjeto::nomeArquivoPdf(m_calculado, nomeRelatorio(m_tipo));
    return d.montar();
}

void TfContagemBase::btnImprimirClick()
{
    // Printing and preview both need figures with a size. The report is built only after this
    // check, when ExibirRelatorio calls the lambda.
    if (!m_figuras.temTamanho()) {
        Dialogo::mensagem(this, QStringLiteral("Projeto sem tamanho definido!"));
        return;
    }
    ExibirRelatorio::imprimir(this, [this] { return montarRelatorio(); });
}

void TfContagemBase::btnTelaClick()
{
    if (!m_figuras.temTamanho()) {
        Dialogo::mensagem(this, QStringLiteral("Projeto sem tamanho definido!"));
        return;
    }
    ExibirRelatorio::visualizar(this, [this] { return montarRelatorio(); });
}

void TfContagemBase::btnExitClick()
{
    // Closes the window's frame from moldura(), not only this widget.
    moldura()->close();
}
