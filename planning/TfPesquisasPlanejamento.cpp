/*
 * Three modal pick windows over the Ambiente, Recurso and Fase tables. Each constructor gives
 * configurar its query name, table and key column, then shows two grid columns: the code and the
 * description.
 */
#include "planning/TfPesquisasPlanejamento.h"

#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"

namespace
{

// For the environment search this builds " select * from Ambiente ", " where CO_AMBIENTE is not
// null " and " order by CO_AMBIENTE ", on a query parented to the window p.
void configurar(TfPadraoPesquisa *p, TfDMZor &dm, const char *consulta, const char *tabela, const char *chave)
{
    Conjunto *c = ConsultasCadastro::criarConsulta(QString::fromLatin1(consulta), dm.banco(), p);
    c->definirAtualizacao({});
    p->definirConjunto(c);
    p->definirSelectBase(QStringLiteral(" select * from %1 ").arg(QLatin1String(tabela)));
    p->definirFiltro(QStringLiteral(" where %1 is not null ").arg(QLatin1String(chave)));
    p->definirOrdemPadrao(QStringLiteral(" order by %1 ").arg(QLatin1String(chave)));
}

} // namespace

TfAmbientePesquisar::TfAmbientePesquisar(TfDMZor &dm, QWidget *parent) : TfPadraoPesquisa(dm, parent)
{
    setObjectName(QStringLiteral("fAmbientePesquisar"));
    setWindowTitle(QStringLiteral("Selecionar Ambiente"));
    configurar(this, dm, "qryAmbiente", "Ambiente", "CO_AMBIENTE");
    definirColunasGrade({{QStringLiteral("CO_AMBIENTE"), QStringLiteral("Código")},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}});
}

TfRecursoPesquisar::TfRecursoPesquisar(TfDMZor &dm, QWidget *parent) : TfPadraoPesquisa(dm, parent)
{
    setObjectName(QStringLiteral("fRecursoPesquisar"));
    setWindowTitle(QStringLiteral("Selecionar Recurso"));
    configurar(this, dm, "qryRecurso", "Recurso", "CO_RECURSO");
    definirColunasGrade({{QStringLiteral("CO_RECURSO"), QStringLiteral("Código")},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}});
}

TfFasePesquisar::TfFasePesquisar(TfDMZor &dm, QWidget *parent) : TfPadraoPesquisa(dm, parent)
{
    setObjectName(QStringLiteral("fFasePesquisar"));
    setWindowTitle(QStringLiteral("Selecionar Fase"));
    configurar(this, dm, "qryFase", "Fase", "NU_FASE");
    definirColunasGrade({{QStringLiteral("NU_FASE"), QStringLiteral("Número")},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}});
}
