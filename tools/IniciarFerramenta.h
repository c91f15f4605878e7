#pragma once

#include <QString>

// Starts the program of a user's tool as ListaFerramentas::DestinoDe says:
// an executable file directly, a document or address with the desktop's
// program for it. False when nothing started.
bool IniciarFerramenta(const QString &caminho);
