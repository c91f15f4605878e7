/*
 * Builds the catalog of counting windows that the main window opens. Each entry ties a menu action
 * name, a project category or none, and a window class name to a RequisitoJanela value. It also
 * holds a boolean, false in every entry, and a factory that creates the window from the data
 * module and the session. Development and enhancement variants of one command are separate entries
 * that share the menu name.
 */
#include "counting/JanelasContagem.h"

#include "core/Vocabulario.h"
#include "counting/TfContagemContrato.h"
#include "counting/TfContagemDetalhadaD.h"
#include "counting/TfContagemDetalhadaM.h"
#include "counting/TfContagemEstimada.h"
#include "counting/TfContagemIndicativa.h"
#include "counting/TfEstruturaProcessos.h"
#include "counting/TfFuncaoRegistrar.h"
#include "counting/TfGuiasMetricas.h"
#include "counting/TfItensInfluenciaRegistrar.h"
#include "counting/TfItensNaoMensuraveisRegistrar.h"

CatalogoJanelas JanelasContagem()
{
    using R = RequisitoJanela;
    // The d/m pairs below share a menu name and differ only in this category and in the window
    // they build.
    const QString d = Vocabulario::Desenvolvimento;
    const QString m = Vocabulario::Melhoria;
    return {
        {QStringLiteral("mnuFuncoesTipoDados"), d, QStringLiteral("TfFuncaoTipoDadosDRegistrar"), R::Projeto,
         false, [](TfDMZor &dm, const Contexto &s) { return new TfFuncaoTipoDadosDRegistrar(dm, s); }},
        {QStringLiteral("mnuFuncoesTipoDados"), m, QStringLiteral("TfFuncaoTipoDadosMRegistrar"), R::Projeto,
         false, [](TfDMZor &dm, const Contexto &s) { return new TfFuncaoTipoDadosMRegistrar(dm, s); }},
        {QStringLiteral("mnuFuncoesTipoTransacao"), d, QStringLiteral("TfFuncaoTipoTransacaoDRegistrar"),
         R::ProjetoTransacao, false,
         [](TfDMZor &dm, const Contexto &s) { return new TfFuncaoTipoTransacaoDRegistrar(dm, s); }},
        {QStringLiteral("mnuFuncoesTipoTransacao"), m, QStringLiteral("TfFuncaoTipoTransacaoMRegistrar"),
         R::ProjetoTransacao, false,
         [](TfDMZor &dm, const Contexto &s) { return new TfFuncaoTipoTransacaoMRegistrar(dm, s); }},
        {QStringLiteral("mnuItensInfluencia"),
         {},
         QStringLiteral("TfItensInfluenciaRegistrar"),
         R::Projeto,
         false,
         [](TfDMZor &dm, const Contexto &s) { return new TfItensInfluenciaRegistrar(dm, s); }},
        {QStringLiteral("mnuGuiasMetricas"),
         {},
         QStringLiteral("TfGuiasMetricas"),
         R::Nenhum,
         false,
         [](TfDMZor &dm, const Contexto &) { return new TfGuiasMetricas(dm); }},
        {QStringLiteral("mnuItensNaoMensuraveis"),
         {},
         QStringLiteral("TfItensNaoMensuraveisRegistrar"),
         R::Projeto,
         false,
         [](TfDMZor &dm, const Contexto &s) { return new TfItensNaoMensuraveisRegistrar(dm, s); }},
        {QStringLiteral("mnuEstruturarProcessos"), d, QStringLiteral("TfEstruturaProcessosD"), R::Projeto,
         false, [](TfDMZor &dm, const Contexto &s) { return new TfEstruturaProcessosD(dm, s); }},
        {QStringLiteral("mnuEstruturarProcessos"), m, QStringLiteral("TfEstruturaProcessosM"), R::Projeto,
         false, [](TfDMZor &dm, const Contexto &s) { return new TfEstruturaProcessosM(dm, s); }},
        {QStringLiteral("mnuContagemDetalhada"), d, QStringLiteral("TfContagemDetalhadaD"), R::Projeto, false,
         [](TfDMZor &dm, const Contexto &s) { return new TfContagemDetalhadaD(dm, s); }},
        {QStringLiteral("mnuContagemDetalhada"), m, QStringLiteral("TfContagemDetalhadaM"), R::Projeto, false,
         [](TfDMZor &dm, const Contexto &s) { return new TfContagemDetalhadaM(dm, s); }},
        {QStringLiteral("mnuContagemEstimada"),
         {},
         QStringLiteral("TfContagemEstimada"),
         R::ProjetoDesenvolvimento,
         false,
         [](TfDMZor &dm, const Contexto &s) { return new TfContagemEstimada(dm, s); }},
        {QStringLiteral("mnuContagemIndicativa"),
         {},
         QStringLiteral("TfContagemIndicativa"),
         R::ProjetoDesenvolvimento,
         false,
         [](TfDMZor &dm, const Contexto &s) { return new TfContagemIndicativa(dm, s); }},
        {QStringLiteral("mnuContagemContrato"),
         {},
         QStringLiteral("TfContagemContrato"),
         R::Projeto,
         false,
         [](TfDMZor &dm, const Contexto &s) { return new TfContagemContrato(dm, s); }},
    };
}
