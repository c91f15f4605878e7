/*
 * Builds the shared frame of the planning detail windows and keeps the operation state between
 * their pages. The constructor records the session and the project taken from its current
 * application and project. `montar` creates the two tabs, and every helper that touches
 * `PageControl`, `lbOperacao`, `edNuFase` or `edDescricao` depends on `montar` having run first.
 * `iniciarOperacao` writes the INCLUIR or ALTERAR caption, and `inclusao` later reads that caption
 * back as the mode. The phase description is filled only by `edNuFaseExit`, and `faseIndicada`
 * treats a filled description as proof that the phase was found.
 */
#include "planning/TfDetalhamento.h"

#include "data/TfDMZor.h"
#include "planning/TfPesquisasPlanejamento.h"
#include "widgets/Dialogo.h"

#include <QAction>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

} // namespace

// The target project is fixed here from the session's current application and project, so later
// changes to the session do not move it.
TfDetalhamento::TfDetalhamento(TfDMZor &dm, const Contexto &sessao, const char *nome, const QString &titulo,
                               QWidget *parent)
    : TfFormPadrao(dm, parent), m_sessao(sessao), m_alvo{sessao.AplicativoCorrente, sessao.ProjetoCorrente}
{
    setObjectName(QString::fromLatin1(nome));
    setWindowTitle(titulo);
    // Qt deletes the window once it is closed, so nothing may keep a pointer to it past Sair.
    setAttribute(Qt::WA_DeleteOnClose);
}

void TfDetalhamento::montar(QBoxLayout *raiz, const QString &tituloLista, QWidget *conteudo,
                            const QList<Comando> &extras, const QList<QPair<QString, QWidget *>> &campos)
{
    PageControl = new QTabWidget(this);

    auto *lista = new QWidget(PageControl);
    auto *ll = new QVBoxLayout(lista);
    auto *botoes = new QHBoxLayout;
    // The three standard commands come first and the window's extras follow them, so the extras
    // sit to the right of Excluir and before the stretch.
    QList<Comando> comandos{{"btnIncluir", QStringLiteral("Incluir"), [this] { btnIncluirClick(); }},
                            {"btnAlterar", QStringLiteral("Alterar"), [this] { btnAlterarClick(); }},
                            {"btnExcluir", QStringLiteral("Excluir"), [this] { btnExcluirClick(); }}};
    comandos += extras;
    for (const Comando &c : std::as_const(comandos)) {
        QPushButton *b = botao(lista, c.nome, c.texto);
        connect(b, &QPushButton::clicked, this, c.acao);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    QPushButton *sair = botao(lista, "btnSair", QStringLiteral("Sair"));
    // Sair closes whatever `moldura()` returns rather than this widget itself.
    connect(sair, &QPushButton::clicked, this, [this] { moldura()->close(); });
    botoes->addWidget(sair);
    ll->addWidget(conteudo, 1);
    ll->addLayout(botoes);
    PageControl->addTab(lista, tituloLista);

    auto *edicao = new QWidget(PageControl);
    auto *fe = new QFormLayout(edicao);
    lbOperacao = new QLabel(edicao);
    lbOperacao->setObjectName(QStringLiteral("lbOperacao"));
    QFont negrito = lbOperacao->font();
    negrito.setBold(true);
    lbOperacao->setFont(negrito);
    // The event filter is what runs the phase lookup when this box loses focus.
    edNuFase = caixaFase("edNuFase", [this] { edNuFaseBtnClick(); });
    edNuFase->installEventFilter(this);
    edDescricao = caixa("edDescricao", 320);
    // The description is read-only because only the lookup may fill it; `faseIndicada` counts on
    // that.
    edDescricao->setReadOnly(true);
    auto *linhaFase = new QHBoxLayout;
    linhaFase->addWidget(edNuFase);
    linhaFase->addWidget(edDescricao);
    linhaFase->addStretch(1);
    fe->addRow(lbOperacao);
    fe->addRow(QStringLiteral("Fase"), linhaFase);
    for (const auto &[rotulo, campo] : campos)
        fe->addRow(rotulo, campo);
    auto *be = new QHBoxLayout;
    QPushButton *confirma = botao(edicao, "btnConfirma", QStringLiteral("Confirma"));
    QPushButton *retorna = botao(edicao, "btnRetorna", QStringLiteral("Retorna"));
    connect(confirma, &QPushButton::clicked, this, [this] { btnConfirmaClick(); });
    connect(retorna, &QPushButton::clicked, this, &TfDetalhamento::btnRetornaClick);
    be->addWidget(confirma);
    be->addWidget(retorna);
    be->addStretch(1);
    fe->addRow(be);
    PageControl->addTab(edicao, QStringLiteral("Operação"));
    raiz->addWidget(PageControl, 1);
}

QTableWidget *TfDetalhamento::grade(const char *nome, const QStringList &titulos, int colunaLarga)
{
    auto *g = new QTableWidget(0, int(titulos.size()), this);
    g->setObjectName(QString::fromLatin1(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its content except `colunaLarga`, which takes the spare width, so it must
    // be a valid column index.
    g->horizontalHeader()->setSectionResizeMode(colunaLarga, QHeaderView::Stretch);
    // A double click on any cell alters whichever row is current, since the subclasses read
    // `currentRow()`.
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] { btnAlterarClick(); });
    return g;
}

QWidget *TfDetalhamento::comNavegador(QTableWidget *grade)
{
    auto *quadro = new QWidget(this);
    auto *v = new QVBoxLayout(quadro);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(grade, 1);
    auto *barra = new QHBoxLayout;
    barra->setSpacing(1);
    const struct {
        const char *nome;
        const char *dica;
        QStyle::StandardPixmap icone;
        int destino; // -2 first, -1 prior, 1 next, 2 last
    } botoes[] = {{"btnPrimeiro", "Primeiro registro", QStyle::SP_MediaSkipBackward, -2},
                  {"btnAnterior", "Registro anterior", QStyle::SP_ArrowBack, -1},
                  {"btnProximo", "Próximo registro", QStyle::SP_ArrowForward, 1},
                  {"btnUltimo", "Último registro", QStyle::SP_MediaSkipForward, 2}};
    for (const auto &b : botoes) {
        auto *botao = new QToolButton(quadro);
        botao->setObjectName(QString::fromLatin1(b.nome));
        botao->setToolTip(QString::fromUtf8(b.dica));
        botao->setIcon(style()->standardIcon(b.icone));
        botao->setAutoRaise(true);
        barra->addWidget(botao);
        const int destino = b.destino;
        // The grid is the connection's context, so the buttons stop acting once the grid is
        // destroyed.
        connect(botao, &QToolButton::clicked, grade, [grade, destino] {
            const int n = grade->rowCount();
            if (n == 0)
                return;
            // With no current row the move counts from row 0. With five rows, Próximo from none
            // goes to row 1, Anterior at row 0 stays at 0, and Último goes to row 4.
            const int atual = qMax(0, grade->currentRow());
            const int linha = destino == -2 ? 0 : destino == 2 ? n - 1 : qBound(0, atual + destino, n - 1);
            grade->selectRow(linha);
            // The current column is kept, falling back to column 0 when there is none.
            grade->setCurrentCell(linha, qMax(0, grade->currentColumn()));
        });
    }
    barra->addStretch(1);
    v->addLayout(barra);
    return quadro;
}

QLineEdit *TfDetalhamento::caixa(const char *nome, int largura, const QString &dica)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaximumWidth(largura);
    e->setPlaceholderText(dica);
    return e;
}

QLineEdit *TfDetalhamento::caixaFase(const char *nome, const std::function<void()> &pesquisar)
{
    QLineEdit *e = caixa(nome, 110);
    // Phase numbers only: the filter and the phase box are whole numbers.
    e->setValidator(new QIntValidator(0, 2147483647, e));
    // The trailing icon inside the box runs `pesquisar` when it is triggered.
    QAction *botao = e->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                  QLineEdit::TrailingPosition);
    botao->setToolTip(QStringLiteral("Selecionar Fase"));
    connect(botao, &QAction::triggered, this, pesquisar);
    return e;
}

std::optional<QString> TfDetalhamento::pesquisarFase()
{
    TfFasePesquisar pesquisa(dm(), this);
    // The search runs modally. A phase comes back only when a row was selected and it carries a
    // valid NU_FASE, so cancelling gives nothing.
    pesquisa.exec();
    if (pesquisa.selecionado() && pesquisa.valor(QStringLiteral("NU_FASE")).isValid())
        return pesquisa.valor(QStringLiteral("NU_FASE")).toString();
    return std::nullopt;
}

QString TfDetalhamento::data(const QDate &d)
{
    // An invalid date gives an empty string; any other date is written as day, month and
    // four-digit year joined by slashes.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void TfDetalhamento::mostrarLista(bool lista)
{
    // Tab 0 must be the list and tab 1 the operation page, in the order `montar` adds them, and
    // only one of them is ever visible.
    PageControl->setTabVisible(0, lista);
    PageControl->setTabVisible(1, !lista);
    PageControl->setCurrentIndex(lista ? 0 : 1);
}

void TfDetalhamento::iniciarOperacao(bool incluir, const QList<QLineEdit *> &campos, QWidget *foco)
{
    // The caption also serves as the mode flag, so it has to match the text `inclusao` compares
    // against.
    lbOperacao->setText(incluir ? QStringLiteral("INCLUIR") : QStringLiteral("ALTERAR"));
    if (incluir) {
        edNuFase->clear();
        edDescricao->clear();
        for (QLineEdit *e : campos)
            e->clear();
    }
    // The phase number can be edited only on an inclusion; an alteration keeps the row's phase.
    edNuFase->setEnabled(incluir);
    mostrarLista(false);
    (incluir ? edNuFase : foco)->setFocus();
}

bool TfDetalhamento::inclusao() const { return lbOperacao->text() == QLatin1String("INCLUIR"); }

bool TfDetalhamento::faseIndicada()
{
    // A filled description means the last lookup of the typed number succeeded.
    if (!edDescricao->text().isEmpty())
        return true;
    Dialogo::mensagem(this, QStringLiteral("Indique uma fase!"));
    edNuFase->setFocus();
    return false;
}

void TfDetalhamento::btnRetornaClick()
{
    mostrarLista(true);
    recarregar();
}

bool TfDetalhamento::edNuFaseExit()
{
    // An empty box is accepted as it stands, with no lookup and the description left untouched.
    if (edNuFase->text().trimmed().isEmpty())
        return true;
    try {
        // A `Recusa` clears the description, shows its message and keeps focus in the box. An
        // `ErroBanco` is swallowed and still returns true.
        edDescricao->setText(OperacoesPlanejamento(dm().banco()).DescricaoFase(edNuFase->text()));
    } catch (const Recusa &r) {
        edDescricao->clear();
        Dialogo::mensagem(this, r.mensagem());
        edNuFase->setFocus();
        return false;
    } catch (const ErroBanco &) {
        // A lookup that fails leaves the description as it was.
    }
    return true;
}

void TfDetalhamento::edNuFaseBtnClick()
{
    if (const auto fase = pesquisarFase()) {
        edNuFase->setText(*fase);
        // The result is ignored, because a failed lookup has already shown its message and cleared
        // the description.
        edNuFaseExit();
    }
}

bool TfDetalhamento::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == edNuFase && evento->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent *>(evento)->reason();
        // Focus lost to a popup or to another window, such as the search or a message box, does
        // not start a lookup. Without this, a refused phase could raise one message after another.
        if (razao != Qt::PopupFocusReason && razao != Qt::ActiveWindowFocusReason)
            edNuFaseExit();
    }
    // Every event continues to the base filter, including the ones handled here.
    return TfFormPadrao::eventFilter(objeto, evento);
}
