#pragma once

#include <QString>

// What the main window asks of the desktop: starting a program or opening a
// document or address, and the desktop's own settings tools in place of the
// control-panel applets.
class ComandosSistema
{
public:
    enum class Painel { Regional, DataHora, Video };

    // Starts an executable file, else opens the document or address with
    // the program the desktop associates with it. False when nothing started.
    static bool abrir(const QString &caminho);
    // Starts the first settings tool of the desktop found for the panel;
    // false when this computer has none.
    static bool abrirPainel(Painel painel);
};
