/*
 * Builds the "Contagem para Contrato" window: a command bar, then groups of right-aligned value
 * labels, each created through valor() so it is registered in m_rotulos under its object name.
 * calcular() asks ContagemContrato for a ResultadoContrato for the session's application and
 * project, keeps it in m_resultado and calls mostrar(). mostrar() first resets every label to the
 * placeholder and then writes each figure by label name. On a Recusa or ErroBanco the result is
 * dropped, so only placeholders remain. Printing and preview build the report from m_resultado and
 * refuse while it is empty.
 */
#include "counting/TfContagemContrato.h"

#include "core/ErroBanco.h"
#include "core/FormatoNumero.h"
#include "core/Recusa.h"
#include "core/Vocabulario.h"
#include "data/TfDMZor.h"
#include "reports/ExibirRelatorio.h"
#include "reports/RelatoriosProjeto.h"
#include "settings/Configuracao.h"
#include "widgets/AtualizacaoJanela.h"
#include "widgets/ComandosJanela.h"
#include "widgets/Dialogo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// Placeholder that mostrar() puts in every label before writing a result; with no result it is all
// the window shows.
const QString Vazio = QStringLiteral("..........");
// Shown in the percentage column of the altered row instead of a number; also used to size that
// column.
const QString TextoFatorImpacto = QStringLiteral("fator de impacto");

// One row of "Pontos por Melhoria": its caption and the suffix appended to "lblPontos",
// "lblPercentual" and "lblContrato" to name its three labels.
struct LinhaMarca {
    const char *legenda;
    const char *sufixo;
};
// mostrar() indexes this array in parallel with its own marcas and percentuais arrays, so the
// order inclusion, alteration, exclusion, conversion must stay. For example, the second row's
// labels are lblPontosALT, lblPercentualALT and lblContratoALT.
const LinhaMarca Marcas[] = {{"Incluídos", "INC"}, {"Alterados", "ALT"}, {"Excluídos", "EXC"}, {"Conversão", "CON"}};

} // namespace

TfContagemContrato::TfContagemContrato(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfFormPadrao(dm, parent), m_sessao(sessao)
{
    // The root layout has no margins and holds the command bar, then the body, which has its own
    // 8-pixel margins.
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    // The commands, captions and keys of the other count windows.
    ComandosJanela::criar(
        *this, *raiz, QStringLiteral("P&ontos"), "mnuPontos",
        {{"btnCalcular", "mnuCalcular", QStringLiteral("Calcular"), QStringLiteral("&Calcular"),
          ComandosJanela::calcular(), [this] { btnCalcularClick(); }},
         {"btnImprimir", "mnuImprimir", QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"),
          ComandosJanela::imprimir(), [this] { btnImprimirClick(); }},
         {"btnTela", "mnuVisualizar", QStringLiteral("Mostrar na tela"), QStringLiteral("&Visualizar"),
          ComandosJanela::visualizar(), [this] { btnTelaClick(); }},
         {"btnExit", "mnuSair", QStringLiteral("Sair"), QStringLiteral("Sai&r"), {}, [this] { btnExitClick(); }}});

    // The body puts the guide, marks and totals in a left column with stretch 2, and the per-kind
    // group on the right with stretch 1.
    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(8, 8, 8, 8);
    auto *esquerda = new QVBoxLayout;

    auto *guia = new QGroupBox(QStringLiteral(" Guia de Métricas "), this);
    auto *lg = new QVBoxLayout(guia);
    lg->addWidget(valor(QStringLiteral("lblGuia")));
    // valor() just registered "lblGuia", so this lookup finds it. The guide name is text, not a
    // figure, so it is aligned left.
    m_rotulos.value(QStringLiteral("lblGuia"))->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    esquerda->addWidget(guia);

    auto *marcas = new QGroupBox(QStringLiteral(" Pontos por Melhoria "), this);
    auto *gm = new QGridLayout(marcas);
    gm->addWidget(new QLabel(QStringLiteral("PF"), marcas), 0, 1, Qt::AlignRight);
    gm->addWidget(new QLabel(QStringLiteral("Percentual"), marcas), 0, 2, Qt::AlignRight);
    gm->addWidget(new QLabel(QStringLiteral("PF do Contrato"), marcas), 0, 3, Qt::AlignRight);
    // Row 0 holds the column headings, so the marks start at row 1.
    int linha = 1;
    for (const LinhaMarca &m : Marcas) {
        const QString s = QString::fromLatin1(m.sufixo);
        gm->addWidget(new QLabel(QString::fromUtf8(m.legenda), marcas), linha, 0);
        gm->addWidget(valor(QStringLiteral("lblPontos") + s), linha, 1);
        QLabel *percentual = valor(QStringLiteral("lblPercentual") + s);
        // Wide enough for the altered functions' "fator de impacto".
        percentual->setMinimumWidth(
            qMax(percentual->minimumWidth(), fontMetrics().horizontalAdvance(TextoFatorImpacto) + 8));
        gm->addWidget(percentual, linha, 2);
        gm->addWidget(valor(QStringLiteral("lblContrato") + s), linha, 3);
        ++linha;
    }
    esquerda->addWidget(marcas);

    auto *totais = new QGroupBox(QStringLiteral(" Contrato "), this);
    auto *gt = new QGridLayout(totais);
    // Each caption is paired with the label name that mostrar() writes for that total.
    const struct {
        const char *legenda, *nome;
    } linhasTotais[] = {{"Itens Não Mensuráveis", "lblItens"}, {"Fator de Ajuste", "lblFatorAjuste"},
                        {"PF do Contrato", "lblPFContrato"},   {"Preço do Ponto", "lblPreco"},
                        {"Valor do Contrato", "lblValor"}};
    // The totals grid has no heading row, so it starts at row 0.
    linha = 0;
    for (const auto &t : linhasTotais) {
        gt->addWidget(new QLabel(QString::fromUtf8(t.legenda), totais), linha, 0);
        gt->addWidget(valor(QString::fromLatin1(t.nome)), linha, 1);
        ++linha;
    }
    esquerda->addWidget(totais);
    esquerda->addStretch(1);
    corpo->addLayout(esquerda, 2);

    auto *tipos = new QGroupBox(QStringLiteral(" PF do Contrato por Tipo "), this);
    auto *gk = new QGridLayout(tipos);
    linha = 0;
    // One row per entry of Vocabulario::TiposFuncao, named "lblTipo" plus the type. A type missing
    // from the result's porTipo keeps the placeholder.
    for (const QString &tipo : Vocabulario::TiposFuncao) {
        gk->addWidget(new QLabel(Vocabulario::legendaPluralFuncao(tipo), tipos), linha, 0);
        gk->addWidget(valor(QStringLiteral("lblTipo") + tipo), linha, 1);
        ++linha;
    }
    // Stretching the row after the last one keeps the rows packed at the top.
    gk->setRowStretch(linha, 1);
    corpo->addWidget(tipos, 1);
    raiz->addLayout(corpo, 1);
    setWindowTitle(QStringLiteral("Contagem para Contrato"));
    // No count has run yet, so m_resultado is empty and every label shows the placeholder.
    mostrar();
    // Counted when it opens and again when the user comes back from another
    // window; a refusal is said only when the user asks (Calcular).
    new AtualizacaoJanela(this, [this] { calcular(false); });
}

// Creates a value label owned by the window and registers it in m_rotulos under its object name. A
// second call with the same name would replace the map entry. The minimum width is that of twenty
// dots.
QLabel *TfContagemContrato::valor(const QString &nome)
{
    auto *l = new QLabel(this);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("....................")));
    m_rotulos.insert(nome, l);
    return l;
}

// Returns an empty string for a name with no label, not the placeholder.
QString TfContagemContrato::rotulo(const QString &nome) const
{
    QLabel *l = m_rotulos.value(nome);
    return l ? l->text() : QString();
}

// Clearing first matters: a label this result does not write, such as a type absent from porTipo,
// would otherwise keep the previous count's figure.
void TfContagemContrato::mostrar()
{
    for (QLabel *l : std::as_const(m_rotulos))
        l->setText(Vazio);
    if (!m_resultado)
        return;
    const ResultadoContrato &r = *m_resultado;
    // Every figure uses two decimals.
    const auto numero = [](double v) { return FormatoNumero::numero(v, 2); };
    // Names with no registered label are skipped, so result entries without a label are dropped
    // silently.
    const auto definir = [&](const QString &nome, const QString &texto) {
        if (QLabel *l = m_rotulos.value(nome))
            l->setText(texto);
    };
    definir(QStringLiteral("lblGuia"), r.guia.nome);
    const ResultadoContrato::Marca *marcas[] = {&r.inclusao, &r.alteracao, &r.exclusao, &r.conversao};
    // The -1 in the alteration slot marks that row as having no percentage, so the < 0 test below
    // shows TextoFatorImpacto there. The other rows show numero(p) followed by " %".
    const double percentuais[] = {r.guia.inclusao, -1, r.guia.exclusao, r.guia.conversao};
    for (int i = 0; i < 4; ++i) {
        const QString s = QString::fromLatin1(Marcas[i].sufixo);
        definir(QStringLiteral("lblPontos") + s, numero(marcas[i]->pontos));
        definir(QStringLiteral("lblPercentual") + s, percentuais[i] < 0 ? TextoFatorImpacto
                                                                       : numero(percentuais[i]) + QStringLiteral(" %"));
        definir(QStringLiteral("lblContrato") + s, numero(marcas[i]->contrato));
    }
    for (const auto &[tipo, v] : r.porTipo)
        definir(QStringLiteral("lblTipo") + tipo, numero(v));
    definir(QStringLiteral("lblItens"), numero(r.pontosItens));
    // Optional figures: an absent adjustment factor shows "não se aplica"; an absent price or
    // value shows "-". Present ones are formatted as currency.
    definir(QStringLiteral("lblFatorAjuste"), r.fatorAjuste ? numero(*r.fatorAjuste) : QStringLiteral("não se aplica"));
    definir(QStringLiteral("lblPFContrato"), numero(r.total));
    definir(QStringLiteral("lblPreco"), r.guia.preco ? FormatoNumero::moeda(*r.guia.preco) : QStringLiteral("-"));
    definir(QStringLiteral("lblValor"), r.valor ? FormatoNumero::moeda(*r.valor) : QStringLiteral("-"));
}

void TfContagemContrato::btnCalcularClick()
{
    calcular(true);
}

// Builds a new ContagemContrato on the data module's database for each count. Only Recusa and
// ErroBanco are caught here, and both are handled alike.
void TfContagemContrato::calcular(bool avisar)
{
    try {
        m_resultado = ContagemContrato(dm().banco()).Calcular(m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente);
        mostrar();
    } catch (const Recusa &r) {
        // Dropping the result both blanks the figures and makes Imprimir and Visualizar refuse, so
        // a stale count is never printed.
        m_resultado.reset();
        mostrar();
        if (avisar)
            Dialogo::mensagem(this, r.mensagem());
    } catch (const ErroBanco &e) {
        m_resultado.reset();
        mostrar();
        if (avisar)
            Dialogo::mensagem(this, e.mensagem());
    }
}

// Requires m_resultado; both callers check it first. The project is identified from the result's
// own application, project and category, so the report header matches the figures. The PDF name is
// built from that project and "contagem-contrato".
DocumentoRelatorio TfContagemContrato::montarRelatorio() const
{
    const ProjetoRelatorio projeto = RelatoriosProjeto::identificar(dm().banco(), m_resultado->aplicativo,
                                                                    m_resultado->projeto, m_resultado->categoria);
    DefinicaoRelatorio d = RelatoriosProjeto::contrato(*m_resultado, projeto);
    d.nomeArquivo = RelatoriosProjeto::nomeArquivoPdf(projeto, QStringLiteral("contagem-contrato"));
    return d.montar();
}

void TfContagemContrato::btnImprimirClick()
{
    if (!m_resultado) {
        Dialogo::mensagem(this, QStringLiteral("Calcule a contagem para contrato antes de imprimi-la."));
        return;
    }
    // The report is built lazily through the lambda, which ExibirRelatorio calls.
    ExibirRelatorio::imprimir(this, [this] { return montarRelatorio(); });
}

void TfContagemContrato::btnTelaClick()
{
    if (!m_resultado) {
        Dialogo::mensagem(this, QStringLiteral("Calcule a contagem para contrato antes de visualizá-la."));
        return;
    }
    ExibirRelatorio::visualizar(this, [this] { return montarRelatorio(); });
}

void TfContagemContrato::btnExitClick()
{
    // Closes the frame returned by moldura() rather than this widget itself.
    moldura()->close();
}
