/*
 * Drives the real widgets of a window, found by object name, with QTest input and sent events, and
 * reads back the grid and the layout. Every lookup goes through achar, which ends the whole
 * process with qFatal when no child of that type and name exists. Actions end with processEvents
 * so the window's reactions have run before the caller looks, and the grid is always the
 * QTableView named "DBGrid", addressed by model row and column.
 */
#include "Gestos.h"

#include "widgets/TfFormPadrao.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QToolBar>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace
{

// findChild searches all descendants and the first match of type T and that name is used.
template <typename T> T *achar(QWidget &janela, const QString &nome)
{
    T *w = janela.findChild<T *>(nome);
    if (!w)
        qFatal("widget %s not found", qPrintable(nome));
    return w;
}

} // namespace

void Gestos::clicar(QWidget &janela, const QString &botao)
{
    QTest::mouseClick(achar<QToolButton>(janela, botao), Qt::LeftButton);
    QApplication::processEvents();
}

bool Gestos::habilitado(QWidget &janela, const QString &botao)
{
    return achar<QToolButton>(janela, botao)->isEnabled();
}

// Focusing this box takes focus from the one before, which is what runs a window's on-leave
// checks; the old text is selected and deleted, then each character is typed, so "Órfão" sends Ó
// and ã as text events and the rest as key clicks.
void Gestos::digitar(QWidget &janela, const QString &caixa, const QString &texto)
{
    auto *e = achar<QLineEdit>(janela, caixa);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    for (const QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(e, c.toLatin1());
        } else {
            // Letters outside ASCII come as the text of a key event, as a
            // keyboard layout or an input method delivers them.
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &tecla);
        }
    }
}

QString Gestos::texto(QWidget &janela, const QString &caixa)
{
    return achar<QLineEdit>(janela, caixa)->text();
}

void Gestos::pesquisar(QWidget &janela, const QString &texto)
{
    digitar(janela, QStringLiteral("edtSearchText"), texto);
    QTest::keyClick(achar<QLineEdit>(janela, QStringLiteral("edtSearchText")), Qt::Key_Return);
    QApplication::processEvents();
}

QTableView *Gestos::grade(QWidget &janela)
{
    return achar<QTableView>(janela, QStringLiteral("DBGrid"));
}

void Gestos::clicarCelula(QWidget &janela, int linha, int coluna)
{
    QTableView *g = grade(janela);
    const QModelIndex indice = g->model()->index(linha, coluna);
    // scrollTo brings the cell into the viewport first, since visualRect is in viewport
    // coordinates and a cell out of view could not be hit.
    g->scrollTo(indice);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(indice).center());
    QApplication::processEvents();
}

void Gestos::clicarTitulo(QWidget &janela, int coluna)
{
    QHeaderView *h = grade(janela)->horizontalHeader();
    // The click lands mid-section: a section starting at 100 and 80 wide is hit at x = 140, half
    // the header's height down.
    const int x = h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    QApplication::processEvents();
}

void Gestos::soltar(QWidget &janela, TfPadraoLista::Origem origem, const QString &alvo)
{
    // A drop on the grid goes to its viewport, which receives a view's drag events; any other
    // target is looked up by name.
    QWidget *destino =
        alvo == QLatin1String("DBGrid") ? grade(janela)->viewport() : achar<QWidget>(janela, alvo);
    QMimeData dados;
    // The payload names the origin as decimal text under TipoArrasto; no real drag runs, only an
    // enter event and a drop at the target's centre.
    dados.setData(TfPadraoLista::TipoArrasto, QByteArray::number(static_cast<int>(origem)));
    const QPointF ponto = QRectF(destino->rect()).center();
    QDragEnterEvent entrada(ponto.toPoint(), Qt::MoveAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(destino, &entrada);
    QDropEvent soltura(ponto, Qt::MoveAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(destino, &soltura);
    QApplication::processEvents();
}

int Gestos::linhas(QWidget &janela)
{
    return grade(janela)->model()->rowCount();
}

QString Gestos::celula(QWidget &janela, int linha, int coluna)
{
    QTableView *g = grade(janela);
    return g->model()->index(linha, coluna).data().toString();
}

QStringList Gestos::coluna(QWidget &janela, int coluna)
{
    QStringList r;
    for (int l = 0; l < linhas(janela); ++l)
        r << celula(janela, l, coluna);
    return r;
}

QStringList Gestos::titulosVisiveis(QWidget &janela)
{
    QTableView *g = grade(janela);
    QStringList r;
    // Visual positions are mapped to logical columns, so the titles come in on-screen order even
    // after columns are moved, hidden ones skipped.
    for (int v = 0; v < g->horizontalHeader()->count(); ++v) {
        const int logica = g->horizontalHeader()->logicalIndex(v);
        if (!g->isColumnHidden(logica))
            r << g->model()->headerData(logica, Qt::Horizontal).toString();
    }
    return r;
}

bool Gestos::listaVisivel(QWidget &janela)
{
    auto *p = achar<QTabWidget>(janela, QStringLiteral("PageControl"));
    // isTabVisible, not the current page: the list page can be hidden from the tab bar altogether.
    return p->isTabVisible(p->indexOf(achar<QWidget>(janela, QStringLiteral("tabList"))));
}

QString Gestos::paginaAtual(QWidget &janela)
{
    return achar<QTabWidget>(janela, QStringLiteral("PageControl"))->currentWidget()->objectName();
}

QStringList Gestos::textosCortados(QWidget &janela)
{
    QStringList cortados;
    // isVisibleTo the window ignores whether the window itself is shown but skips widgets on tab
    // pages not in front.
    for (QLabel *l : janela.findChildren<QLabel *>())
        if (l->isVisibleTo(&janela) && !l->wordWrap() && !l->text().isEmpty() &&
            l->width() < l->sizeHint().width())
            cortados << l->text();
    for (QAbstractButton *b : janela.findChildren<QAbstractButton *>())
        if (b->isVisibleTo(&janela) && !b->text().isEmpty() && !qobject_cast<QToolButton *>(b) &&
            b->width() < b->sizeHint().width())
            cortados << b->text();
    for (QGroupBox *g : janela.findChildren<QGroupBox *>())
        if (g->isVisibleTo(&janela) && !g->title().isEmpty() && g->width() < g->minimumSizeHint().width())
            cortados << g->title();
    // A tab bar counts as cut when its tabs together are wider than the bar: tabs of 120, 130 and
    // 140 in a bar 360 wide give "abas: " with the last tab's text.
    for (QTabBar *t : janela.findChildren<QTabBar *>()) {
        if (!t->isVisibleTo(&janela) || t->count() == 0)
            continue;
        int largura = 0;
        for (int i = 0; i < t->count(); ++i)
            largura += t->tabRect(i).width();
        if (largura > t->width())
            cortados << QStringLiteral("abas: ") + t->tabText(t->count() - 1);
    }
    for (QToolBar *b : janela.findChildren<QToolBar *>()) {
        // Qt's toolbar shows this extension button only when some of its actions do not fit.
        const auto *extensao = b->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        if (b->isVisibleTo(&janela) && extensao && extensao->isVisibleTo(b))
            cortados << QStringLiteral("barra: ") + b->objectName();
    }
    return cortados;
}

QMdiSubWindow *Gestos::abrirNaArea(QMdiArea &area, TfFormPadrao *janela, const QSize &util)
{
    // The layout is set before the subwindow is added and AplicarPosicao runs, so the opening rule
    // sees this usable size; closing the subwindow deletes it.
    area.resize(util);
    area.show();
    LayoutPrincipal layout;
    layout.AlturaUtil = util.height();
    layout.LarguraTela = util.width();
    janela->definirLayoutPrincipal(layout);
    QMdiSubWindow *sub = area.addSubWindow(janela);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    janela->AplicarPosicao();
    sub->show();
    QApplication::processEvents();
    return sub;
}
