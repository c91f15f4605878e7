/*
 * Writes rows of the process structure. Each public write runs inside one database transaction: it
 * first reads the project, then runs one bound insert, update or delete. The table is ESTR_TT_M
 * when melhoria is true and ESTR_TT_D otherwise. Incluir and AlterarOperacao check the row with
 * Validar before opening the transaction, so a refused row never reaches the database.
 */
#include "counting/OperacoesEstrutura.h"

#include "core/Banco.h"
#include "core/OperacoesProjeto.h"
#include "core/Recusa.h"
#include "core/Vocabulario.h"

void OperacoesEstrutura::travarProjeto(const ProjetoAlvo &alvo)
{
    // The project must still be there: rows of a project another station
    // deleted would belong to nothing. Its situation does not matter.
    OperacoesProjeto::LerProjetoTravado(m_banco, alvo.aplicativo, alvo.projeto);
}

void OperacoesEstrutura::Validar(const LinhaEstrutura &l)
{
    // The match is exact, accents and case included: "Le", "grava" or "Lê-grava" are refused.
    if (l.operacao != Le && l.operacao != Grava && l.operacao != LeGrava)
        throw Recusa(QStringLiteral("Valor inválido para o campo!"), QStringLiteral("OPERACAO"));
    // Only the data kind is trimmed, so " AIE " counts as AIE. An AIE row with "Grava" or
    // "Lê-Grava" is refused; "Lê" passes.
    if (l.funcaoDados.trimmed() == Vocabulario::AIE && l.operacao != Le)
        throw Recusa(QStringLiteral("Valor inválido para a função!"), QStringLiteral("OPERACAO"));
}

void OperacoesEstrutura::Incluir(const ProjetoAlvo &alvo, bool melhoria, const LinhaEstrutura &l)
{
    Validar(l);
    // The project is read inside the same transaction as the write, so a project that is gone
    // stops the statement before it runs.
    m_banco.transacao([&] {
        travarProjeto(alvo);
        if (melhoria)
            m_banco.executar(
                QStringLiteral("insert into ESTR_TT_M (ID_FTT, CO_APLICATIVO, CO_PROJETO, ID_FTD, OPERACAO) "
                               "values (?, ?, ?, ?, ?)"),
                {l.idTransacao, alvo.aplicativo, alvo.projeto, l.idDados, l.operacao});
        else
            m_banco.executar(QStringLiteral("insert into ESTR_TT_D (ID_FTT, CO_APLICATIVO, ID_FTD, OPERACAO) "
                                            "values (?, ?, ?, ?)"),
                             {l.idTransacao, alvo.aplicativo, l.idDados, l.operacao});
    });
}

void OperacoesEstrutura::AlterarOperacao(const ProjetoAlvo &alvo, bool melhoria, const LinhaEstrutura &l)
{
    Validar(l);
    m_banco.transacao([&] {
        travarProjeto(alvo);
        // Only OPERACAO changes; the ids in the row pick which row is updated, so they must be the
        // ones already stored.
        if (melhoria)
            m_banco.executar(
                QStringLiteral("update ESTR_TT_M set OPERACAO = ? where ID_FTT = ? and CO_APLICATIVO = ? "
                               "and CO_PROJETO = ? and ID_FTD = ?"),
                {l.operacao, l.idTransacao, alvo.aplicativo, alvo.projeto, l.idDados});
        else
            m_banco.executar(
                QStringLiteral("update ESTR_TT_D set OPERACAO = ? where ID_FTT = ? and CO_APLICATIVO = ? "
                               "and ID_FTD = ?"),
                {l.operacao, l.idTransacao, alvo.aplicativo, l.idDados});
    });
}

void OperacoesEstrutura::Excluir(const ProjetoAlvo &alvo, bool melhoria, qint64 idTransacao, qint64 idDados)
{
    // No Validar here: a delete needs only the key, whatever operation the row holds.
    m_banco.transacao([&] {
        travarProjeto(alvo);
        if (melhoria)
            m_banco.executar(QStringLiteral("delete from ESTR_TT_M where ID_FTT = ? and CO_APLICATIVO = ? and "
                                            "CO_PROJETO = ? and ID_FTD = ?"),
                             {idTransacao, alvo.aplicativo, alvo.projeto, idDados});
        else
            m_banco.executar(
                QStringLiteral("delete from ESTR_TT_D where ID_FTT = ? and CO_APLICATIVO = ? and ID_FTD = ?"),
                {idTransacao, alvo.aplicativo, idDados});
    });
}
