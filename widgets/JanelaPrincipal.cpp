/*
 * Finds the main window that a widget belongs to, first through its parent chain, else among the
 * application's top-level windows.
 */
#include "widgets/JanelaPrincipal.h"

#include <QApplication>

JanelaPrincipal *JanelaPrincipal::de(const QWidget *janela)
{
    for (const QWidget *w = janela; w; w = w->parentWidget())
        if (auto *principal = qobject_cast<JanelaPrincipal *>(const_cast<QWidget *>(w)))
            return principal;
    // Reached when no ancestor is a main window, such as a window without a parent; the first
    // match in Qt's list wins.
    const QWidgetList janelas = QApplication::topLevelWidgets();
    for (QWidget *w : janelas)
        if (auto *principal = qobject_cast<JanelaPrincipal *>(w))
            return principal;
    return nullptr;
}
