/*
 * Configures the project search window: a query over PROJETO that writes nothing, listing every
 * project with an application code in key order, with the same seven grid columns as the project
 * register.
 */
#include "registers/TfProjetoPesquisar.h"

#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"

TfProjetoPesquisar::TfProjetoPesquisar(TfDMZor &dm, QWidget *parent) : TfPadraoPesquisa(dm, parent)
{
    setObjectName(QStringLiteral("fProjetoPesquisar"));
    setWindowTitle(QStringLiteral("Selecionar Projeto"));
    // Its own query on the program's database, which never writes.
    Conjunto *consulta = ConsultasCadastro::criarConsulta(QStringLiteral("qryProjeto"), dm.banco(), this);
    consulta->definirAtualizacao({});
    definirConjunto(consulta);
    definirColunasGrade(QStringList{QStringLiteral("CO_APLICATIVO"), QStringLiteral("CO_PROJETO"),
                                    QStringLiteral("TITULO"), QStringLiteral("CATEGORIA"),
                                    QStringLiteral("DT_CRIACAO"), QStringLiteral("DT_FINALIZACAO"),
                                    QStringLiteral("SITUACAO")});
    // The title takes the spare width, so every column shows without scrolling sideways.
    definirColunaElastica(QStringLiteral("TITULO"));
    // Wider than the base's 860, so the seven columns fit beside the elastic title.
    resize(1000, 460);
    definirSelectBase(QStringLiteral(" select * from PROJETO "));
    // This condition becomes FiltroBase on the first show, so every reload after a return from
    // another program comes back to it.
    definirFiltro(QStringLiteral(" where CO_APLICATIVO is not null "));
    // Used by each load with no order of its own; each piece starts and ends with a space so they
    // can be joined as they stand.
    definirOrdemPadrao(QStringLiteral(" order by CO_APLICATIVO, CO_PROJETO "));
}
