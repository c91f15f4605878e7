/*
 * Builds the metric guide editor: a combo of guide names with save, save-as-new, delete and exit
 * buttons, a form for the guide's values and two editable grids for its impact factors and items.
 * carregarLista reads the names and fills the combo with its signals blocked, then calls mostrar
 * once; after that every change of the combo's text calls mostrar, which reads that guide and its
 * refusal text. The save buttons turn the window back into a Guia with lerTela inside the same
 * ExecutarOperacao call as Gravar and reload the list on the saved name. When an operation fails,
 * the method returns without changing the window.
 */
#include "counting/TfGuiasMetricas.h"

#include "core/ErroBanco.h"
#include "core/FormatoNumero.h"
#include "core/LeituraNumero.h"
#include "core/Recusa.h"
#include "data/TfDMZor.h"
#include "widgets/Dialogo.h"
#include "widgets/ExecutarOperacao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

QTableWidget *grade(QWidget *pai, const char *nome, const QStringList &titulos)
{
    // Starts with no rows and one column per title; rows come from mostrar or from the "Incluir
    // Linha" button.
    auto *g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

QString celula(const QTableWidget *g, int linha, int coluna)
{
    const QTableWidgetItem *i = g->item(linha, coluna);
    // A cell never typed into has no item, as in a row just added, and reads as an empty string
    // just like a blank cell.
    return i ? i->text().trimmed() : QString();
}

void definirCelula(QTableWidget *g, int linha, int coluna, const QString &texto)
{
    g->setItem(linha, coluna, new QTableWidgetItem(texto));
}

// A grid with its "+" and "-" buttons under it.
QWidget *comBotoes(QWidget *pai, QTableWidget *g, const char *mais, const char *menos)
{
    auto *w = new QWidget(pai);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(g);
    auto *botoes = new QHBoxLayout;
    auto *bMais = new QPushButton(QStringLiteral("Incluir Linha"), w);
    bMais->setObjectName(QString::fromLatin1(mais));
    auto *bMenos = new QPushButton(QStringLiteral("Excluir Linha"), w);
    bMenos->setObjectName(QString::fromLatin1(menos));
    // Appends an empty row at the bottom, whatever row is current.
    QObject::connect(bMais, &QPushButton::clicked, g, [g] { g->insertRow(g->rowCount()); });
    QObject::connect(bMenos, &QPushButton::clicked, g, [g] {
        // currentRow is -1 when no row is current, and then the button does nothing.
        if (g->currentRow() >= 0)
            g->removeRow(g->currentRow());
    });
    botoes->addWidget(bMais);
    botoes->addWidget(bMenos);
    botoes->addStretch(1);
    l->addLayout(botoes);
    return w;
}

} // namespace

TfGuiasMetricas::TfGuiasMetricas(TfDMZor &dm, QWidget *parent) : TfFormPadrao(dm, parent)
{
    setWindowTitle(QStringLiteral("Guias de Métricas"));
    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Guia"), this));
    cbGuia = new QComboBox(this);
    cbGuia->setObjectName(QStringLiteral("cbGuia"));
    cbGuia->setMinimumWidth(220);
    topo->addWidget(cbGuia, 1);
    // Each entry pairs a button's object name and text with the member it calls when clicked.
    const struct {
        const char *nome, *texto;
        void (TfGuiasMetricas::*metodo)();
    } botoes[] = {{"btnSalvar", "Salvar", &TfGuiasMetricas::btnSalvarClick},
                  {"btnSalvarNovo", "Salvar como Novo", &TfGuiasMetricas::btnSalvarNovoClick},
                  {"btnExcluir", "Excluir", &TfGuiasMetricas::btnExcluirClick}};
    for (const auto &b : botoes) {
        auto *botao = new QPushButton(QString::fromUtf8(b.texto), this);
        botao->setObjectName(QString::fromLatin1(b.nome));
        connect(botao, &QPushButton::clicked, this, b.metodo);
        topo->addWidget(botao);
    }
    auto *sair = new QPushButton(QStringLiteral("Sair"), this);
    sair->setObjectName(QStringLiteral("btnExit"));
    // Closes moldura() rather than this widget.
    connect(sair, &QPushButton::clicked, this, [this] { moldura()->close(); });
    topo->addWidget(sair);
    raiz->addLayout(topo);

    lblSituacao = new QLabel(this);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    raiz->addWidget(lblSituacao);

    auto *dados = new QGroupBox(QStringLiteral(" Guia "), this);
    auto *form = new QFormLayout(dados);
    const auto caixa = [&](const char *nome, const QString &rotulo) {
        auto *e = new QLineEdit(dados);
        e->setObjectName(QString::fromLatin1(nome));
        form->addRow(rotulo, e);
        return e;
    };
    edtNome = caixa("edtNome", QStringLiteral("Nome"));
    edtNome->setMaxLength(GuiasMetricas::LarguraNome);
    edtInclusao = caixa("edtInclusao", QStringLiteral("Inclusão (%)"));
    edtExclusao = caixa("edtExclusao", QStringLiteral("Exclusão (%)"));
    edtConversao = caixa("edtConversao", QStringLiteral("Conversão (%)"));
    edtPreco = caixa("edtPreco", QStringLiteral("Preço do Ponto (R$)"));
    edtPreco->setPlaceholderText(QStringLiteral("vazio: sem valor"));
    ckFatorAjuste = new QCheckBox(QStringLiteral("Aplica o fator de ajuste"), dados);
    ckFatorAjuste->setObjectName(QStringLiteral("ckFatorAjuste"));
    form->addRow(QString(), ckFatorAjuste);
    raiz->addWidget(dados);

    auto *listas = new QHBoxLayout;
    auto *fatores = new QGroupBox(QStringLiteral(" Fatores de Impacto (alteração) "), this);
    grdFatores = grade(fatores, "grdFatores",
                       {QStringLiteral("Percentual"), QStringLiteral("Padrão (S/N)"), QStringLiteral("Descrição")});
    (new QVBoxLayout(fatores))->addWidget(comBotoes(fatores, grdFatores, "btnIncluirFator", "btnExcluirFator"));
    auto *itens = new QGroupBox(QStringLiteral(" Itens Não Mensuráveis "), this);
    grdItens = grade(itens, "grdItens", {QStringLiteral("Número"), QStringLiteral("PF"), QStringLiteral("Descrição")});
    (new QVBoxLayout(itens))->addWidget(comBotoes(itens, grdItens, "btnIncluirItem", "btnExcluirItem"));
    listas->addWidget(fatores, 1);
    listas->addWidget(itens, 1);
    raiz->addLayout(listas, 1);

    // Connected before carregarLista, whose own signal blocking keeps the first fill from calling
    // mostrar more than once.
    connect(cbGuia, &QComboBox::currentTextChanged, this, &TfGuiasMetricas::mostrar);
    carregarLista();
}

QString TfGuiasMetricas::guiaAtual() const { return cbGuia->currentText(); }

void TfGuiasMetricas::carregarLista(const QString &selecionar)
{
    QStringList nomes;
    if (!ExecutarOperacao(this, [&] { nomes = GuiasMetricas(dm().banco()).Nomes(); }))
        return;
    {
        // Blocks currentTextChanged while the combo is cleared and refilled, so mostrar is not
        // called for each intermediate text; it is called once after the block ends.
        const QSignalBlocker bloqueio(cbGuia);
        cbGuia->clear();
        cbGuia->addItems(nomes);
        const int i = cbGuia->findText(selecionar);
        // A name not in the list, such as the empty default, selects the first guide; after
        // "Salvar" renames a guide, the new name is found here and stays chosen.
        cbGuia->setCurrentIndex(i >= 0 ? i : 0);
    }
    mostrar(cbGuia->currentText());
}

void TfGuiasMetricas::mostrar(const QString &nome)
{
    std::optional<Guia> g;
    QString recusa;
    // RecusaAlteracao is asked only when the guide exists; a failed operation or a guide not found
    // returns before any field is touched, so the window keeps the previous guide's values.
    if (!ExecutarOperacao(this, [&] {
            GuiasMetricas guias(dm().banco());
            g = guias.Buscar(nome);
            if (g)
                recusa = guias.RecusaAlteracao(nome);
        }) ||
        !g)
        return;
    edtNome->setText(g->nome);
    edtInclusao->setText(FormatoNumero::geral(g->inclusao));
    edtExclusao->setText(FormatoNumero::geral(g->exclusao));
    edtConversao->setText(FormatoNumero::geral(g->conversao));
    // A guide with no price shows an empty box, which lerTela reads back as no price.
    edtPreco->setText(g->preco ? FormatoNumero::numero(*g->preco, 2) : QString());
    ckFatorAjuste->setChecked(g->fatorAjuste);
    lblSituacao->setText(recusa);
    // Setting the row count first drops the extra rows of a longer previous guide before each kept
    // row is overwritten.
    grdFatores->setRowCount(int(g->fatores.size()));
    for (int i = 0; i < g->fatores.size(); ++i) {
        const FatorImpacto &f = g->fatores.at(i);
        definirCelula(grdFatores, i, 0, FormatoNumero::geral(f.percentual));
        // Padrão is shown as "S" or "N"; lerTela takes "S" in either case as true and any other
        // text as false.
        definirCelula(grdFatores, i, 1, f.padrao ? QStringLiteral("S") : QStringLiteral("N"));
        definirCelula(grdFatores, i, 2, f.descricao);
    }
    grdItens->setRowCount(int(g->itens.size()));
    for (int i = 0; i < g->itens.size(); ++i) {
        const ItemGuia &it = g->itens.at(i);
        definirCelula(grdItens, i, 0, QString::number(it.numero));
        definirCelula(grdItens, i, 1, FormatoNumero::geral(it.pontos));
        definirCelula(grdItens, i, 2, it.descricao);
    }
}

Guia TfGuiasMetricas::lerTela() const
{
    // Each number is read by LerDecimalOuRecusar or LerInteiroOuRecusar with the name of the
    // column it belongs to.
    Guia g;
    g.nome = edtNome->text().trimmed();
    g.inclusao = LerDecimalOuRecusar(edtInclusao->text(), QStringLiteral("PC_INCLUSAO"));
    g.exclusao = LerDecimalOuRecusar(edtExclusao->text(), QStringLiteral("PC_EXCLUSAO"));
    g.conversao = LerDecimalOuRecusar(edtConversao->text(), QStringLiteral("PC_CONVERSAO"));
    // An empty price box leaves g.preco unset; any other text is read as a decimal.
    if (!edtPreco->text().trimmed().isEmpty())
        g.preco = LerDecimalOuRecusar(edtPreco->text(), QStringLiteral("PRECO_PONTO"));
    g.fatorAjuste = ckFatorAjuste->isChecked();
    for (int i = 0; i < grdFatores->rowCount(); ++i) {
        // Rows with both the percentage and the description empty are skipped, so blank rows added
        // by "Incluir Linha" are not stored; a row with only "Padrão" filled is skipped too.
        if (celula(grdFatores, i, 0).isEmpty() && celula(grdFatores, i, 2).isEmpty())
            continue;
        // The grid's column order differs from FatorImpacto's: the percentage comes from column 0,
        // the description from column 2 and the default flag from column 1.
        g.fatores << FatorImpacto{LerDecimalOuRecusar(celula(grdFatores, i, 0), QStringLiteral("PERCENTUAL")),
                                  celula(grdFatores, i, 2),
                                  celula(grdFatores, i, 1).compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0};
    }
    for (int i = 0; i < grdItens->rowCount(); ++i) {
        // Same rule as the factors: a row whose number and description are both empty is skipped,
        // whatever its points.
        if (celula(grdItens, i, 0).isEmpty() && celula(grdItens, i, 2).isEmpty())
            continue;
        // ItemGuia takes number, description and points, read from columns 0, 2 and 1.
        g.itens << ItemGuia{int(LerInteiroOuRecusar(celula(grdItens, i, 0), QStringLiteral("NU_ITEM"))),
                            celula(grdItens, i, 2),
                            LerDecimalOuRecusar(celula(grdItens, i, 1), QStringLiteral("PONTOS"))};
    }
    return g;
}

void TfGuiasMetricas::btnSalvarClick()
{
    // The name chosen before saving is passed to Gravar as the guide to replace, so a changed
    // edtNome renames that guide; lerTela runs inside the same operation, before Gravar, and the
    // list is reloaded on the new name only when both succeed.
    const QString anterior = cbGuia->currentText();
    Guia g;
    if (ExecutarOperacao(this, [&] {
            g = lerTela();
            GuiasMetricas(dm().banco()).Gravar(g, anterior);
        }))
        carregarLista(g.nome);
}

void TfGuiasMetricas::btnSalvarNovoClick()
{
    Guia g;
    if (ExecutarOperacao(this, [&] {
            g = lerTela();
            // Without a previous name, Gravar stores the window as a new guide under edtNome's
            // text.
            GuiasMetricas(dm().banco()).Gravar(g);
        }))
        carregarLista(g.nome);
}

void TfGuiasMetricas::btnExcluirClick()
{
    const QString nome = cbGuia->currentText();
    // Nothing is deleted when no guide is chosen or the confirmation is declined.
    if (nome.isEmpty() || !Dialogo::Confirmar(this, QStringLiteral("Excluir o guia %1?").arg(nome)))
        return;
    if (ExecutarOperacao(this, [&] { GuiasMetricas(dm().banco()).Excluir(nome); }))
        carregarLista();
}
