/*
 * Configures the user search window: a query over Usuario that writes nothing, showing four
 * columns under titles given here, listed by user code.
 */
#include "registers/TfUsuarioPesquisar.h"

#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"

TfUsuarioPesquisar::TfUsuarioPesquisar(TfDMZor &dm, QWidget *parent) : TfPadraoPesquisa(dm, parent)
{
    setObjectName(QStringLiteral("fUsuarioPesquisar"));
    setWindowTitle(QStringLiteral("Selecionar Usuário"));
    // Its own query on the program's database, which never writes.
    Conjunto *consulta = ConsultasCadastro::criarConsulta(QStringLiteral("qryUsuario"), dm.banco(), this);
    consulta->definirAtualizacao({});
    definirConjunto(consulta);
    // Only these four fields reach the grid, under these titles instead of the dataset's; any
    // other field of the dataset stays off it.
    definirColunasGrade({{QStringLiteral("CO_USUARIO"), QStringLiteral("Código")},
                         {QStringLiteral("NO_USUARIO"), QStringLiteral("Nome")},
                         {QStringLiteral("ACESSO"), QStringLiteral("Acesso")},
                         {QStringLiteral("CONEXAO"), QStringLiteral("Conexão")}});
    definirSelectBase(QStringLiteral(" select * from Usuario "));
    definirFiltro(QStringLiteral(" where CO_USUARIO is not null "));
    // Used by each load that brings no order of its own.
    definirOrdemPadrao(QStringLiteral(" order by CO_USUARIO "));
}
