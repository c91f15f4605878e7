/*
 * Registers the data or the transaction functions of the session's project, in its development or
 * its enhancement form, as a list with a record page. The constructor builds the query, the grid
 * columns, the record page and the signal links; while nothing is being edited, the record page
 * follows the list's current row through mostrarRegistro. Typing recomputes complexity and points
 * through avaliar, and every write goes through an OperacoesFuncao built by operacoes(). A save
 * shows the stored result through mostrarGravada and only marks the list stale, so it is read
 * again on the next list tab visit, on cancel or on export. Include, change, exclude and import
 * first check through situacaoPermite that the project can still be edited.
 */
#include "counting/TfFuncaoRegistrar.h"

#include "core/FormatoNumero.h"
#include "core/GuiasMetricas.h"
#include "core/LeituraNumero.h"
#include "core/Recusa.h"
#include "core/RegrasContagem.h"
#include "core/Utilitarios.h"
#include "core/Vocabulario.h"
#include "counting/ConsultasContagem.h"
#include "counting/ExportarLista.h"
#include "counting/TfImportarFuncoes.h"
#include "counting/TotaisFuncoes.h"
#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/GravadorFuncoesSQLite.h"
#include "data/TfDMZor.h"
#include "registers/ControleCampo.h"
#include "registers/ModeloLista.h"
#include "widgets/AtualizacaoJanela.h"
#include "widgets/Dialogo.h"
#include "widgets/EscolhasUsuario.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

// A box of the record page that is not bound to the list: the register
// fills it and reads it. Required boxes take part in the base window's
// required-field check.
class CaixaFuncao : public QLineEdit, public ControleCampo
{
public:
    // The object name doubles as the field name that campo() returns; read-only boxes also take no
    // focus, so tabbing passes over them.
    CaixaFuncao(const char *nome, QWidget *parent, bool somenteLeitura = false) : QLineEdit(parent)
    {
        setObjectName(QString::fromLatin1(nome));
        if (somenteLeitura) {
            setReadOnly(true);
            setFocusPolicy(Qt::NoFocus);
        }
    }
    QWidget *widget() override { return this; }
    // With no data set and a gravar that writes nothing and reports success, the base window never
    // writes these boxes to a record; the register copies their values in and out itself.
    Conjunto *conjunto() const override { return nullptr; }
    QString campo() const override { return objectName(); }
    bool obrigatorio() const override { return m_obrigatorio; }
    QString textoAtual() const override { return text(); }
    bool gravar(QString *) override { return true; }
    void mostrar() override {}
    void definirObrigatorio(bool o) { m_obrigatorio = o; }

private:
    // False unless definirObrigatorio(true) is called, so only the description and the two count
    // boxes take part in the required-field check.
    bool m_obrigatorio = false;
};

namespace
{

// Rows marked "EXCLUSÃO" are shown greyed.
class DelegadoExclusao : public QStyledItemDelegate
{
public:
    // The data set is read by row rather than through the view's model, so the marking is found
    // even when the grid shows other columns.
    DelegadoExclusao(Conjunto *conjunto, QObject *parent) : QStyledItemDelegate(parent), m_conjunto(conjunto)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
    {
        // The base fills the option first; the grey colours and the strike-out are then laid over
        // the default style.
        QStyledItemDelegate::initStyleOption(opcao, indice);
        // Looked up on every paint: a query without MELHORIA gives -1 and every row keeps the
        // normal style.
        const int coluna = m_conjunto->indiceCampo(QStringLiteral("MELHORIA"));
        if (coluna >= 0 &&
            m_conjunto->valor(indice.row(), coluna).toString().trimmed() == Vocabulario::Exclusao) {
            opcao->palette.setColor(QPalette::Text, QColor(150, 150, 150));
            // The highlighted text is greyed too, so a selected excluded row still looks excluded.
            opcao->palette.setColor(QPalette::HighlightedText, QColor(210, 210, 210));
            opcao->font.setStrikeOut(true);
        }
    }

private:
    Conjunto *m_conjunto;
};

// A null value leaves the box empty instead of being passed to ModeloLista::textoValor.
QString textoNumero(const QVariant &v)
{
    return v.isNull() ? QString() : ModeloLista::textoValor(v);
}

} // namespace

TfFuncaoRegistrar::TfFuncaoRegistrar(TfDMZor &dm, const Contexto &sessao, GrupoFuncao grupo, bool melhoria,
                                     QWidget *parent)
    : TfPadraoCadastro(dm, parent), m_sessao(sessao), m_grupo(grupo), m_melhoria(melhoria)
{
    // Data versus transaction picks the object name, the title, the query, the column labels and
    // the function kinds offered.
    const bool dados = grupo == GrupoFuncao::Dados;
    // Data enhancement gives "fFuncaoTipoDadosMRegistrar", transaction development gives
    // "fFuncaoTipoTransacaoDRegistrar"; the name must be set before EscolhasUsuario::lembrar
    // below, which uses it as the key, so each of the four windows keeps its own choice.
    setObjectName(
        QStringLiteral("fFuncaoTipo%1%2Registrar").arg(dados ? "Dados" : "Transacao", melhoria ? "M" : "D"));
    setWindowTitle(dados ? QStringLiteral("Funções Tipo Dados") : QStringLiteral("Funções Tipo Transação"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Wide enough for a description of 50 characters beside the counts.
    resize(1000, 560);
    // The identifier and first-count column names depend on the group; they are used for the grid,
    // for locating saved rows and for mapping refusals to boxes.
    m_colunaId = OperacoesFuncao::ColunaId(grupo);
    m_colunaContagem = OperacoesFuncao::ColunaContagem1(grupo);

    // Data enhancement opens "qryFunTDm", transaction development "qryFunTTd".
    Conjunto *c = ConsultasCadastro::criarConsulta(
        QStringLiteral("qryFun%1%2").arg(dados ? "TD" : "TT", melhoria ? "m" : "d"), dm.banco(), this);
    c->definirAtualizacao({}); // writes go through the operations
    definirConjunto(c);
    const QString contagem = m_colunaContagem;
    // The application, the project and an enhancement's development project
    // (the same on every row, shown on the record page) stay in the query but
    // not in the list: the description takes their room.
    QList<QPair<QString, QString>> colunas{{m_colunaId, QStringLiteral("Identificador")}};
    // Set before the column list is applied, so the description column absorbs the spare width.
    definirColunaElastica(QStringLiteral("DESCRICAO"));
    colunas << qMakePair(QStringLiteral("FUNCAO"), QStringLiteral("Função"))
            << qMakePair(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"))
            << qMakePair(contagem, dados ? QStringLiteral("Reg. Lógicos") : QStringLiteral("Arq. Lógicos"))
            << qMakePair(QStringLiteral("ITENS_DADOS"), QStringLiteral("Itens Dados"))
            << qMakePair(QStringLiteral("COMPLEXIDADE"), QStringLiteral("Complexidade"))
            << qMakePair(QStringLiteral("PONTOS_FUNCAO"), QStringLiteral("Pontos Função"));
    if (melhoria)
        colunas << qMakePair(QStringLiteral("MELHORIA"), QStringLiteral("Melhoria"));
    // Must run before the m_contrato checks below: both the contract column and the impact factor
    // combo depend on it.
    lerContrato();
    if (m_contrato) {
        // Each row's cell is computed on demand by pontosContrato; nothing is stored in the query.
        modelo()->acrescentarColunaCalculada(QStringLiteral("PF_CONTRATO"), QStringLiteral("PF Contrato"),
                                             [this](int linha) { return pontosContrato(linha); });
        colunas << qMakePair(QStringLiteral("PF_CONTRATO"), QStringLiteral("PF Contrato"));
        // A guide that applies the adjustment factor follows the characteristics
        // rated elsewhere: its factors are read again when the user comes back
        // (not on every save, where the count they need would cost each time).
        if (m_contrato->guia.fatorAjuste)
            new AtualizacaoJanela(this, [this, aberta = false]() mutable {
                // std::exchange returns the old flag and sets it, so only the first call returns
                // early; every later call reads the contract again and repaints the grid so the
                // computed column shows the new factors.
                if (!std::exchange(aberta, true))
                    return; // read just above
                lerContrato();
                DBGrid->viewport()->update();
            });
    }
    definirColunasGrade(colunas);
    // The same ConsultaFuncoes call is made again in definirFiltroProjeto, which supplies the
    // filter; here only the select and the order are used.
    const ConsultaLista consulta = ConsultaFuncoes(dados, melhoria, m_sessao);
    definirSelectBase(consulta.select);
    definirOrdemPadrao(consulta.ordem);
    ocultarBotao(btnReport);
    connect(btnExcel, &QToolButton::clicked, this, [this] { btnExcelClick(); });
    btnImportar =
        criarBotao("btnImportar", QStringLiteral("Importar..."),
                   QStringLiteral("Importar funções de um arquivo CSV ou XLSX"), QStyle::SP_DialogOpenButton);
    // Placed before the exit action, so import sits among the tool buttons rather than after exit.
    ToolBar->insertWidget(m_acaoSaida, btnImportar);
    connect(btnImportar, &QToolButton::clicked, this, [this] { btnImportarClick(); });
    // Only the enhancement list has MELHORIA markings to grey out.
    if (melhoria)
        DBGrid->setItemDelegate(new DelegadoExclusao(c, DBGrid));

    // Record page.
    edtIdentificador = new CaixaFuncao("edtIdentificador", pnlCadastre, true);
    edtCodAplicativo = new CaixaFuncao("edtCodAplicativo", pnlCadastre, true);
    edtCodProjeto = new CaixaFuncao("edtCodProjeto", pnlCadastre, true);
    // The kinds offered depend on the group; the combo stays disabled until include or change
    // enables it.
    edtFuncao = new QComboBox(pnlCadastre);
    edtFuncao->setObjectName(QStringLiteral("edtFuncao"));
    edtFuncao->addItems(
        dados ? QStringList{Vocabulario::ALI, Vocabulario::AIE}
              : QStringList{Vocabulario::EE, Vocabulario::EEC, Vocabulario::SE, Vocabulario::CE});
    edtFuncao->setEnabled(false);
    edtDescricao = new CaixaFuncao("edtDescricao", pnlCadastre);
    edtDescricao->definirObrigatorio(true);
    // The length limit comes from the operations, so the box cannot hold more than a save accepts.
    edtDescricao->setMaxLength(OperacoesFuncao::LarguraDescricao);
    edtDescricao->setMinimumWidth(edtDescricao->fontMetrics().averageCharWidth() * 52);
    // The object name differs by group although the box plays the same role.
    edtContagem1 = new CaixaFuncao(dados ? "edtRegLogicos" : "edtArqLogicos", pnlCadastre);
    edtContagem1->definirObrigatorio(true);
    edtItensDados = new CaixaFuncao("edtItensDados", pnlCadastre);
    edtItensDados->definirObrigatorio(true);
    // Room for about 12 average characters, right-aligned like numbers.
    for (CaixaFuncao *n : {edtContagem1, edtItensDados}) {
        n->setAlignment(Qt::AlignRight);
        n->setMaximumWidth(n->fontMetrics().averageCharWidth() * 12);
    }
    // Filled only by avaliar, mostrarRegistro, mostrarGravada and the original-data button; never
    // typed.
    edtComplexidade = new CaixaFuncao("edtComplexidade", pnlCadastre, true);
    edtPontosFuncao = new CaixaFuncao("edtPontosFuncao", pnlCadastre, true);
    // These boxes exist only in the enhancement window; every use below is guarded by m_melhoria.
    if (melhoria) {
        edtMelhoria = new CaixaFuncao("edtMelhoria", pnlCadastre, true);
        edtCodProjetoD = new CaixaFuncao("edtCodProjetoD", pnlCadastre, true);
    }
    boxInclusao = new QCheckBox(QStringLiteral("Permanecer em inclusão"), pnlCadastre);
    boxInclusao->setObjectName(QStringLiteral("boxInclusao"));
    // Unticked the first time in every function window; then as the user left it there.
    EscolhasUsuario::lembrar(boxInclusao, objectName(), false);
    // The short read-only boxes get room for about 16 average characters.
    for (QLineEdit *e :
         {static_cast<QLineEdit *>(edtIdentificador), static_cast<QLineEdit *>(edtCodAplicativo),
          static_cast<QLineEdit *>(edtCodProjeto), static_cast<QLineEdit *>(edtComplexidade),
          static_cast<QLineEdit *>(edtPontosFuncao)})
        e->setMaximumWidth(e->fontMetrics().averageCharWidth() * 16);

    auto *grade = new QGridLayout(pnlCadastre);
    grade->setContentsMargins(16, 16, 16, 16);
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(8);
    int linha = 0;
    // Puts a label with its buddy in column 0, the control in column 1 and an optional side widget
    // in column 2, then moves to the next row; linha is captured by reference, so rows stack in
    // call order and later code can go on from it.
    auto par = [&](const QString &rotulo, QWidget *controle, QWidget *lado = nullptr) {
        auto *l = new QLabel(rotulo, pnlCadastre);
        l->setBuddy(controle);
        grade->addWidget(l, linha, 0, Qt::AlignRight);
        grade->addWidget(controle, linha, 1, Qt::AlignLeft);
        if (lado)
            grade->addWidget(lado, linha, 2, Qt::AlignLeft);
        ++linha;
    };
    par(QStringLiteral("Identificador"), edtIdentificador);
    par(QStringLiteral("Cód. Aplicativo"), edtCodAplicativo);
    par(QStringLiteral("Cód. Projeto"), edtCodProjeto);
    if (melhoria)
        par(QStringLiteral("Projeto Desenv."), edtCodProjetoD);
    auto *legenda = new QLabel(dados ? QStringLiteral("<<-- ALI (Arquivo Lógico Interno)\n"
                                                      "         AIE (Arquivo de Interface Externa)")
                                     : QStringLiteral("<<-- EE (Entrada Externa)  EEC (Conversão)\n"
                                                      "         SE (Saída Externa)\n"
                                                      "         CE (Consulta Externa)"),
                               pnlCadastre);
    legenda->setObjectName(QStringLiteral("lblLegendaFuncao"));
    par(QStringLiteral("Função"), edtFuncao, legenda);
    par(QStringLiteral("Descrição"), edtDescricao);
    // Added again on the row par just used, spanning columns 1 and 2, so the long description can
    // extend under the legend's column.
    grade->addWidget(edtDescricao, linha - 1, 1, 1, 2, Qt::AlignLeft);
    par(dados ? QStringLiteral("Reg. Lógicos") : QStringLiteral("Arq. Lógicos"), edtContagem1);
    par(QStringLiteral("Itens Dados"), edtItensDados);
    par(QStringLiteral("Complexidade"), edtComplexidade);
    par(QStringLiteral("Pontos Função"), edtPontosFuncao);
    if (melhoria) {
        // Disabled until a change on a row that has a development project enables it.
        btnDadosOriginais = new QPushButton(QStringLiteral("Dados Originais"), pnlCadastre);
        btnDadosOriginais->setObjectName(QStringLiteral("btnDadosOriginais"));
        btnDadosOriginais->setEnabled(false);
        par(QStringLiteral("Melhoria"), edtMelhoria, btnDadosOriginais);
        connect(btnDadosOriginais, &QPushButton::clicked, this, [this] { btnDadosOriginaisClick(); });
    }
    // The factor combo exists only when the project's guide has impact factors; otherwise
    // edtFatorImpacto is never created and the guarded uses elsewhere skip it.
    if (melhoria) {
        // The guide's impact factors, when the project has a guide.
        const std::optional<Guia> guia = m_contrato ? std::optional<Guia>(m_contrato->guia) : std::nullopt;
        if (guia && !guia->fatores.isEmpty()) {
            edtFatorImpacto = new QComboBox(pnlCadastre);
            edtFatorImpacto->setObjectName(QStringLiteral("edtFatorImpacto"));
            for (const FatorImpacto &f : guia->fatores) {
                // The text shows the percentage with two decimals; the item data keeps the raw
                // value, which is what mostrarFator matches and what a save sends.
                edtFatorImpacto->addItem(FormatoNumero::numero(f.percentual, 2) + QStringLiteral(" %"), f.percentual);
                edtFatorImpacto->setItemData(edtFatorImpacto->count() - 1, f.descricao, Qt::ToolTipRole);
            }
            // The factor chosen when a row has none stored or its stored value matches no item.
            m_fatorPadrao = guia->fatorPadrao();
            edtFatorImpacto->setEnabled(false);
            auto *l = new QLabel(QStringLiteral("Fator de Impacto"), pnlCadastre);
            l->setBuddy(edtFatorImpacto);
            grade->addWidget(l, linha, 0, Qt::AlignRight);
            grade->addWidget(edtFatorImpacto, linha, 1, Qt::AlignLeft);
            ++linha;
            lblFatorImpacto = l;
            // Sets the starting visibility and selection with no row marking and no factor, which
            // falls back to the default factor.
            mostrarFator({}, {});
        }
    }
    // The checkbox goes in the first free row; column 2 and the row below take the spare space, so
    // the fields stay packed at the top left.
    grade->addWidget(boxInclusao, linha++, 1);
    grade->setColumnStretch(2, 1);
    grade->setRowStretch(linha, 1);
    lblSearchField->clear();

    // These links recompute while typing; avaliar ignores them outside editing, and the loaders
    // block them while filling boxes.
    connect(edtFuncao, &QComboBox::currentIndexChanged, this, [this] { avaliar(); });
    connect(edtContagem1, &QLineEdit::textChanged, this, [this] { avaliar(); });
    connect(edtItensDados, &QLineEdit::textChanged, this, [this] { avaliar(); });

    if (melhoria) {
        boxFiltraAlteracoes = new QCheckBox(QStringLiteral("Exibir somente as melhorias"), pnlList);
        boxFiltraAlteracoes->setObjectName(QStringLiteral("boxFiltraAlteracoes"));
        // Added only when the list panel's layout is horizontal; otherwise the box is created but
        // not placed.
        if (auto *l = qobject_cast<QHBoxLayout *>(pnlList->layout()))
            l->addWidget(boxFiltraAlteracoes);
        connect(boxFiltraAlteracoes, &QCheckBox::clicked, this, [this] { boxFiltraAlteracoesClick(); });
    }
    lblTotais = new QLabel(tabList);
    lblTotais->setObjectName(QStringLiteral("lblTotais"));
    lblTotais->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblTotais->setWordWrap(true);
    if (auto *l = qobject_cast<QVBoxLayout *>(tabList->layout()))
        l->addWidget(lblTotais);

    // Runs after boxFiltraAlteracoes exists, so the enhancement filter state is read; in the
    // development window the box is null and the filter is off.
    definirFiltroProjeto();
    // While editing, moving or reloading the list leaves typed values alone; otherwise the record
    // page follows the current row.
    connect(c, &Conjunto::posicaoAlterada, this, [this] {
        if (!editando())
            mostrarRegistro();
    });
    connect(c, &Conjunto::recarregado, this, [this] {
        if (!editando())
            mostrarRegistro();
    });
    // Going back to the list tab reads it again if a save left it stale.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { recarregarSeDesatualizada(); });
}

// A fresh OperacoesFuncao on every call, with the database and an identifier allocator that asks
// the data module for the next ids.
OperacoesFuncao TfFuncaoRegistrar::operacoes()
{
    TfDMZor *d = &dm();
    return OperacoesFuncao(dm().banco(), [d](const QString &tipo, int n) { return d->ProximosIds(tipo, n); });
}

void TfFuncaoRegistrar::definirFiltroProjeto()
{
    // The fourth argument is the enhancement-only filter; it is false when the box does not exist.
    const ConsultaLista c = ConsultaFuncoes(m_grupo == GrupoFuncao::Dados, m_melhoria, m_sessao,
                                            boxFiltraAlteracoes && boxFiltraAlteracoes->isChecked());
    definirFiltro(c.filtro, c.valores);
    // The filter just set becomes the base filter, which the list keeps as it reloads.
    fixarFiltroBase();
}

// A database error is shown and leaves the previous parameters in place; a refusal clears them,
// which removes every contract cell.
void TfFuncaoRegistrar::lerContrato()
{
    try {
        m_contrato = ContagemContrato(dm().banco()).Parametros(m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente);
    } catch (const ErroBanco &e) {
        MostrarErroBanco(e);
    } catch (const Recusa &) {
        m_contrato.reset(); // the project is gone: the list will be empty
    }
}

// Builds a contract line from the row's function, points cut to two decimals and, in the
// enhancement window, the marking and any stored impact factor; a row ContagemContrato::Avaliar
// rejects gets an empty cell.
QVariant TfFuncaoRegistrar::pontosContrato(int linha) const
{
    Conjunto *c = conjunto();
    if (!m_contrato || !c)
        return {};
    // The field index is passed straight to valor without checking that the field exists.
    auto valor = [&](const char *campo) { return c->valor(linha, c->indiceCampo(QLatin1String(campo))); };
    LinhaContrato l;
    l.funcao = valor("FUNCAO").toString().trimmed();
    l.pontos = ValorCortado(valor("PONTOS_FUNCAO").toDouble(), 2);
    std::optional<double> fator;
    if (m_melhoria) {
        l.marca = valor("MELHORIA").toString().trimmed();
        // A null factor leaves the optional empty, which is different from a factor of zero.
        if (const QVariant f = valor("FATOR_IMPACTO"); !f.isNull() && f.isValid())
            fator = f.toDouble();
    }
    if (!ContagemContrato::Avaliar(*m_contrato, l, fator))
        return {};
    return l.contrato;
}

void TfFuncaoRegistrar::CarregarLista()
{
    // Cleared before reading, so reads started from any path end stale-free; totals follow the new
    // rows.
    m_listaDesatualizada = false;
    TfPadraoCadastro::CarregarLista();
    atualizarTotais();
}

void TfFuncaoRegistrar::recarregarSeDesatualizada()
{
    // Reads again only when a save left the list stale, nothing is being edited and the list tab
    // is showing.
    if (!m_listaDesatualizada || editando() || PageControl->currentWidget() != tabList)
        return;
    // Copied first because reading the list again moves the current row and its signals refresh
    // the record page.
    const qint64 id = m_idMostrar;
    CarregarLista();
    // The saved function under the cursor; reading stops where it is found.
    if (id > 0)
        conjunto()->localizar({m_colunaId}, {id});
}

void TfFuncaoRegistrar::atualizarTotais()
{
    try {
        // A database error empties the totals rather than showing old numbers.
        lblTotais->setText(LerTotaisFuncoes(dm().banco(), alvo(), m_grupo, m_melhoria).texto());
    } catch (const ErroBanco &) {
        lblTotais->clear();
    }
}

QString TfFuncaoRegistrar::textoTotais() const
{
    return lblTotais->text();
}

void TfFuncaoRegistrar::mostrarRegistro()
{
    Conjunto *c = conjunto();
    // Without an open, non-empty data set and a current row, every lookup gives an invalid value
    // and every box is cleared.
    const bool linha = c && c->aberto() && !c->vazio() && c->linhaAtual() >= 0;
    auto valor = [&](const QString &campo) { return linha ? c->valor(campo) : QVariant(); };
    edtIdentificador->setText(valor(m_colunaId).toString());
    edtCodAplicativo->setText(valor(QStringLiteral("CO_APLICATIVO")).toString().trimmed());
    edtCodProjeto->setText(valor(QStringLiteral("CO_PROJETO")).toString().trimmed());
    // The blockers last to the end of the method, so filling the function and count boxes never
    // triggers avaliar; complexity and points come from the row as stored.
    const QSignalBlocker bloqueio(edtFuncao);
    // A function the combo does not list gives index -1, leaving the combo blank.
    edtFuncao->setCurrentIndex(edtFuncao->findText(valor(QStringLiteral("FUNCAO")).toString().trimmed()));
    edtDescricao->setText(valor(QStringLiteral("DESCRICAO")).toString());
    const QSignalBlocker b1(edtContagem1), b2(edtItensDados);
    edtContagem1->setText(valor(m_colunaContagem).toString());
    edtItensDados->setText(valor(QStringLiteral("ITENS_DADOS")).toString());
    edtComplexidade->setText(valor(QStringLiteral("COMPLEXIDADE")).toString().trimmed());
    edtPontosFuncao->setText(textoNumero(valor(QStringLiteral("PONTOS_FUNCAO"))));
    if (m_melhoria) {
        edtMelhoria->setText(valor(QStringLiteral("MELHORIA")).toString().trimmed());
        edtCodProjetoD->setText(valor(QStringLiteral("CO_PROJETO_D")).toString().trimmed());
        // The combo follows the row's marking and stored factor.
        mostrarFator(edtMelhoria->text(), valor(QStringLiteral("FATOR_IMPACTO")));
    }
}

void TfFuncaoRegistrar::mostrarFator(const QString &melhoria, const QVariant &fator)
{
    if (!edtFatorImpacto)
        return;
    // Only alteration rows show the impact factor; every other marking hides the combo and its
    // label.
    const bool alterada = melhoria == Vocabulario::Alteracao;
    edtFatorImpacto->setVisible(alterada);
    lblFatorImpacto->setVisible(alterada);
    // Matching tolerates 0.005 and the last matching item wins. Example: stored 65 with items 50
    // and 100 matches nothing, so the default factor's item is chosen; if the default is not
    // listed either, index -1 leaves no selection.
    const double v = fator.isNull() || !fator.isValid() ? m_fatorPadrao : fator.toDouble();
    int escolhido = -1;
    for (int i = 0; i < edtFatorImpacto->count(); ++i)
        if (qAbs(edtFatorImpacto->itemData(i).toDouble() - v) < 0.005)
            escolhido = i;
    if (escolhido < 0)
        for (int i = 0; i < edtFatorImpacto->count(); ++i)
            if (qAbs(edtFatorImpacto->itemData(i).toDouble() - m_fatorPadrao) < 0.005)
                escolhido = i;
    edtFatorImpacto->setCurrentIndex(escolhido);
}

// Shows what the save returned rather than the list row, since the list is not read again after a
// save; application and project boxes keep their values.
void TfFuncaoRegistrar::mostrarGravada(const FuncaoGravada &f)
{
    edtIdentificador->setText(QString::number(f.id));
    const QSignalBlocker bloqueio(edtFuncao);
    edtFuncao->setCurrentIndex(edtFuncao->findText(f.funcao));
    edtDescricao->setText(f.descricao);
    const QSignalBlocker b1(edtContagem1), b2(edtItensDados);
    edtContagem1->setText(QString::number(f.contagem1));
    edtItensDados->setText(QString::number(f.contagem2));
    edtComplexidade->setText(f.complexidade);
    edtPontosFuncao->setText(ModeloLista::textoValor(f.pontos));
    if (m_melhoria) {
        edtMelhoria->setText(f.melhoria);
        edtCodProjetoD->setText(f.projetoD);
        // An absent stored factor is passed as an invalid value, which mostrarFator treats like
        // null.
        mostrarFator(f.melhoria, f.fatorImpacto ? QVariant(*f.fatorImpacto) : QVariant());
    }
}

// Both counts must read as non-negative integers and a function must be chosen; otherwise
// complexity and points are emptied instead of showing a stale result.
void TfFuncaoRegistrar::avaliar()
{
    if (!editando())
        return;
    const std::optional<qint64> c1 = LerInteiro(edtContagem1->text());
    const std::optional<qint64> c2 = LerInteiro(edtItensDados->text());
    if (!c1 || !c2 || *c1 < 0 || *c2 < 0 || edtFuncao->currentIndex() < 0) {
        edtComplexidade->clear();
        edtPontosFuncao->clear();
        return;
    }
    const FuncaoAvaliada f = AvaliarFuncaoSalva(
        edtFuncao->currentText(), m_melhoria ? edtMelhoria->text() : QString(), m_melhoria, *c1, *c2);
    // The weight of the evaluated complexity fills the points box.
    edtComplexidade->setText(f.complexidade.nome);
    edtPontosFuncao->setText(f.complexidade.peso);
}

bool TfFuncaoRegistrar::situacaoPermite()
{
    // The project as it is now: another station may have finalized or
    // suspended it since the window opened.
    try {
        OperacoesFuncao::ExigirEditavel(dm().banco(), alvo());
    } catch (const Recusa &r) {
        // A refusal beeps and shows its message; a database error is shown; both stop the action.
        QApplication::beep();
        Dialogo::mensagem(this, r.mensagem());
        return false;
    } catch (const ErroBanco &erro) {
        MostrarErroBanco(erro);
        return false;
    }
    return true;
}

void TfFuncaoRegistrar::ModoEdicao()
{
    // The base switches to editing first; the function combo is not enabled here because include
    // and change each decide that.
    TfPadraoCadastro::ModoEdicao();
    btnImportar->setEnabled(false);
    edtDescricao->setReadOnly(false);
    edtContagem1->setReadOnly(false);
    edtItensDados->setReadOnly(false);
    if (edtFatorImpacto)
        edtFatorImpacto->setEnabled(true);
}

void TfFuncaoRegistrar::ModoNavegacao()
{
    TfPadraoCadastro::ModoNavegacao();
    btnImportar->setEnabled(true);
    edtFuncao->setEnabled(false);
    edtDescricao->setReadOnly(true);
    edtContagem1->setReadOnly(true);
    edtItensDados->setReadOnly(true);
    if (btnDadosOriginais)
        btnDadosOriginais->setEnabled(false);
    if (edtFatorImpacto)
        edtFatorImpacto->setEnabled(false);
    // Reset on every return to browsing, so a later save never carries the original-data flag of
    // an abandoned edit.
    m_dadosOriginais = false;
}

void TfFuncaoRegistrar::btnIncludeClick()
{
    if (!situacaoPermite())
        return;
    // The tab switch happens before editing starts, so the tab-change reload check finds the
    // window still browsing.
    PageControl->setCurrentWidget(tabCadastre);
    iniciarEdicao(true);
    ModoEdicao();
    m_dadosOriginais = false;
    edtIdentificador->clear();
    edtCodAplicativo->setText(m_sessao.AplicativoCorrente);
    edtCodProjeto->setText(m_sessao.ProjetoCorrente);
    edtDescricao->clear();
    if (m_melhoria) {
        // A function created in the enhancement is an inclusion with no development project.
        edtMelhoria->setText(Vocabulario::Inclusao);
        edtCodProjetoD->clear();
    }
    {
        // Defaults are set under blockers and evaluated once afterwards: the first function with 0
        // and 0 gets its complexity and points at once.
        const QSignalBlocker b1(edtContagem1), b2(edtItensDados), b3(edtFuncao);
        edtFuncao->setCurrentIndex(0);
        edtContagem1->setText(QStringLiteral("0"));
        edtItensDados->setText(QStringLiteral("0"));
    }
    edtFuncao->setEnabled(true);
    avaliar();
    edtFuncao->setFocus();
}

void TfFuncaoRegistrar::btnChangeClick()
{
    // Ignored when no record is shown or an edit is already open.
    if (edtIdentificador->text().trimmed().isEmpty() || editando())
        return;
    if (!situacaoPermite())
        return;
    PageControl->setCurrentWidget(tabCadastre);
    iniciarEdicao(false);
    ModoEdicao();
    edtCodAplicativo->setText(m_sessao.AplicativoCorrente);
    edtCodProjeto->setText(m_sessao.ProjetoCorrente);
    if (!m_melhoria) {
        edtFuncao->setEnabled(true);
        edtFuncao->setFocus();
    } else {
        // Original data can be restored only for a row that has a development project.
        btnDadosOriginais->setEnabled(!edtCodProjetoD->text().isEmpty());
        if (!edtCodProjetoD->text().isEmpty()) {
            // A baseline row becomes an alteration: its factor (or the guide's default) is offered.
            if (edtMelhoria->text() != Vocabulario::Alteracao)
                mostrarFator(Vocabulario::Alteracao, {});
            else
                mostrarFator(Vocabulario::Alteracao, edtFatorImpacto ? edtFatorImpacto->currentData() : QVariant());
            // Set after mostrarFator, since the branch above depends on the old marking.
            edtMelhoria->setText(Vocabulario::Alteracao);
            // A baseline row keeps its function kind.
            edtFuncao->setEnabled(false);
            edtDescricao->setFocus();
        } else {
            // A conversion stays a conversion; any other row created here stays an inclusion.
            if (edtMelhoria->text() != Vocabulario::Conversao)
                edtMelhoria->setText(Vocabulario::Inclusao);
            edtFuncao->setEnabled(true);
            edtFuncao->setFocus();
        }
    }
    avaliar();
}

// Maps the field a refusal names to the box that gets focus; any other field returns null, which
// makes a save go back to the stored record.
QWidget *TfFuncaoRegistrar::controleDoCampo(const QString &campo) const
{
    if (campo == QLatin1String("FUNCAO"))
        return edtFuncao;
    if (campo == QLatin1String("DESCRICAO"))
        return edtDescricao;
    if (campo == m_colunaContagem)
        return edtContagem1;
    if (campo == QLatin1String("ITENS_DADOS"))
        return edtItensDados;
    return nullptr;
}

bool TfFuncaoRegistrar::btnSaveClick()
{
    // The required check covers the description and both count boxes.
    if (!editando() || CampoObrigatorioVazio(this))
        return false;
    const bool nova = incluindo();
    EntradaFuncao e;
    // Zero tells the operations the function is new.
    e.id = nova ? 0 : edtIdentificador->text().trimmed().toLongLong();
    e.funcao = edtFuncao->currentText();
    e.descricao = edtDescricao->text();
    e.dadosOriginais = m_dadosOriginais;
    // A factor is sent only when the combo exists, is shown, has a selection and original data are
    // not being restored; otherwise the entry carries no factor.
    if (edtFatorImpacto && !edtFatorImpacto->isHidden() && edtFatorImpacto->currentIndex() >= 0 && !m_dadosOriginais)
        e.fatorImpacto = edtFatorImpacto->currentData().toDouble();
    FuncaoGravada f;
    try {
        // A count that does not read as an integer raises a refusal naming its column, so the
        // catch below puts focus on that box.
        e.contagem1 = LerInteiroOuRecusar(edtContagem1->text(), m_colunaContagem);
        e.contagem2 = LerInteiroOuRecusar(edtItensDados->text(), QStringLiteral("ITENS_DADOS"));
        // A second function of the kind with the same description is most
        // likely typed twice: the user decides.
        if (nova && operacoes().DescricaoRepetida(alvo(), m_grupo, e.funcao, e.descricao) &&
            !Dialogo::Confirmar(this, OperacoesFuncao::PerguntaDescricaoRepetida(e.funcao))) {
            edtDescricao->setFocus();
            return false;
        }
        // The stored function comes back with its identifier, complexity and points as written.
        f = operacoes().Salvar(alvo(), m_grupo, e);
    } catch (const Recusa &r) {
        QApplication::beep();
        Dialogo::mensagem(this, r.mensagem());
        if (QWidget *w = controleDoCampo(r.campo())) {
            w->setFocus();
        } else {
            // Not a typing matter (the project was finalized or suspended,
            // the function removed by another station): the record goes
            // back to what is stored.
            ModoNavegacao();
            mostrarRegistro();
        }
        return false;
    } catch (const ErroBanco &erro) {
        MostrarErroBanco(erro);
        return false;
    }
    // The list is only marked stale here; it is read again later, keeping the saved function as
    // the one to locate.
    m_idMostrar = f.id;
    m_listaDesatualizada = true;
    mostrarGravada(f);
    ModoNavegacao();
    atualizarTotais();
    // With "Permanecer em inclusão" ticked, a new record opens as soon as an inclusion is saved.
    if (nova && boxInclusao->isChecked())
        btnIncludeClick();
    return true;
}

void TfFuncaoRegistrar::btnCancelClick()
{
    // Browsing is set first, so the data set signals reached while reloading refresh the record
    // page again.
    ModoNavegacao();
    // The function saved last (an inclusion may have opened right after
    // it) is the current one: the list is read again to show it.
    if (m_listaDesatualizada) {
        const qint64 id = m_idMostrar;
        CarregarLista();
        if (id > 0)
            conjunto()->localizar({m_colunaId}, {id});
    }
    mostrarRegistro();
}

void TfFuncaoRegistrar::btnExcludeClick()
{
    // An empty or non-numeric box reads as 0, which the check below treats as no record.
    const qint64 id = edtIdentificador->text().trimmed().toLongLong();
    if (id <= 0 || editando())
        return;
    if (!situacaoPermite())
        return;
    const bool dados = m_grupo == GrupoFuncao::Dados;
    // Unticking is followed by the click handler because setChecked does not emit clicked; that
    // handler rebuilds the filter and reloads.
    auto limparFiltro = [this] {
        if (boxFiltraAlteracoes && boxFiltraAlteracoes->isChecked()) {
            boxFiltraAlteracoes->setChecked(false);
            boxFiltraAlteracoesClick();
        }
    };
    try {
        OperacoesFuncao op = operacoes();
        // The data register clears the enhancement filter first; it keeps
        // acting on the function that was selected.
        if (m_melhoria && dados)
            limparFiltro();
        // Where the operations answer MarcarExclusao, the row is only marked, with no
        // confirmation, and stays the one shown.
        if (op.ExclusaoPrevista(alvo(), m_grupo, id) == OperacoesFuncao::Exclusao::MarcarExclusao) {
            const FuncaoGravada f = op.MarcarExclusao(alvo(), m_grupo, id);
            m_idMostrar = f.id;
        } else {
            if (!Dialogo::Confirmar(this,
                                    QStringLiteral("Eliminar o registro e todos os dados relacionados?")))
                return;
            // A real deletion leaves nothing to locate; the transaction window clears the
            // enhancement filter only afterwards.
            op.Excluir(alvo(), m_grupo, id);
            m_idMostrar = 0;
            if (m_melhoria && !dados)
                limparFiltro();
        }
    } catch (const Recusa &r) {
        QApplication::beep();
        Dialogo::mensagem(this, r.mensagem());
        return;
    } catch (const ErroBanco &erro) {
        MostrarErroBanco(erro);
        return;
    }
    // The row index is taken before reloading so the list can stay near the deleted row. Example:
    // deleting index 5 of 6 fetched rows leaves 5, and qMin(5, 4) moves to the new last row; index
    // 0 keeps the reload's default position.
    const int linha = conjunto()->linhaAtual();
    CarregarLista();
    if (m_idMostrar > 0)
        conjunto()->localizar({m_colunaId}, {m_idMostrar});
    else if (linha > 0)
        conjunto()->irPara(qMin(linha, conjunto()->quantidadeBuscada() - 1));
    mostrarRegistro();
}

// Replaces the typed values with the function as the development project had it, clears the
// marking and sets the flag that makes the save send the original data without a factor.
void TfFuncaoRegistrar::btnDadosOriginaisClick()
{
    if (!editando())
        return;
    try {
        const qint64 id = edtIdentificador->text().trimmed().toLongLong();
        const std::optional<FuncaoGravada> o = operacoes().DadosOriginais(alvo(), m_grupo, id);
        if (!o) {
            Dialogo::mensagem(this, OperacoesFuncao::MensagemSemDadosOriginais(id));
            return;
        }
        edtDescricao->setText(o->descricao);
        // Blocked so avaliar does not overwrite the stored complexity and points just filled in.
        const QSignalBlocker b1(edtContagem1), b2(edtItensDados);
        edtContagem1->setText(QString::number(o->contagem1));
        edtItensDados->setText(QString::number(o->contagem2));
        edtComplexidade->setText(o->complexidade);
        edtPontosFuncao->setText(ModeloLista::textoValor(o->pontos));
        edtMelhoria->clear();
        m_dadosOriginais = true;
    } catch (const Recusa &r) {
        // The record stays as it was.
        Dialogo::mensagem(this, r.mensagem());
    } catch (const ErroBanco &erro) {
        MostrarErroBanco(erro);
    }
}

void TfFuncaoRegistrar::boxFiltraAlteracoesClick()
{
    // Ignored while editing, because reloading would replace the record page.
    if (editando())
        return;
    // The search text is cleared because the list is read again under the new filter.
    edtSearchText->clear();
    definirFiltroProjeto();
    CarregarLista();
}

void TfFuncaoRegistrar::btnExcelClick()
{
    // The first call reloads only from the list tab while browsing; the check after it reloads in
    // every other case, so the export never uses stale rows.
    recarregarSeDesatualizada();
    if (m_listaDesatualizada)
        CarregarLista();
    ExportarListaTela(*this, *conjunto(), m_sessao,
                      m_grupo == GrupoFuncao::Dados ? QStringLiteral("DADOS") : QStringLiteral("TRANSACAO"));
}

void TfFuncaoRegistrar::btnImportarClick()
{
    // No import while editing or when the project cannot be edited.
    if (editando() || !situacaoPermite())
        return;
    const QString nome =
        Dialogo::abrirArquivo(this, QStringLiteral("Importar Funções"), pastaPerfis(),
                              QStringLiteral("Funções (*.csv *.xlsx);;Funções separadas por ponto e vírgula "
                                             "(*.csv);;Pasta de trabalho do Excel (*.xlsx)"));
    if (nome.isEmpty())
        return;
    QFile arquivo(nome);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        Dialogo::mensagem(
            this, QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(nome, arquivo.errorString()));
        return;
    }
    TfDMZor *d = &dm();
    // Same identifier allocator as operacoes(), plus the factory that creates the function writer.
    ImportarFuncoes importacao(
        dm().banco(), [d](const QString &tipo, int n) { return d->ProximosIds(tipo, n); },
        CriarGravadorFuncoes);
    try {
        // The first pass only validates, so the dialog shows what would happen before anything is
        // written.
        OpcoesImportacao previa;
        previa.somenteValidar = true;
        previa.formato = ImportarFuncoes::FormatoPeloNome(nome);
        const ResultadoImportacao r = importacao.Importar(alvo(), arquivo, previa);
        TfImportarFuncoes dialogo(nome, r, this);
        // Writes only when the dialog is accepted and the validation result allows it.
        if (Dialogo::executar(dialogo) != QDialog::Accepted || !r.aceito())
            return;
        // The validating pass read the file to its end; the writing pass starts again from the
        // beginning with the same format.
        arquivo.seek(0);
        OpcoesImportacao gravar;
        gravar.formato = previa.formato;
        const ResultadoImportacao gravado = importacao.Importar(alvo(), arquivo, gravar);
        Dialogo::mensagem(this, QStringLiteral("%1 funções importadas.").arg(gravado.importadas));
    } catch (const Recusa &r) {
        QApplication::beep();
        Dialogo::mensagem(this, r.mensagem());
        return;
    } catch (const ErroBanco &e) {
        MostrarErroBanco(e);
        return;
    }
    // Nothing in particular is located after an import; the list is read again as a whole.
    m_idMostrar = 0;
    CarregarLista();
}

void TfFuncaoRegistrar::closeEvent(QCloseEvent *evento)
{
    // A new record on which nothing was typed yet is simply dropped.
    if (editando() && incluindo() &&
        edtDescricao->text().trimmed().isEmpty())
        ModoNavegacao();
    // A confirmed save that fails and leaves the record open for correction keeps the window open;
    // declining drops the edit.
    if (editando()) {
        if (Dialogo::Confirmar(this, QStringLiteral("Confirmar atualizações pendentes?"))) {
            // A record the save gave back (situation changed, function gone)
            // no longer holds the window; one left open for correction does.
            if (!btnSaveClick() && editando()) {
                evento->ignore();
                return;
            }
            // "Permanecer em inclusão" may have opened the next one.
            if (editando())
                ModoNavegacao();
        } else {
            ModoNavegacao();
        }
    }
    // The base window finishes the close only once no edit is pending here or the user dropped it.
    TfPadraoCadastro::closeEvent(evento);
}
