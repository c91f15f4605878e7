/*
 * Builds the catalogue of tool and help windows, each entry tying a menu action name to a window
 * class name and a factory that creates the window over the shared TfDMZor.
 */
#include "tools/JanelasFerramentas.h"

#include "tools/TfAddTools.h"
#include "tools/TfAjuda.h"
#include "tools/TfIndexar.h"
#include "tools/TfTXBackup.h"

CatalogoJanelas JanelasFerramentas()
{
    using R = RequisitoJanela;
    // All entries use RequisitoJanela::Nenhum and ignore the Contexto; only the manual's entry
    // sets its boolean flag to false, the rest true.
    return {
        {QStringLiteral("mnuBackup"), {}, QStringLiteral("TfTXBackup"), R::Nenhum, true,
         [](TfDMZor &dm, const Contexto &) { return new TfTXBackup(dm); }},
        {QStringLiteral("mnuIndexar"), {}, QStringLiteral("TfIndexar"), R::Nenhum, true,
         [](TfDMZor &dm, const Contexto &) { return new TfIndexar(dm); }},
        {QStringLiteral("mnuConfigura"), {}, QStringLiteral("TfAddTools"), R::Nenhum, true,
         [](TfDMZor &dm, const Contexto &) { return new TfAddTools(dm); }},
        {QStringLiteral("mnuManual"), {}, QStringLiteral("TfAjuda"), R::Nenhum, false,
         [](TfDMZor &dm, const Contexto &) { return new TfAjuda(dm); }},
        {QStringLiteral("mnuLicenca"), {}, QStringLiteral("TfLicenca"), R::Nenhum, true,
         [](TfDMZor &dm, const Contexto &) { return new TfLicenca(dm); }},
        {QStringLiteral("mnuHistoricoVersao"), {}, QStringLiteral("TfHistoricoVersao"), R::Nenhum, true,
         [](TfDMZor &dm, const Contexto &) { return new TfHistoricoVersao(dm); }},
    };
}
