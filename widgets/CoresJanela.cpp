/*
 * Turns the two colour settings into colours: either the program's fixed colours, or black and the
 * system button face.
 */
#include "widgets/CoresJanela.h"

#include "settings/Configuracao.h"

#include <QGuiApplication>
#include <QPalette>

namespace
{

QColor faceBotao()
{
    // Without a GUI application there is no palette to ask, so a fixed light grey is used.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Button);
    return QColor(240, 240, 240);
}

} // namespace

namespace CoresJanela
{

QColor principal(const Configuracao &c)
{
    return c.CorPrincipalPadrao() ? QColor(0, 0, 0) : QColor(0, 0, 128);
}

QColor cadastro(const Configuracao &c)
{
    return c.CorJanelaPadrao() ? faceBotao() : QColor(255, 255, 225);
}

QColor lista(const Configuracao &c)
{
    return c.CorJanelaPadrao() ? faceBotao() : QColor(240, 202, 166);
}

} // namespace CoresJanela
