/*
 * Starts a user's tool by the kind of target ListaFerramentas resolves for its path: a detached
 * program in its folder, or an address opened by the desktop.
 */
#include "tools/IniciarFerramenta.h"

#include "tools/ListaFerramentas.h"

#include <QDesktopServices>
#include <QProcess>

bool IniciarFerramenta(const QString &caminho)
{
    using Tipo = ListaFerramentas::Destino::Tipo;
    const ListaFerramentas::Destino d = ListaFerramentas::DestinoDe(caminho);
    switch (d.tipo) {
    case Tipo::Programa:
        return QProcess::startDetached(d.programa, {}, d.pasta);
    case Tipo::Documento:
        return QDesktopServices::openUrl(d.endereco);
    case Tipo::Nada:
        break;
    }
    return false;
}
