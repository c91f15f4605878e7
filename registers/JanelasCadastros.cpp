/*
 * Lists the two register windows the main window can open, pairing a menu action name and a window
 * class name with a factory that builds the window on the shared TfDMZor. Both entries use the
 * requirement Nenhum and ignore the Contexto.
 */
#include "registers/JanelasCadastros.h"

#include "registers/TfAplicativoRegistrar.h"
#include "registers/TfProjetoRegistrar.h"

CatalogoJanelas JanelasCadastros()
{
    using R = RequisitoJanela;
    return {
        {QStringLiteral("mnuAplicativo"), {}, QStringLiteral("TfAplicativoRegistrar"), R::Nenhum, false,
         [](TfDMZor &dm, const Contexto &) { return new TfAplicativoRegistrar(dm); }},
        {QStringLiteral("mnuProjeto"), {}, QStringLiteral("TfProjetoRegistrar"), R::Nenhum, false,
         [](TfDMZor &dm, const Contexto &) { return new TfProjetoRegistrar(dm); }},
    };
}
