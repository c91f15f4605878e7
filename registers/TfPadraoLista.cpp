/*
 * Builds a list window that shows a Conjunto's rows in a grid through a ModeloLista, with a
 * toolbar for navigating, ordering, refreshing and closing, and a search panel above the grid.
 * definirConjunto binds the data and creates the model, definirColunasGrade chooses and orders the
 * columns, and CarregarLista applies the select, filter and order before opening the set, retrying
 * once with the base filter if that fails. The grid's current row and the set's position follow
 * each other in both directions, and the m_sincronizando flag stops that loop from feeding itself.
 * Column "positions" are indexes into colunasLogicas(), the grid columns in header order; hidden
 * columns are kept as ComboBox items "title:position", which lerInformacoes and gravarInformacoes
 * persist. Drag gestures between the labels, the hidden-columns list, the search text and the grid
 * carry an Origem number under the TipoArrasto format, and eventFilter routes them to soltar.
 */
#include "registers/TfPadraoLista.h"

#include "data/Conjunto.h"
#include "data/TfDMZor.h"
#include "registers/ModeloLista.h"
#include "settings/Configuracao.h"
#include "widgets/Dialogo.h"
#include "widgets/Icones.h"
#include "widgets/ValidadorNumero.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// MIME format that marks the panel's own drags. Its payload is the Origem value written as decimal
// text, and eventFilter accepts drags and drops only when they carry this format.
const QString TfPadraoLista::TipoArrasto = QStringLiteral("application/x-zelmora-lista");

namespace
{

// The list's grid asks for the width its columns want (the elastic one at
// the width of its longest content), so that the window opens wide enough
// for them when the screen allows.
class GradeLista : public QTableView
{
public:
    using QTableView::QTableView;
    // Total width that ajustarLarguras wants for the grid's columns. Zero means no request, and
    // sizeHint then keeps the base width.
    int larguraColunas = 0;

    // Adds the vertical header, both frame edges and a scrollbar's width to the columns' total.
    // For example, columns 600, header 20, frame 1 and scrollbar 16 give 638, which is used only
    // if it is wider than the base hint.
    QSize sizeHint() const override
    {
        QSize s = QTableView::sizeHint();
        if (larguraColunas > 0)
            s.setWidth(qMax(s.width(), larguraColunas + verticalHeader()->width() + 2 * frameWidth() +
                                           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)));
        return s;
    }
};

// The widest line of a title broken at its spaces into at most two lines.
int larguraEmDuasLinhas(const QFontMetrics &fm, const QString &titulo)
{
    // The unbroken title is the first candidate, so a title without spaces returns its full width.
    int melhor = fm.horizontalAdvance(titulo);
    // Tries each space as the break point and keeps the smallest of the two halves' larger widths.
    // For "Valor total" that is the width of "total" when it is wider than "Valor".
    for (qsizetype i = titulo.indexOf(QLatin1Char(' ')); i > 0; i = titulo.indexOf(QLatin1Char(' '), i + 1))
        melhor = qMin(melhor, qMax(fm.horizontalAdvance(titulo.left(i)), fm.horizontalAdvance(titulo.mid(i + 1))));
    return melhor;
}

} // namespace

// Builds the toolbar, the "Lista" tab with its search panel and grid, the signal connections and
// the drag and drop filters. No data is shown until definirConjunto gives the window a Conjunto.
TfPadraoLista::TfPadraoLista(TfDMZor &dm, QWidget *parent) : TfFormPadrao(dm, parent)
{
    // The toolbar never takes focus, and each button gets its caption, tooltip and standard icon
    // from criarBotao.
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar->setIconSize(QSize(20, 20));
    ToolBar->setMovable(false);
    ToolBar->layout()->setSpacing(1);
    // Clicking a button leaves the focus where it was, so a box is not
    // "left" by pressing Salvar or Cancelar.
    ToolBar->setFocusPolicy(Qt::NoFocus);

    // The actions that addWidget returns for the first and exit buttons are kept; a widget placed
    // in a toolbar is shown or hidden through its action.
    btnFirst = criarBotao("btnFirst", QStringLiteral("Primeiro"), QStringLiteral("Primeiro registro"),
                          QStyle::SP_MediaSkipBackward);
    m_acaoPrimeiro = ToolBar->addWidget(btnFirst);
    btnPrior = criarBotao("btnPrior", QStringLiteral("Anterior"), QStringLiteral("Registro anterior"),
                          QStyle::SP_ArrowBack);
    ToolBar->addWidget(btnPrior);
    btnNext = criarBotao("btnNext", QStringLiteral("Próximo"), QStringLiteral("Próximo registro"),
                         QStyle::SP_ArrowForward);
    ToolBar->addWidget(btnNext);
    btnLast = criarBotao("btnLast", QStringLiteral("Último"), QStringLiteral("Último registro"),
                         QStyle::SP_MediaSkipForward);
    ToolBar->addWidget(btnLast);
    btnAscending = criarBotao("btnAscending", QStringLiteral("Ordenar"), QStringLiteral("Ordem crescente"),
                              QStyle::SP_ArrowUp);
    ToolBar->addWidget(btnAscending);
    btnDescending =
        criarBotao("btnDescending", {}, QStringLiteral("Ordem decrescente"), QStyle::SP_ArrowDown);
    ToolBar->addWidget(btnDescending);
    btnRefresh = criarBotao("btnRefresh", {}, QStringLiteral("Atualiza dados"), QStyle::SP_BrowserReload);
    ToolBar->addWidget(btnRefresh);
    ToolBar->addSeparator();
    btnExit =
        criarBotao("btnExit", QStringLiteral("Sair"), QStringLiteral("Sair"), QStyle::SP_DialogCloseButton);
    m_acaoSaida = ToolBar->addWidget(btnExit);

    // Ascending and descending both go to btnAscendingClick, and the flag chooses " desc".
    connect(btnFirst, &QToolButton::clicked, this, [this] { btnFirstClick(); });
    connect(btnPrior, &QToolButton::clicked, this, [this] { btnPriorClick(); });
    connect(btnNext, &QToolButton::clicked, this, [this] { btnNextClick(); });
    connect(btnLast, &QToolButton::clicked, this, [this] { btnLastClick(); });
    connect(btnAscending, &QToolButton::clicked, this, [this] { btnAscendingClick(false); });
    connect(btnDescending, &QToolButton::clicked, this, [this] { btnAscendingClick(true); });
    connect(btnRefresh, &QToolButton::clicked, this, [this] { btnRefreshClick(); });
    connect(btnExit, &QToolButton::clicked, this, [this] { btnExitClick(); });

    // Only one tab is added here; listaVisivel compares the current tab with tabList.
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    tabList = new QWidget;
    tabList->setObjectName(QStringLiteral("tabList"));
    PageControl->addTab(tabList, QStringLiteral("Lista"));

    // The search panel is one row: the "Pesquisar por" caption, the bold search-column label (a
    // drag source), the search text, then the hidden-columns label and list.
    pnlList = new QFrame(tabList);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    pnlList->setFrameShape(QFrame::StyledPanel);
    pnlList->setAutoFillBackground(true);
    auto *pesquisarPor = new QLabel(QStringLiteral("Pesquisar por"), pnlList);
    lblSearchField = new QLabel(pnlList);
    lblSearchField->setObjectName(QStringLiteral("lblSearchField"));
    lblSearchField->setFrameShape(QFrame::StyledPanel);
    lblSearchField->setMinimumWidth(120);
    lblSearchField->setToolTip(QStringLiteral("Arraste para \"Colunas ocultas\" para ocultar esta coluna"));
    QFont negrito = lblSearchField->font();
    negrito.setBold(true);
    lblSearchField->setFont(negrito);
    edtSearchText = new QLineEdit(pnlList);
    edtSearchText->setObjectName(QStringLiteral("edtSearchText"));
    edtSearchText->setToolTip(
        QStringLiteral("Texto a pesquisar; Enter pesquisa, Enter sem texto mostra tudo"));
    pesquisarPor->setBuddy(edtSearchText);
    lblHiddenColumns = new QLabel(QStringLiteral("Colunas ocultas"), pnlList);
    lblHiddenColumns->setObjectName(QStringLiteral("lblHiddenColumns"));
    lblHiddenColumns->setToolTip(QStringLiteral("Arraste para a lista para mostrar todas as colunas"));
    ComboBox = new QComboBox(pnlList);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setMinimumWidth(160);
    ComboBox->setToolTip(QStringLiteral("Arraste para a lista para mostrar a coluna escolhida"));
    auto *linha = new QHBoxLayout(pnlList);
    linha->setContentsMargins(6, 4, 6, 4);
    linha->addWidget(pesquisarPor);
    linha->addWidget(lblSearchField);
    linha->addWidget(edtSearchText, 1);
    linha->addSpacing(12);
    linha->addWidget(lblHiddenColumns);
    linha->addWidget(ComboBox);

    // A GradeLista, so that ajustarLarguras can set its larguraColunas through a static_cast.
    DBGrid = new GradeLista(tabList);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setAlternatingRowColors(true);
    DBGrid->setWordWrap(false);
    DBGrid->setShowGrid(true);
    DBGrid->horizontalHeader()->setSectionsMovable(false);
    DBGrid->horizontalHeader()->setSectionsClickable(true);
    DBGrid->horizontalHeader()->setHighlightSections(false);
    DBGrid->horizontalHeader()->setStretchLastSection(true);
    // A title wider than its numbers breaks into two lines rather than
    // widening the column (ajustarLarguras).
    DBGrid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap));
    DBGrid->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    QHeaderView *linhas = DBGrid->verticalHeader();
    linhas->setSectionResizeMode(QHeaderView::Fixed);
    // Rows keep a fixed height of one text line plus 6 pixels, and the user cannot resize them.
    linhas->setDefaultSectionSize(DBGrid->fontMetrics().height() + 6);
    // The row header is exactly wide enough for the model's row indicator plus 10 pixels.
    linhas->setFixedWidth(DBGrid->fontMetrics().horizontalAdvance(ModeloLista::indicadorLinha()) + 10);

    auto *pagina = new QVBoxLayout(tabList);
    pagina->setContentsMargins(4, 4, 4, 4);
    pagina->setSpacing(4);
    pagina->addWidget(pnlList);
    pagina->addWidget(DBGrid, 1);

    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(2, 2, 2, 2);
    principal->setSpacing(2);
    principal->addWidget(ToolBar);
    principal->addWidget(PageControl, 1);

    // A cell click chooses the search column, a title click marks the column used for ordering,
    // and Enter in the search text runs the search.
    connect(DBGrid, &QTableView::clicked, this, &TfPadraoLista::DBGridCellClick);
    connect(DBGrid, &QTableView::doubleClicked, this, [this] { DBGridDblClick(); });
    connect(DBGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfPadraoLista::DBGridTitleClick);
    connect(edtSearchText, &QLineEdit::returnPressed, this, &TfPadraoLista::edtSearchTextKeyPress);
    // Scrolled to the top of a list that holds its end alone ("Último"):
    // the page before comes in front and the rows shown stay in place.
    connect(DBGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        // This only acts when the set reports that it can fetch rows before the ones already
        // loaded.
        if (!m_modelo || valor != DBGrid->verticalScrollBar()->minimum() || !m_conjunto ||
            !m_conjunto->podeBuscarAntes())
            return;
        // The first row on screen, or 0 when the grid has no visible row.
        const int topo = qMax(0, DBGrid->rowAt(0));
        // buscarAntes returns how many rows were inserted in front. With 50 inserted, the row that
        // was at the top is now row topo + 50, and scrolling it to the top keeps the view still.
        const int n = m_modelo->buscarAntes();
        if (n > 0)
            DBGrid->scrollTo(m_modelo->index(topo + n, 0), QAbstractItemView::PositionAtTop);
    });

    // Drag sources and drop targets of the panel's gestures. The grid's own
    // drag and drop is off (which also refuses drops on its viewport), so
    // the viewport accepts drops again afterwards.
    DBGrid->setDragDropMode(QAbstractItemView::NoDragDrop);
    // The grid itself is filtered only for the Enter key; mouse and drop events reach the filter
    // through its viewport.
    DBGrid->installEventFilter(this);
    // Each drag source and drop target is filtered here and accepts drops, so a drop's target is
    // one of these widgets.
    for (QWidget *w :
         {static_cast<QWidget *>(lblSearchField), static_cast<QWidget *>(lblHiddenColumns),
          static_cast<QWidget *>(ComboBox), static_cast<QWidget *>(edtSearchText), DBGrid->viewport()}) {
        w->installEventFilter(this);
        w->setAcceptDrops(true);
    }

    // Opening size; GradeLista's sizeHint can ask for more width.
    resize(820, 520);
}

TfPadraoLista::~TfPadraoLista() = default;

// icone holds a QStyle::StandardPixmap value and is cast back to that enum for Icones::padrao.
QToolButton *TfPadraoLista::criarBotao(const char *nome, const QString &texto, const QString &dica, int icone)
{
    auto *b = new QToolButton(ToolBar);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setStatusTip(dica);
    b->setIcon(Icones::padrao(static_cast<QStyle::StandardPixmap>(icone), style()));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // As wide as the caption needs, so that the whole bar fits the window's
    // opening size; buttons without a caption show their icon alone.
    if (texto.isEmpty())
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    else
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Sair")) + 16);
    return b;
}

// A widget added with addWidget is hidden by hiding the action that holds it, so the action whose
// widget is botao is found and hidden.
void TfPadraoLista::ocultarBotao(QToolButton *botao)
{
    for (QAction *a : ToolBar->actions())
        if (ToolBar->widgetForAction(a) == botao)
            a->setVisible(false);
}

// Passing the set that is already bound does nothing, so the model and its connections are not
// rebuilt.
void TfPadraoLista::definirConjunto(Conjunto *conjunto)
{
    if (m_conjunto == conjunto)
        return;
    m_conjunto = conjunto;
    // A list is searched again and again: each load asks for its first page only.
    if (conjunto)
        conjunto->definirPrimeiraPaginaLimitada(true);
    // The new model is given to the grid before the old one is deleted, so the grid never points
    // to a freed model.
    ModeloLista *anterior = m_modelo;
    m_modelo = new ModeloLista(conjunto, this);
    // Titles set earlier with definirColunasGrade are applied to each new model; empty titles keep
    // the model's own.
    for (const auto &[campo, titulo] : std::as_const(m_colunasGrade))
        if (!titulo.isEmpty())
            m_modelo->definirTitulo(campo, titulo);
    DBGrid->setModel(m_modelo);
    delete anterior;
    // setModel creates a new selection model, so this connection is made again for every model.
    connect(DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                // Only a real row change in navigation state moves the set. Changes made by
                // acompanharLinha itself, or while editing, are ignored.
                if (m_sincronizando || !m_conjunto || !atual.isValid() ||
                    m_conjunto->estado() != Conjunto::Estado::Navegacao ||
                    atual.row() == m_conjunto->linhaAtual())
                    return;
                // Set during irPara so that the posicaoAlterada signal it causes does not move the
                // grid back.
                m_sincronizando = true;
                try {
                    m_conjunto->irPara(atual.row());
                } catch (const ErroBanco &e) {
                    Dialogo::mensagem(this, e.mensagem());
                }
                m_sincronizando = false;
            });
    // The opposite direction: a move of the set selects the matching grid row.
    connect(conjunto, &Conjunto::posicaoAlterada, this, &TfPadraoLista::acompanharLinha);
    connect(m_modelo, &ModeloLista::falhaBusca, this, [this](const QString &texto) {
        QApplication::beep();
        Dialogo::mensagem(this, texto);
    });
    // A new model needs new widths, so the one-time guard in ajustarLarguras is reset.
    m_largurasAjustadas = false;
    ajustarLarguras();
    aplicarColunasOcultas();
}

// Each pair is (field, title); an empty title keeps the model's title. Without a model the list is
// only stored, and definirConjunto applies it later.
void TfPadraoLista::definirColunasGrade(const QList<QPair<QString, QString>> &colunas)
{
    m_colunasGrade = colunas;
    if (!m_modelo)
        return;
    for (const auto &[campo, titulo] : colunas)
        if (!titulo.isEmpty())
            m_modelo->definirTitulo(campo, titulo);
    // The grid's columns first, in the grid's order.
    QHeaderView *cabecalho = DBGrid->horizontalHeader();
    // Moves the header sections so that the listed fields come first, in list order. For fields b,
    // a over model columns a=0, b=1, b moves to visual 0 and a to visual 1. Unknown fields
    // (colunaDoCampo < 0) are skipped.
    for (int i = 0; i < colunas.size(); ++i) {
        const int logica = m_modelo->colunaDoCampo(colunas.at(i).first);
        if (logica >= 0)
            cabecalho->moveSection(cabecalho->visualIndex(logica), i);
    }
    m_largurasAjustadas = false;
    ajustarLarguras();
    aplicarColunasOcultas();
}

// Fields without titles, so each column keeps the model's title.
void TfPadraoLista::definirColunasGrade(const QStringList &campos)
{
    QList<QPair<QString, QString>> colunas;
    for (const QString &campo : campos)
        colunas.append({campo, QString()});
    definirColunasGrade(colunas);
}

// Runs once per model or column list: m_largurasAjustadas is set before the work and reset only by
// definirConjunto and definirColunasGrade.
void TfPadraoLista::ajustarLarguras()
{
    if (m_largurasAjustadas || !m_modelo || !m_conjunto)
        return;
    m_largurasAjustadas = true;
    const QFontMetrics fm = DBGrid->fontMetrics();
    // The elastic column is the one named by m_colunaElastica, or -1 when there is none or its
    // field is not in the model.
    const int elastica = m_colunaElastica.isEmpty() ? -1 : m_modelo->colunaDoCampo(m_colunaElastica);
    int total = 0;
    bool duasLinhas = false;
    for (int c = 0; c < m_modelo->columnCount(); ++c) {
        const QString campo = m_modelo->campo(c);
        int conteudo = 0;
        bool numero = false;
        // Computed columns have no type in the set and are sized like amounts in the default
        // branch.
        switch (m_modelo->calculada(c) ? Esquema::Tipo::Real : m_conjunto->tipo(campo)) {
        case Esquema::Tipo::Texto: {
            // Short codes are mostly capitals, wider than the average letter.
            const int tamanho = m_conjunto->tamanho(campo);
            // Up to 15 characters: one capital N per character, at least 2. A size of 4 gives four
            // N widths. Longer fields use the average character width, capped at 30 characters, so
            // a 50-character field is as wide as 30 average characters.
            conteudo = tamanho <= 15 ? fm.horizontalAdvance(QLatin1Char('N')) * qMax(tamanho, 2)
                                     : fm.averageCharWidth() * qMin(tamanho, 30);
            // The elastic column asks for its whole content (a lowercase n
            // is about an average letter of a text).
            if (c == elastica)
                total += fm.horizontalAdvance(QLatin1Char('n')) * tamanho + 16;
            break;
        }
        case Esquema::Tipo::Data:
            conteudo = fm.horizontalAdvance(QStringLiteral("00/00/0000"));
            break;
        case Esquema::Tipo::Inteiro:
            // Counts and codes: as wide as their digits need.
            conteudo = fm.horizontalAdvance(QStringLiteral("0000000"));
            numero = true;
            break;
        default:
            // Amounts, with their decimals.
            conteudo = fm.horizontalAdvance(QStringLiteral("00000000"));
            numero = true;
            break;
        }
        // A number's title may take two lines: the column keeps the width of
        // its digits.
        const QString titulo = m_modelo->titulo(c);
        // Each column's width is at least its title in one line plus 24 pixels.
        int largura = fm.horizontalAdvance(titulo) + 24;
        int margem = 16;
        // A number column whose one-line title is wider than its digits plus 16 narrows to a
        // two-line title. Example: digits 49 px and title "Quantidade vendida" 120 px give 144 >
        // 65; the two-line width of about 70 gives 86, so the column is 86 wide and the header
        // needs two lines.
        if (numero && largura > conteudo + 16) {
            margem = 12;
            largura = qMax(conteudo + margem, larguraEmDuasLinhas(fm, titulo) + 16);
            // Only columns in the grid can make the header two lines tall, and only when they were
            // actually narrowed.
            duasLinhas = duasLinhas || (naGrade(c) && largura < fm.horizontalAdvance(titulo) + 24);
        }
        // The widest of content plus margin and title, capped at 360 pixels.
        DBGrid->setColumnWidth(c, qMin(qMax(conteudo + margem, largura), 360));
        // The elastic column is counted by its full content above, and columns outside the grid
        // are not counted at all.
        if (c != elastica && naGrade(c))
            total += DBGrid->columnWidth(c);
    }
    QHeaderView *titulos = DBGrid->horizontalHeader();
    // A minimum height of zero lets the header go back to its natural height.
    titulos->setMinimumHeight(duasLinhas ? 2 * fm.lineSpacing() + 8 : 0);
    // The grid asks for extra width only when there is an elastic column.
    static_cast<GradeLista *>(DBGrid)->larguraColunas = elastica >= 0 ? total : 0;
    DBGrid->updateGeometry();
}

// Replaces the current filter only; m_filtroBase, which searches and failed loads go back to, is
// not changed here.
void TfPadraoLista::definirFiltro(const QString &clausula, const QVariantList &valores)
{
    m_filtro = FiltroLista(clausula, valores);
}

// Tells whether a logical model column is shown in the grid. Out-of-range indexes and a missing
// model give false.
bool TfPadraoLista::naGrade(int logica) const
{
    if (!m_modelo || logica < 0 || logica >= m_modelo->columnCount())
        return false;
    // With no column list, every model column is in the grid.
    if (m_colunasGrade.isEmpty())
        return true;
    const QString campo = m_modelo->campo(logica);
    // Field names are compared without regard to case.
    for (const auto &c : m_colunasGrade)
        if (c.first.compare(campo, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Grid columns in header (visual) order. Every "position" in this class is an index into this
// list, so moving a section changes the positions.
QList<int> TfPadraoLista::colunasLogicas() const
{
    QList<int> r;
    if (!m_modelo)
        return r;
    const QHeaderView *cabecalho = DBGrid->horizontalHeader();
    for (int v = 0; v < cabecalho->count(); ++v) {
        const int logica = cabecalho->logicalIndex(v);
        if (naGrade(logica))
            r << logica;
    }
    return r;
}

int TfPadraoLista::quantidadeColunas() const
{
    return static_cast<int>(colunasLogicas().size());
}

int TfPadraoLista::posicaoDaColuna(int logica) const
{
    return static_cast<int>(colunasLogicas().indexOf(logica));
}

// A position outside the list becomes -1 and gives an empty field name; the title getter below
// does the same.
QString TfPadraoLista::CampoColuna(int posicao) const
{
    const int logica = colunasLogicas().value(posicao, -1);
    return logica >= 0 ? m_modelo->campo(logica) : QString();
}

QString TfPadraoLista::TituloColuna(int posicao) const
{
    const int logica = colunasLogicas().value(posicao, -1);
    return logica >= 0 ? m_modelo->titulo(logica) : QString();
}

// The marked logical column turned into a position; -1 when it is not among the grid's columns.
int TfPadraoLista::ColunaMarcada() const
{
    return m_modelo ? posicaoDaColuna(m_modelo->colunaMarcada()) : -1;
}

// A position outside the grid passes -1 to the model.
void TfPadraoLista::marcarColuna(int posicao)
{
    if (m_modelo)
        m_modelo->definirColunaMarcada(colunasLogicas().value(posicao, -1));
}

// Sets both the position and the field name of the search column, and swaps the search text's
// validator to match the field's type.
void TfPadraoLista::definirColunaPesquisa(int posicao)
{
    // A computed column is not in the query: the search keeps its column.
    if (m_modelo && m_modelo->calculada(colunasLogicas().value(posicao, -1)))
        return;
    // The position is stored before CampoColuna is read; an invalid position leaves an empty field
    // name, which is treated as text.
    m_colunaPesquisa = posicao;
    m_campoPesquisa = CampoColuna(posicao);
    // Searching a number column refuses letters as they are typed.
    const Esquema::Tipo tipo =
        m_conjunto && !m_campoPesquisa.isEmpty() ? m_conjunto->tipo(m_campoPesquisa) : Esquema::Tipo::Texto;
    const bool numero =
        tipo == Esquema::Tipo::Inteiro || tipo == Esquema::Tipo::Real || tipo == Esquema::Tipo::Moeda;
    // The validator is added only if none is installed, and removed only if one is; an existing
    // validator stays when a number column follows another one.
    const QValidator *atual = edtSearchText->validator();
    if (numero && !atual)
        edtSearchText->setValidator(new ValidadorNumero(edtSearchText));
    else if (!numero && atual) {
        edtSearchText->setValidator(nullptr);
        // Taken off the line edit first, then freed.
        delete atual;
    }
}

// The label shows the search column's title, or is emptied when the position is not a grid column.
void TfPadraoLista::mostrarTituloPesquisa()
{
    lblSearchField->setText(TituloColuna(m_colunaPesquisa));
}

// Hidden positions, read back from the combo's "title:position" items.
QList<int> TfPadraoLista::posicoesOcultas() const
{
    QList<int> r;
    for (int i = 0; i < ComboBox->count(); ++i) {
        const QString item = ComboBox->itemText(i);
        bool ok = false;
        // The number is read after the last colon, so a title that contains colons still parses;
        // "Preço: venda:3" gives 3. Items without a valid number are skipped.
        const int p = item.mid(item.lastIndexOf(QLatin1Char(':')) + 1).toInt(&ok);
        if (ok)
            r << p;
    }
    return r;
}

// A column is hidden when it is not in the grid or when its position is in the hidden-columns
// list.
void TfPadraoLista::aplicarColunasOcultas()
{
    if (!m_modelo)
        return;
    const QList<int> ocultas = posicoesOcultas();
    const QList<int> grade = colunasLogicas();
    // c is a logical index, and p is its position in the grid, or -1 when it is not in the grid.
    for (int c = 0; c < m_modelo->columnCount(); ++c) {
        const int p = static_cast<int>(grade.indexOf(c));
        DBGrid->setColumnHidden(c, p < 0 || ocultas.contains(p));
    }
    // The spare width goes to the elastic column (a reload re-creates the
    // header's sections, so this follows every load).
    QHeaderView *titulos = DBGrid->horizontalHeader();
    const int elastica = m_colunaElastica.isEmpty() ? -1 : m_modelo->colunaDoCampo(m_colunaElastica);
    // Without an elastic column the last section takes the spare width instead.
    titulos->setStretchLastSection(elastica < 0);
    if (elastica >= 0)
        titulos->setSectionResizeMode(elastica, QHeaderView::Stretch);
}

// One "field:title" entry per grid column in visual order; it is rebuilt after each load.
void TfPadraoLista::atualizarMapaColunas()
{
    m_mapaColunas.clear();
    for (int logica : colunasLogicas())
        m_mapaColunas << m_modelo->campo(logica) + QLatin1Char(':') + m_modelo->titulo(logica);
}

bool TfPadraoLista::listaVisivel() const
{
    return PageControl->currentWidget() == tabList;
}

// Selects the row the set moved to, keeping the grid's current column when it is visible.
void TfPadraoLista::acompanharLinha(int linha)
{
    // Skipped while the grid itself is moving the set, which avoids the round trip.
    if (m_sincronizando || !m_modelo)
        return;
    m_sincronizando = true;
    QItemSelectionModel *selecao = DBGrid->selectionModel();
    // A row outside the model's range, such as -1 on an empty set, clears the selection.
    if (linha >= 0 && linha < m_modelo->rowCount()) {
        // A column that is hidden or unset falls back to the first grid column; if that one is
        // hidden too, the loop picks the first visible grid column. With every column hidden the
        // fallback stays.
        int coluna = DBGrid->currentIndex().isValid() ? DBGrid->currentIndex().column() : -1;
        if (coluna < 0 || DBGrid->isColumnHidden(coluna))
            coluna = colunasLogicas().value(0, 0);
        for (int c : colunasLogicas())
            if (DBGrid->isColumnHidden(coluna) && !DBGrid->isColumnHidden(c)) {
                coluna = c;
                break;
            }
        // ClearAndSelect with Rows selects the whole row, as SingleSelection on rows needs.
        const QModelIndex indice = m_modelo->index(linha, coluna);
        selecao->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        DBGrid->scrollTo(indice);
    } else {
        selecao->clear();
    }
    m_sincronizando = false;
}

// Saves the header state before opening and restores it after, but only if the column count is the
// same, since a saved state belongs to that set of sections.
bool TfPadraoLista::abrirConjunto()
{
    QHeaderView *cabecalho = DBGrid->horizontalHeader();
    const QByteArray estado = cabecalho->saveState();
    const int colunas = m_modelo ? m_modelo->columnCount() : 0;
    bool ok = true;
    try {
        // A database error is not shown here; false is returned so that CarregarLista can retry
        // with the base filter.
        m_conjunto->abrir();
    } catch (const ErroBanco &) {
        ok = false;
    }
    // A reload keeps the widths the user gave the columns.
    if (m_modelo && m_modelo->columnCount() == colunas)
        cabecalho->restoreState(estado);
    return ok;
}

// Writes the trimmed text back into the box, then turns it into a condition on the search column.
// Returns false only for an invalid entry.
bool TfPadraoLista::ComporFiltro()
{
    const QString texto = edtSearchText->text().trimmed();
    if (edtSearchText->text() != texto)
        edtSearchText->setText(texto);
    bool valido = true;
    // An empty text adds nothing, so the load uses the filter the caller left in place.
    if (!texto.isEmpty() && m_conjunto) {
        CondicaoPesquisa condicao;
        QString erro;
        switch (
            CondicaoPesquisa::compor(*m_conjunto, CampoColuna(m_colunaPesquisa), texto, &condicao, &erro)) {
        case CondicaoPesquisa::Resultado::Condicao:
            // The condition is added to the current m_filtro. Callers reset it to m_filtroBase
            // only when the text is empty, and btnRefreshClick and a failed load do the same.
            m_filtro.acrescentar(condicao);
            break;
        // Invalid input beeps, shows compor's message and sends the focus back to the box; the
        // caller then skips the load.
        case CondicaoPesquisa::Resultado::Invalida:
            QApplication::beep();
            Dialogo::mensagem(this, erro);
            edtSearchText->setFocus();
            valido = false;
            break;
        case CondicaoPesquisa::Resultado::Nenhuma:
            break;
        }
    }
    mostrarTituloPesquisa();
    return valido;
}

// Order of work: query pieces, open, retry on failure, column map, first-load defaults,
// visibility, button state, row selection.
void TfPadraoLista::CarregarLista()
{
    if (!m_conjunto)
        return;
    // True for the first load or a load from an empty list; such a load resets the search and
    // marked columns to position 0.
    const bool vazioAntes = !m_conjunto->aberto() || m_conjunto->vazio();
    // The base select, the current filter and either the pending order or the default order.
    m_conjunto->definirSelect(m_selectBase);
    m_conjunto->definirFiltro(m_filtro.texto(), m_filtro.valores());
    m_conjunto->definirOrdem(m_ordem.isEmpty() ? m_ordemPadrao : m_ordem);
    // An order applies to one load only.
    m_ordem.clear();
    // On failure the box is cleared and the fixed filter and default order are tried once. An
    // error on this second try is shown, and the method still goes on so that the panel matches
    // whatever the set now holds.
    if (!abrirConjunto()) {
        // A failed load goes back to the fixed condition, once.
        m_filtro = m_filtroBase;
        edtSearchText->clear();
        m_conjunto->definirFiltro(m_filtro.texto(), m_filtro.valores());
        m_conjunto->definirOrdem(m_ordemPadrao);
        try {
            m_conjunto->abrir();
        } catch (const ErroBanco &e) {
            QApplication::beep();
            Dialogo::mensagem(this, e.mensagem());
        }
    }
    // Columns may have changed with the load, so the map is rebuilt.
    atualizarMapaColunas();
    if (vazioAntes) {
        definirColunaPesquisa(0);
        marcarColuna(0);
        mostrarTituloPesquisa();
    }
    // The grid takes focus only when the list tab is shown and the window is visible.
    if (listaVisivel() && isVisible())
        DBGrid->setFocus();
    aplicarColunasOcultas();
    // With no rows, the navigation and ordering buttons are disabled; refresh and exit stay
    // enabled.
    const bool comLinhas = !m_conjunto->vazio();
    for (QToolButton *b : {btnFirst, btnPrior, btnNext, btnLast, btnAscending, btnDescending})
        b->setEnabled(comLinhas);
    // Selects the set's current row, or clears the selection when it is out of range.
    acompanharLinha(m_conjunto->linhaAtual());
}

void TfPadraoLista::btnFirstClick()
{
    // aoNavegar runs even when there is no set or the set is empty.
    aoNavegar();
    if (!m_conjunto || m_conjunto->vazio())
        return;
    m_conjunto->Primeiro();
    btnFirst->setEnabled(!m_conjunto->inicio());
    btnLast->setEnabled(m_conjunto->inicio());
}

// Same pattern as the first-record button: move, then set the enabled state of the end buttons
// from the set's inicio and fim.
void TfPadraoLista::btnPriorClick()
{
    aoNavegar();
    if (!m_conjunto || m_conjunto->vazio())
        return;
    m_conjunto->Anterior();
    btnFirst->setEnabled(!m_conjunto->inicio());
    btnLast->setEnabled(!m_conjunto->fim());
}

// Moving forward may need a fetch, so a database error is caught and shown, and the buttons are
// still updated.
void TfPadraoLista::btnNextClick()
{
    aoNavegar();
    if (!m_conjunto || m_conjunto->vazio())
        return;
    try {
        m_conjunto->Proximo();
    } catch (const ErroBanco &e) {
        QApplication::beep();
        Dialogo::mensagem(this, e.mensagem());
    }
    btnFirst->setEnabled(!m_conjunto->inicio());
    btnLast->setEnabled(!m_conjunto->fim());
}

// The fetch to the end can fail as well; the button state is set from wherever the set stopped.
void TfPadraoLista::btnLastClick()
{
    aoNavegar();
    if (!m_conjunto || m_conjunto->vazio())
        return;
    try {
        m_conjunto->Ultimo();
    } catch (const ErroBanco &e) {
        QApplication::beep();
        Dialogo::mensagem(this, e.mensagem());
    }
    btnLast->setEnabled(!m_conjunto->fim());
    btnFirst->setEnabled(m_conjunto->fim());
}

// Orders by the marked column, or by the search column when no grid column is marked, and reloads.
// descendente adds " desc".
void TfPadraoLista::btnAscendingClick(bool descendente)
{
    if (!m_conjunto)
        return;
    // An empty search box drops any earlier search conditions before the reload.
    if (edtSearchText->text().trimmed().isEmpty())
        m_filtro = m_filtroBase;
    // A closed or empty set is only loaded. If the load brings rows, an ascending order on column
    // 0 is queued for the next load and column 0 is marked.
    if (!m_conjunto->aberto() || m_conjunto->vazio()) {
        CarregarLista();
        if (!m_conjunto->vazio()) {
            // The order then applies to the next load.
            definirColunaPesquisa(0);
            m_ordem = QStringLiteral(" order by ") + m_conjunto->expressao(m_campoPesquisa);
            marcarColuna(0);
        }
        return;
    }
    // ColunaMarcada is -1 when the marked column is not in the grid.
    int posicao = ColunaMarcada();
    if (posicao < 0)
        posicao = m_colunaPesquisa;
    const QString campo = CampoColuna(posicao);
    if (campo.isEmpty())
        return;
    // The expression comes from the set for the field. For example, " order by <expression> desc"
    // when descendente is true.
    m_ordem = QStringLiteral(" order by ") + m_conjunto->expressao(campo) +
              (descendente ? QStringLiteral(" desc") : QString());
    // An invalid search text cancels the load, and the queued order is dropped so that a later
    // load does not pick it up.
    if (ComporFiltro())
        CarregarLista();
    else
        m_ordem.clear();
    // The chosen column is marked again after the load.
    marcarColuna(posicao);
}

// Clears the search and reloads with the fixed condition and the default order.
void TfPadraoLista::btnRefreshClick()
{
    m_filtro = m_filtroBase;
    edtSearchText->clear();
    CarregarLista();
}

void TfPadraoLista::btnExitClick()
{
    fecharJanela();
}

// A cell click makes its column the search column, except for columns outside the grid and
// computed columns, which definirColunaPesquisa refuses.
void TfPadraoLista::DBGridCellClick(const QModelIndex &indice)
{
    if (!indice.isValid() || !m_conjunto)
        return;
    const int posicao = posicaoDaColuna(indice.column());
    if (posicao < 0)
        return;
    // The label and focus are moved to the search box only when the list tab is shown.
    definirColunaPesquisa(posicao);
    btnFirst->setEnabled(!m_conjunto->inicio());
    btnLast->setEnabled(!m_conjunto->fim());
    if (listaVisivel()) {
        mostrarTituloPesquisa();
        edtSearchText->clear();
        edtSearchText->setFocus();
    }
}

// Receives a logical index. Marks the column that ordering will use; empty sets, columns outside
// the grid and computed columns are ignored.
void TfPadraoLista::DBGridTitleClick(int coluna)
{
    if (!m_conjunto || m_conjunto->vazio() || !naGrade(coluna) || m_modelo->calculada(coluna))
        return;
    m_modelo->definirColunaMarcada(coluna);
}

// Called on Enter. An empty box goes back to the fixed condition, so Enter with no text shows
// every row.
void TfPadraoLista::edtSearchTextKeyPress()
{
    if (edtSearchText->text().trimmed().isEmpty())
        m_filtro = m_filtroBase;
    if (ComporFiltro())
        CarregarLista();
}

// Called from eventFilter on a left press on the search text.
void TfPadraoLista::edtSearchTextClick()
{
    mostrarTituloPesquisa();
}

// Only the search-column label can be dropped here; the drop hides the search column.
void TfPadraoLista::ComboBoxDragDrop(Origem origem)
{
    if (origem != Origem::RotuloPesquisa)
        return;
    // The search column is hidden, unless it is the last column shown.
    const QList<int> ocultas = posicoesOcultas();
    // Counts grid positions that are not hidden, so the last visible column cannot be hidden.
    int visiveis = 0;
    for (int p = 0; p < quantidadeColunas(); ++p)
        visiveis += ocultas.contains(p) ? 0 : 1;
    const int posicao = m_colunaPesquisa;
    // Also refused when the search position is invalid or is already hidden.
    if (posicao < 0 || posicao >= quantidadeColunas() || ocultas.contains(posicao) || visiveis <= 1)
        return;
    // Stored as "title:position", the form that posicoesOcultas and DBGridDragDrop parse.
    const QString item = TituloColuna(posicao) + QLatin1Char(':') + QString::number(posicao);
    ComboBox->addItem(item);
    ComboBox->setCurrentIndex(ComboBox->count() - 1);
    aplicarColunasOcultas();
    // The search moves to the first position still shown. Four columns with {1} hidden and search
    // 0 give search 2 once 0 is hidden.
    const QList<int> agora = posicoesOcultas();
    for (int p = 0; p < quantidadeColunas(); ++p)
        if (!agora.contains(p)) {
            definirColunaPesquisa(p);
            break;
        }
    mostrarTituloPesquisa();
}

// Handles drops on the grid's viewport; a drag that started on the grid itself does nothing here.
void TfPadraoLista::DBGridDragDrop(Origem origem)
{
    switch (origem) {
    // Dropping the hidden-columns list shows the selected column again and makes it the search
    // column.
    case Origem::ListaOcultas: {
        const QString item = ComboBox->currentText();
        if (item.isEmpty())
            return;
        bool ok = false;
        // Parsed the same way as in posicoesOcultas, after the last colon.
        const int posicao = item.mid(item.lastIndexOf(QLatin1Char(':')) + 1).toInt(&ok);
        // The item is removed before the columns are reapplied, so the column reappears.
        ComboBox->removeItem(ComboBox->currentIndex());
        aplicarColunasOcultas();
        if (ok && posicao >= 0 && posicao < quantidadeColunas()) {
            definirColunaPesquisa(posicao);
            mostrarTituloPesquisa();
        }
        // Selects the first remaining item, or none when the list is empty.
        ComboBox->setCurrentIndex(ComboBox->count() > 0 ? 0 : -1);
        break;
    }
    // Dropping the "Colunas ocultas" label shows every column and resets the search to position 0.
    case Origem::RotuloOcultas:
        ComboBox->clear();
        aplicarColunasOcultas();
        definirColunaPesquisa(0);
        mostrarTituloPesquisa();
        break;
    // Dropping the search text on the grid searches and orders by the search column. The order is
    // dropped if the text is invalid.
    case Origem::TextoPesquisa:
        if (!m_conjunto)
            return;
        if (edtSearchText->text().trimmed().isEmpty())
            m_filtro = m_filtroBase;
        m_ordem = QStringLiteral(" order by ") + m_conjunto->expressao(m_campoPesquisa);
        if (ComporFiltro())
            CarregarLista();
        else
            m_ordem.clear();
        break;
    // Origem::Grade and any other origin are ignored.
    default:
        break;
    }
}

// A grid dragged onto the search text only moves the focus there and refreshes the label.
void TfPadraoLista::edtSearchTextDragDrop(Origem origem)
{
    if (origem != Origem::Grade)
        return;
    mostrarTituloPesquisa();
    edtSearchText->setFocus();
}

// Routes a drop by its target widget.
void TfPadraoLista::soltar(QWidget *alvo, Origem origem)
{
    if (alvo == ComboBox)
        ComboBoxDragDrop(origem);
    else if (alvo == DBGrid->viewport())
        DBGridDragDrop(origem);
    else if (alvo == edtSearchText)
        edtSearchTextDragDrop(origem);
    // The two labels accept any drop and do nothing with it.
}

// Starts a drag whose payload is the origin number, in the TipoArrasto format.
void TfPadraoLista::iniciarArrasto(Origem origem, QWidget *fonte)
{
    // Cleared before the drag, so the button release that ends it does not open the hidden-columns
    // popup.
    m_fonteArrasto = nullptr;
    auto *dados = new QMimeData;
    // The Origem value is written as decimal text; eventFilter reads it back with toInt.
    dados->setData(TipoArrasto, QByteArray::number(static_cast<int>(origem)));
    auto *arrasto = new QDrag(fonte);
    arrasto->setMimeData(dados);
    // exec runs until the drop or cancel, and the drop is handled inside it through eventFilter.
    arrasto->exec(Qt::MoveAction | Qt::CopyAction);
}

// Handles Enter on the grid and every drag gesture of the panel; anything not consumed goes to
// TfFormPadrao::eventFilter.
bool TfPadraoLista::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter on a row of the grid does what a double click does (only a key
    // pressed on the grid: the search text's Enter moves the focus there).
    if (objeto == DBGrid && evento->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(evento);
        // Plain Enter or keypad Enter (the keypad modifier is masked out), with a current cell.
        // Other modifiers let the key through.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && DBGrid->currentIndex().isValid()) {
            DBGridDblClick();
            return true;
        }
    }
    // Objects that are not widgets go straight to the base filter.
    auto *w = qobject_cast<QWidget *>(objeto);
    if (!w)
        return TfFormPadrao::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(evento);
        // Only drags carrying TipoArrasto are accepted; other drags reach the widget's own
        // handling.
        if (e->mimeData() && e->mimeData()->hasFormat(TipoArrasto)) {
            e->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(evento);
        if (e->mimeData() && e->mimeData()->hasFormat(TipoArrasto)) {
            bool ok = false;
            // An unreadable or out-of-range number (beyond Origem::TextoPesquisa) is accepted and
            // consumed but does nothing.
            const int origem = e->mimeData()->data(TipoArrasto).toInt(&ok);
            e->acceptProposedAction();
            if (ok && origem >= 0 && origem <= static_cast<int>(Origem::TextoPesquisa))
                soltar(w, static_cast<Origem>(origem));
            return true;
        }
        break;
    }
    // A left press records where and on which widget a drag may start.
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(evento);
        if (e->button() != Qt::LeftButton)
            break;
        // Global coordinates, so the distance can be compared with later moves.
        m_inicioArrasto = e->globalPosition().toPoint();
        m_fonteArrasto = w;
        if (w == edtSearchText)
            edtSearchTextClick();
        // The hidden-columns list opens when released without a drag.
        if (w == ComboBox)
            return true;
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(evento);
        // Only the widget that got the press can start a drag, and only while the left button is
        // held.
        if (m_fonteArrasto != w || !(e->buttons() & Qt::LeftButton))
            break;
        // The grid and the search text keep their own mouse use: a drag
        // starts when the pointer leaves them with the button held.
        const bool fora = !w->rect().contains(e->position().toPoint());
        // Manhattan distance from the press, compared with the platform's drag threshold.
        const bool distante = (e->globalPosition().toPoint() - m_inicioArrasto).manhattanLength() >=
                              QApplication::startDragDistance();
        Origem origem;
        bool arrastar = false;
        if (w == lblSearchField) {
            origem = Origem::RotuloPesquisa;
            arrastar = distante;
        } else if (w == lblHiddenColumns) {
            origem = Origem::RotuloOcultas;
            arrastar = distante;
        } else if (w == ComboBox) {
            origem = Origem::ListaOcultas;
            // An empty hidden-columns list has nothing to drag.
            arrastar = distante && ComboBox->count() > 0;
        } else if (w == edtSearchText) {
            origem = Origem::TextoPesquisa;
            // Covers the grid and its viewport.
            arrastar = fora;
        } else {
            origem = Origem::Grade;
            arrastar = fora;
        }
        if (arrastar) {
            // The move is consumed once the drag starts.
            iniciarArrasto(origem, w);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // A press and release on the list without a drag opens its popup, since the press itself
        // was consumed.
        if (w == ComboBox && m_fonteArrasto == ComboBox) {
            m_fonteArrasto = nullptr;
            ComboBox->showPopup();
            return true;
        }
        // Any other release ends a possible drag start.
        m_fonteArrasto = nullptr;
        break;
    default:
        break;
    }
    return TfFormPadrao::eventFilter(objeto, evento);
}

// Escape without modifiers sets m_teclaSaida, then ends a modal window with encerrar(0) or closes
// a non-modal one. Other keys go to TfFormPadrao.
void TfPadraoLista::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        m_teclaSaida = 27;
        if (modal())
            encerrar(0);
        else
            fecharJanela();
        return;
    }
    TfFormPadrao::keyPressEvent(evento);
}

// Order matters: the hidden items are loaded first, then the saved header layout, and only then
// are columns hidden from both.
void TfPadraoLista::lerInformacoes()
{
    ComboBox->clear();
    ComboBox->addItems(lerColunasOcultas());
    // The layout restore can move sections, which changes the positions the hidden items refer to.
    restaurarLayoutLista(DBGrid);
    aplicarColunasOcultas();
}

// Saves the hidden items as they are, "title:position", together with the grid's layout.
void TfPadraoLista::gravarInformacoes()
{
    QStringList itens;
    for (int i = 0; i < ComboBox->count(); ++i)
        itens << ComboBox->itemText(i);
    salvarColunasOcultas(itens);
    salvarLayoutLista(DBGrid);
}
