/*
 * Reads the layout figures from the primary screen, for use when no main window supplies them.
 */
#include "widgets/LayoutPrincipal.h"

#include <QGuiApplication>
#include <QScreen>

LayoutPrincipal LayoutPrincipal::daTela()
{
    LayoutPrincipal l;
    // Without a primary screen all three figures stay 0.
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        l.AlturaUtil = tela->availableGeometry().height();
        l.LarguraTela = tela->geometry().width();
    }
    return l;
}
