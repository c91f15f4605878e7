#pragma once

#include "registers/FiltroLista.h"
#include "widgets/TfFormPadrao.h"

#include <QPair>
#include <QPoint>
#include <QStringList>

class Conjunto;
class ModeloLista;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;

// The list half shared by the register windows (TfPadraoCadastro) and the
// search windows (TfPadraoPesquisa): the toolbar's navigation, ordering and
// refresh buttons, the list page with the search panel and the read-only
// grid, the narrowing search, the ordering by the marked column, hidden
// columns and the drag-and-drop gestures between the panel's parts.
//
// The grid shows a Conjunto through a ModeloLista, which reads rows page by
// page as the grid scrolls. Positions of columns (ColunaPesquisa, the items
// "Título:posição" of the hidden-columns list, MapaColunas) count the grid's
// columns in the order they are shown.
class TfPadraoLista : public TfFormPadrao
{
    Q_OBJECT
public:
    // What was dragged; a drop on a part of the panel acts on it.
    enum class Origem { RotuloPesquisa, ListaOcultas, RotuloOcultas, Grade, TextoPesquisa };
    // The MIME type of the panel's drags; the data is the Origem's number.
    static const QString TipoArrasto;

    explicit TfPadraoLista(TfDMZor &dm, QWidget *parent = nullptr);
    ~TfPadraoLista() override;

    // The dataset the grid shows and the grid's columns (field and title, in
    // the grid's order; other fields of the dataset are not shown). Without
    // grid columns every field is shown with the dataset's titles.
    void definirConjunto(Conjunto *conjunto);
    Conjunto *conjunto() const { return m_conjunto; }
    void definirColunasGrade(const QList<QPair<QString, QString>> &colunas);
    // The grid's columns under the dataset's own field titles.
    void definirColunasGrade(const QStringList &campos);
    ModeloLista *modelo() const { return m_modelo; }
    // The column that takes the grid's spare width (a description); the
    // others keep the width of their content and title.
    void definirColunaElastica(const QString &campo) { m_colunaElastica = campo; }

    void definirSelectBase(const QString &select) { m_selectBase = select; }
    const QString &SelectBase() const { return m_selectBase; }
    // The condition in force: a where clause with "?" placeholders and their values.
    void definirFiltro(const QString &clausula, const QVariantList &valores = {});
    void definirFiltro(const FiltroLista &filtro) { m_filtro = filtro; }
    const FiltroLista &Filtro() const { return m_filtro; }
    const FiltroLista &FiltroBase() const { return m_filtroBase; }
    // FiltroBase becomes the condition in force now.
    void fixarFiltroBase() { m_filtroBase = m_filtro; }
    void definirOrdem(const QString &ordem) { m_ordem = ordem; }
    const QString &Ordem() const { return m_ordem; }
    // The order of every load that has no order of its own (" order by
    // CO_APLICATIVO "); empty: the engine's order.
    void definirOrdemPadrao(const QString &ordem) { m_ordemPadrao = ordem; }
    const QString &OrdemPadrao() const { return m_ordemPadrao; }

    const QStringList &MapaColunas() const { return m_mapaColunas; }
    QString CampoColuna(int posicao) const;
    QString TituloColuna(int posicao) const;
    int ColunaPesquisa() const { return m_colunaPesquisa; }
    const QString &CampoPesquisa() const { return m_campoPesquisa; }
    // Position of the column whose title is marked; -1 when none is.
    int ColunaMarcada() const;
    int TeclaSaida() const { return m_teclaSaida; }
    int quantidadeColunas() const; // columns of the grid, hidden ones included

    // Adds the search text's condition to the one in force. False when the
    // text is not a value of the search column's type (a message was shown).
    virtual bool ComporFiltro();
    // Loads the list with SelectBase, the condition and the order.
    virtual void CarregarLista();

protected:
    // The command handlers the descendants may extend.
    virtual void btnFirstClick();
    virtual void btnPriorClick();
    virtual void btnNextClick();
    virtual void btnLastClick();
    virtual void btnAscendingClick(bool descendente);
    virtual void btnRefreshClick();
    virtual void btnExitClick();
    virtual void DBGridDblClick() = 0;
    void DBGridCellClick(const QModelIndex &indice);
    void DBGridTitleClick(int coluna);
    void edtSearchTextKeyPress();
    void edtSearchTextClick();
    void ComboBoxDragDrop(Origem origem);
    void DBGridDragDrop(Origem origem);
    void edtSearchTextDragDrop(Origem origem);

    // Called by every navigation button before it moves.
    virtual void aoNavegar() {}
    // True when the list page is the one shown.
    bool listaVisivel() const;
    // Marks the title of the column at `posicao` (-1: none).
    void marcarColuna(int posicao);
    void definirColunaPesquisa(int posicao);
    void mostrarTituloPesquisa();
    // Shows or hides the grid's columns as the design and the hidden-columns list say.
    void aplicarColunasOcultas();
    // Runs a load that must not throw: failures end as CarregarLista says.
    bool abrirConjunto();

    void lerInformacoes() override;
    void gravarInformacoes() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

    QToolBar *ToolBar;
    QToolButton *btnFirst;
    QToolButton *btnPrior;
    QToolButton *btnNext;
    QToolButton *btnLast;
    QToolButton *btnAscending;
    QToolButton *btnDescending;
    QToolButton *btnRefresh;
    QToolButton *btnExit;
    QAction *m_acaoPrimeiro; // btnFirst's place on the toolbar
    QAction *m_acaoSaida;    // btnExit's place on the toolbar
    QTabWidget *PageControl;
    QWidget *tabList;
    QFrame *pnlList;
    QLabel *lblSearchField;
    QLineEdit *edtSearchText;
    QLabel *lblHiddenColumns;
    QComboBox *ComboBox;
    QTableView *DBGrid;

    int m_teclaSaida = 41;

    // Takes a button off the toolbar.
    void ocultarBotao(QToolButton *botao);
    // A toolbar button: caption under a standard icon of the style, hint.
    QToolButton *criarBotao(const char *nome, const QString &texto, const QString &dica, int icone);

private:
    QList<int> colunasLogicas() const; // the grid's columns in the order shown
    int posicaoDaColuna(int logica) const;
    bool naGrade(int logica) const;
    QList<int> posicoesOcultas() const;
    void ajustarLarguras();
    void acompanharLinha(int linha);
    void iniciarArrasto(Origem origem, QWidget *fonte);
    void soltar(QWidget *alvo, Origem origem);
    void atualizarMapaColunas();

    Conjunto *m_conjunto = nullptr;
    ModeloLista *m_modelo = nullptr;
    QList<QPair<QString, QString>> m_colunasGrade;
    QString m_selectBase;
    FiltroLista m_filtro;
    FiltroLista m_filtroBase;
    QString m_ordem;
    QString m_ordemPadrao;
    QString m_colunaElastica;
    QStringList m_mapaColunas;
    int m_colunaPesquisa = 0;
    QString m_campoPesquisa;
    bool m_largurasAjustadas = false;
    bool m_sincronizando = false;
    QPoint m_inicioArrasto;
    QWidget *m_fonteArrasto = nullptr;
};
