#pragma once

#include <QString>

// What the main window asks of the desktop: its own settings tools in place
// of the control-panel applets. (The user's tools start through
// ListaFerramentas::Executar.)
class ComandosSistema
{
public:
    enum class Painel { Regional, DataHora, Video };

    // Starts the first settings tool of the desktop found for the panel;
    // false when this computer has none.
    static bool abrirPainel(Painel painel);
};
