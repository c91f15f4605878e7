#pragma once

#include "registers/TfPadraoLista.h"

#include <QString>
#include <QSize>
#include <QStringList>

class QMdiArea;
class QMdiSubWindow;
class QTableView;
class QWidget;
class TfFormPadrao;

// What a person does on a register or search window, done on its real
// widgets: clicking toolbar buttons, typing into boxes, pressing keys,
// dropping one part of the list panel on another, and reading the grid.
class Gestos
{
public:
    static void clicar(QWidget &janela, const QString &botao);
    static bool habilitado(QWidget &janela, const QString &botao);
    // Replaces the text of a box by typing it.
    static void digitar(QWidget &janela, const QString &caixa, const QString &texto);
    static QString texto(QWidget &janela, const QString &caixa);
    // Types into the search text and presses Enter.
    static void pesquisar(QWidget &janela, const QString &texto);
    // Clicks a cell of the grid (row, column of the dataset).
    static void clicarCelula(QWidget &janela, int linha, int coluna);
    static void clicarTitulo(QWidget &janela, int coluna);
    // Drops what was dragged from `origem` on the widget named `alvo`.
    static void soltar(QWidget &janela, TfPadraoLista::Origem origem, const QString &alvo);

    static QTableView *grade(QWidget &janela);
    // Rows of the grid (the rows read so far) and one column's texts.
    static int linhas(QWidget &janela);
    static QStringList coluna(QWidget &janela, int coluna);
    static QString celula(QWidget &janela, int linha, int coluna);
    // Titles of the grid's columns that are shown, in order.
    static QStringList titulosVisiveis(QWidget &janela);
    static bool listaVisivel(QWidget &janela);
    static QString paginaAtual(QWidget &janela);
    // What the window shows cut at its present size: the texts of visible
    // labels, buttons, check boxes and group titles narrower than their text,
    // a tab bar that scrolls ("abas: ...") and a toolbar that hides commands
    // behind its extension button ("barra: ..."). Empty when all shows.
    static QStringList textosCortados(QWidget &janela);
    // Opens the window as the main window does, in `area` resized to the
    // usable size of a screen (`util`): placed by its opening rule and shown.
    static QMdiSubWindow *abrirNaArea(QMdiArea &area, TfFormPadrao *janela, const QSize &util);
};
