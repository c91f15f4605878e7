#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QToolBar;
class QVBoxLayout;
class QWidget;

// The menu and toolbar of a window that has its own (the count and cost
// windows), made from one list of commands: each command is a toolbar button
// and a menu item with its mnemonic and, when it has one, a shortcut. The
// shortcut works while the focus is in the window, shows beside the menu item
// and in the button's hint.
//
// The menu's mnemonic and the shortcuts must differ from the main window's
// (its menus are Alt+A, N, P, R, T, F, V, U; its shortcuts Ctrl+D, E, I, P):
// pressed in a window inside the main window both would answer.
struct ComandoJanela {
    const char *botao;    // the toolbar action's name
    const char *menuNome; // the menu item's name
    QString texto;        // the button's caption and hint
    QString item;         // the menu item's caption, with its mnemonic
    QKeySequence atalho;
    std::function<void()> acao;
};

class ComandosJanela
{
public:
    // Puts the menu bar (one menu, `titulo` with its mnemonic, named
    // `nomeMenu`) and the toolbar (named "ToolBar", captions only) at the top
    // of `raiz`, the window's layout.
    static QMenu *criar(QWidget &janela, QVBoxLayout &raiz, const QString &titulo, const char *nomeMenu,
                        const QList<ComandoJanela> &comandos);
    // The hint of a command: its caption and, when it has one, its shortcut
    // ("Calcular (F9)").
    static QString dica(const QString &texto, const QKeySequence &atalho);

    // The same command has the same key in every such window.
    static QKeySequence calcular() { return QKeySequence(Qt::Key_F9); }
    static QKeySequence imprimir() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P); }
    static QKeySequence visualizar() { return QKeySequence(Qt::CTRL | Qt::Key_R); }
};
