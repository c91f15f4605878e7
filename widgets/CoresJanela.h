#pragma once

#include <QColor>

class Configuracao;

// The colours the settings choose for the windows: the main area's
// background ("MainColor") and the record and list panels ("WindowColor"),
// either the standard ones (black area, the system's button face on the
// panels) or the program's own (navy area, cream record page, salmon list).
namespace CoresJanela
{
QColor principal(const Configuracao &configuracao);
QColor cadastro(const Configuracao &configuracao);
QColor lista(const Configuracao &configuracao);
} // namespace CoresJanela
