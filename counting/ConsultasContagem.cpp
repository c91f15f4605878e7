/*
 * Builds the statements behind the counting lists and reads a project's session from the database.
 * ConsultaFuncoes and ConsultaEstrutura only assemble a ConsultaLista from the session's
 * application and project. AbrirConsulta then hands its four parts to a Conjunto and opens it, so
 * a list is shown by calling one builder and then AbrirConsulta. LerSessaoProjeto fills the
 * Contexto that the builders read.
 */
#include "counting/ConsultasContagem.h"

#include "core/Banco.h"
#include "core/OperacoesProjeto.h"
#include "data/Conjunto.h"

ConsultaLista ConsultaFuncoes(bool dados, bool melhoria, const Contexto &s, bool somenteMelhorias)
{
    ConsultaLista c;
    // The two flags pick one of four tables: dados without melhoria gives FUN_TD_D, neither flag
    // gives FUN_TT_D, and both give FUN_TD_M.
    c.select = QStringLiteral(" select * from FUN_%1_%2 ").arg(dados ? "TD" : "TT", melhoria ? "M" : "D");
    c.filtro = QStringLiteral(" where CO_APLICATIVO = ? and CO_PROJETO = ? ");
    // The enhancement condition is added only for the _M tables; with development tables
    // somenteMelhorias is ignored.
    if (melhoria && somenteMelhorias)
        c.filtro += QStringLiteral(" and MELHORIA is not null ");
    // Values bind to the "?" placeholders in order: application first, then project.
    c.valores = {s.AplicativoCorrente, s.ProjetoCorrente};
    // Each kind is ordered by its own key: ID_FTD for data functions, ID_FTT for transactions.
    c.ordem = dados ? QStringLiteral(" order by ID_FTD ") : QStringLiteral(" order by ID_FTT ");
    return c;
}

ConsultaLista ConsultaEstrutura(bool melhoria, const Contexto &s)
{
    ConsultaLista c;
    // The development join binds only the application, so valores holds one value; the enhancement
    // join also matches the project on all three tables and binds two.
    if (!melhoria) {
        c.select =
            QStringLiteral(" select ee.*, tt.CO_PROJETO, tt.FUNCAO as FUNCAO_T, tt.DESCRICAO as DESCRICAO_T "
                           " ,td.FUNCAO as FUNCAO_D, td.DESCRICAO as DESCRICAO_D "
                           " from ESTR_TT_D ee, FUN_TT_D tt, FUN_TD_D td ");
        c.filtro =
            QStringLiteral(" where ee.CO_APLICATIVO = ? and ee.ID_FTT = tt.ID_FTT and ee.CO_APLICATIVO = "
                           "tt.CO_APLICATIVO and ee.ID_FTD = td.ID_FTD and ee.CO_APLICATIVO = "
                           "td.CO_APLICATIVO ");
        c.valores = {s.AplicativoCorrente};
        c.ordem = QStringLiteral(" order by ee.ID_FTT, ee.ID_FTD ");
    } else {
        c.select = QStringLiteral(
            " select ee.*, tt.CO_PROJETO_D, tt.FUNCAO as FUNCAO_T, tt.DESCRICAO as DESCRICAO_T "
            " ,tt.MELHORIA as MELHORIA_T, td.FUNCAO as FUNCAO_D, td.DESCRICAO as DESCRICAO_D "
            " ,td.MELHORIA as MELHORIA_D from ESTR_TT_M ee, FUN_TT_M tt, FUN_TD_M td ");
        c.filtro =
            QStringLiteral(" where ee.CO_APLICATIVO = ? and ee.CO_PROJETO = ? and ee.ID_FTT = tt.ID_FTT and "
                           "ee.CO_APLICATIVO = tt.CO_APLICATIVO and ee.CO_PROJETO = tt.CO_PROJETO and "
                           "ee.ID_FTD = td.ID_FTD and ee.CO_APLICATIVO = td.CO_APLICATIVO and "
                           "ee.CO_PROJETO = td.CO_PROJETO ");
        c.valores = {s.AplicativoCorrente, s.ProjetoCorrente};
        c.ordem = QStringLiteral(" order by ee.ID_FTT, ee.ID_FTD ");
    }
    return c;
}

void AbrirConsulta(Conjunto &conjunto, const ConsultaLista &c)
{
    conjunto.definirSelect(c.select);
    // The filter and its values go in one call, so the placeholders and their values stay paired.
    conjunto.definirFiltro(c.filtro, c.valores);
    conjunto.definirOrdem(c.ordem);
    conjunto.abrir();
}

bool LerSessaoProjeto(Banco &banco, const QString &aplicativo, const QString &projeto, Contexto &s)
{
    QSqlQuery q = banco.executar(
        QStringLiteral("select CATEGORIA, SITUACAO from PROJETO where CO_APLICATIVO = ? and CO_PROJETO = ?"),
        {aplicativo, projeto});
    // An unknown project leaves s untouched and returns false.
    if (!q.next())
        return false;
    s.AplicativoCorrente = aplicativo;
    s.ProjetoCorrente = projeto;
    s.CategoriaCorrente = q.value(0).toString();
    s.SituacaoCorrente = q.value(1).toString();
    // The development project is looked up for the application, whatever the category of the
    // project just read.
    const OperacoesProjeto::ProjetoDesenvolvimento d =
        OperacoesProjeto(banco).LocalizarProjetoDesenvolvimento(aplicativo);
    s.ProjetoDesenvolvimento = d.projeto;
    s.SituacaoDesenvolvimento = d.situacao;
    return true;
}
