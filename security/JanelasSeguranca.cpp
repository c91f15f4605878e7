/*
 * Builds the catalogue of the two security windows, the user register and the role register. Each
 * entry pairs a menu name with a window class name, the requirement Nenhum, and a factory that
 * makes the window on the shared TfDMZor.
 */
#include "security/JanelasSeguranca.h"

#include "security/TfGrupoRegistrar.h"
#include "security/TfUsuarioRegistrar.h"

CatalogoJanelas JanelasSeguranca()
{
    using R = RequisitoJanela;
    return {
        {QStringLiteral("mnuUsuario"),
         {},
         QStringLiteral("TfUsuarioRegistrar"),
         R::Nenhum,
         false,
         [](TfDMZor &dm, const Contexto &) { return new TfUsuarioRegistrar(dm); }},
        {QStringLiteral("mnuGrupo"),
         {},
         QStringLiteral("TfGrupoRegistrar"),
         R::Nenhum,
         false,
         [](TfDMZor &dm, const Contexto &) { return new TfGrupoRegistrar(dm); }},
    };
}
