#include "planning/JanelasPlanejamento.h"

#include "core/Vocabulario.h"
#include "planning/TfCadastrosPlanejamento.h"
#include "planning/TfCustoProjetoEstimar.h"
#include "planning/TfDetalharCustos.h"
#include "planning/TfDetalharFases.h"
#include "planning/TfEquipeRegistrar.h"

// Lists the planning windows the main window can open, with one entry per menu action. Each entry
// gives the menu name, an optional vocabulary, the window class name, what the window requires (an
// open project or nothing), a flag and a factory that builds the window from the data module.
// `mnuCustoProjetoEstimar` appears twice, separated by vocabulary, so development and enhancement
// projects get different estimation windows. The register windows ignore the `Contexto`, while the
// others receive it.
CatalogoJanelas JanelasPlanejamento()
{
    using R = RequisitoJanela;
    return {
        {QStringLiteral("mnuFase"),
         {},
         QStringLiteral("TfFaseRegistrar"),
         R::Projeto,
         false,
         [](TfDMZor &dm, const Contexto &) { return new TfFaseRegistrar(dm); }},
        {QStringLiteral("mnuAmbiente"),
         {},
         QStringLiteral("TfAmbienteRegistrar"),
         R::Nenhum,
         false,
         [](TfDMZor &dm, const Contexto &) { return new TfAmbienteRegistrar(dm); }},
        {QStringLiteral("mnuRecurso"),
         {},
         QStringLiteral("TfRecursoRegistrar"),
         R::Nenhum,
         false,
         [](TfDMZor &dm, const Contexto &) { return new TfRecursoRegistrar(dm); }},
        // Its "Utilizar valores do projeto corrente" fills the project of the opening.
        {QStringLiteral("mnuEquipe"),
         {},
         QStringLiteral("TfEquipeRegistrar"),
         R::Nenhum,
         false,
         [](TfDMZor &dm, const Contexto &s) { return new TfEquipeRegistrar(dm, s); }},
        {QStringLiteral("mnuCustoProjetoEstimar"), Vocabulario::Desenvolvimento,
         QStringLiteral("TfCustoProjetoDEstimar"), R::Projeto, false,
         [](TfDMZor &dm, const Contexto &s) { return new TfCustoProjetoDEstimar(dm, s); }},
        {QStringLiteral("mnuCustoProjetoEstimar"), Vocabulario::Melhoria,
         QStringLiteral("TfCustoProjetoMEstimar"), R::Projeto, false,
         [](TfDMZor &dm, const Contexto &s) { return new TfCustoProjetoMEstimar(dm, s); }},
        {QStringLiteral("mnuDetalharFases"),
         {},
         QStringLiteral("TfDetalharFases"),
         R::Projeto,
         false,
         [](TfDMZor &dm, const Contexto &s) { return new TfDetalharFases(dm, s); }},
        {QStringLiteral("mnuDetalharCustos"),
         {},
         QStringLiteral("TfDetalharCustos"),
         R::Projeto,
         false,
         [](TfDMZor &dm, const Contexto &s) { return new TfDetalharCustos(dm, s); }},
    };
}
