/*
 * Sets up the application search window on TfPadraoPesquisa. It uses its own qryAplicativo query
 * with an empty update setting, two grid columns with their titles, and the base select, fixed
 * filter and default order of its list, all on the APLICATI table.
 */
#include "registers/TfAplicativoPesquisar.h"

#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"

TfAplicativoPesquisar::TfAplicativoPesquisar(TfDMZor &dm, QWidget *parent) : TfPadraoPesquisa(dm, parent)
{
    setObjectName(QStringLiteral("fAplicativoPesquisar"));
    setWindowTitle(QStringLiteral("Selecionar Aplicativo"));
    // Its own query on the program's database, which never writes.
    Conjunto *consulta = ConsultasCadastro::criarConsulta(QStringLiteral("qryAplicativo"), dm.banco(), this);
    consulta->definirAtualizacao({});
    definirConjunto(consulta);
    definirColunasGrade({{QStringLiteral("CO_APLICATIVO"), QStringLiteral("Cód. Aplicativo")},
                         {QStringLiteral("NO_APLICATIVO"), QStringLiteral("Nome")}});
    definirSelectBase(QStringLiteral(" select * from APLICATI "));
    definirFiltro(QStringLiteral(" where CO_APLICATIVO is not null "));
    definirOrdemPadrao(QStringLiteral(" order by CO_APLICATIVO "));
}
