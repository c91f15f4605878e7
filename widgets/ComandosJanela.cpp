/*
 * Builds a window's own menu bar and toolbar from one command list: each command becomes a toolbar
 * action and a menu item, both connected to the same function. Items with a shortcut are also
 * added to the window itself, so the key works while the menu is closed.
 */
#include "widgets/ComandosJanela.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

QString ComandosJanela::dica(const QString &texto, const QKeySequence &atalho)
{
    if (atalho.isEmpty())
        return texto;
    // Calcular with F9 gives "Calcular (F9)"; the key is written in the platform's native form.
    return QStringLiteral("%1 (%2)").arg(texto, atalho.toString(QKeySequence::NativeText));
}

QMenu *ComandosJanela::criar(QWidget &janela, QVBoxLayout &raiz, const QString &titulo, const char *nomeMenu,
                             const QList<ComandoJanela> &comandos)
{
    auto *barraMenu = new QMenuBar(&janela);
    barraMenu->setObjectName(QStringLiteral("MainMenu"));
    QMenu *menu = barraMenu->addMenu(titulo);
    menu->setObjectName(QString::fromLatin1(nomeMenu));
    auto *barra = new QToolBar(&janela);
    barra->setObjectName(QStringLiteral("ToolBar"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ComandoJanela &c : comandos) {
        QAction *b = barra->addAction(c.texto);
        b->setObjectName(QString::fromLatin1(c.botao));
        b->setToolTip(dica(c.texto, c.atalho));
        // The window is the connection's context object, so the link ends when the window is
        // destroyed.
        QObject::connect(b, &QAction::triggered, &janela, c.acao);
        if (QWidget *w = barra->widgetForAction(b))
            w->setObjectName(QString::fromLatin1(c.botao));
        QAction *m = menu->addAction(c.item);
        m->setObjectName(QString::fromLatin1(c.menuNome));
        QObject::connect(m, &QAction::triggered, &janela, c.acao);
        if (!c.atalho.isEmpty()) {
            // The item is also the window's: its shortcut answers while the
            // menu is closed. In the main window's area only the window that
            // has the focus answers.
            m->setShortcut(c.atalho);
            m->setShortcutContext(Qt::WindowShortcut);
            janela.addAction(m);
        }
    }
    raiz.setMenuBar(barraMenu);
    // The toolbar is appended after whatever raiz already holds.
    raiz.addWidget(barra);
    return menu;
}
