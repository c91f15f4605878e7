#pragma once

#include "core/OperacoesProjeto.h"

#include <QDate>
#include <QString>

class Banco;

// The statements that move a project through its life, inside the project
// and application operations (OperacoesProjeto, OperacoesAplicativo), which
// own the checks and the transactions: finding the application's development
// project, copying the baseline into a new enhancement project, merging a
// finished enhancement into the baseline, finalizing, suspending and
// reactivating, and the cascade deletions. Nothing else includes it.
//
// Every group of statements that must not stop half-way runs in one
// transaction: a failure leaves the database as it was and reaches the caller.
class CicloProjeto
{
public:
    using ProjetoDesenvolvimento = OperacoesProjeto::ProjetoDesenvolvimento;

    explicit CicloProjeto(Banco &banco) : m_banco(banco) {}

    ProjetoDesenvolvimento LocalizarProjetoDesenvolvimento(const QString &aplicativo);

    void IncorporarMelhoria(const QString &aplicativo, const QString &melhoria, const QString &desenvolvimento);
    // Deletes the project's "EEC" functions; a failure is thrown (ErroBanco).
    void ExcluirConversoes(const QString &aplicativo, const QString &projeto);
    void FinalizarProjeto(const QString &aplicativo, const QString &projeto, const QDate &data = QDate::currentDate());
    void SuspenderProjeto(const QString &aplicativo, const QString &projeto);
    void ReativarProjeto(const QString &aplicativo, const QString &projeto);
    // Deletes everything of the project but its PROJETO row. The baseline's
    // process structure goes with the development project only.
    void ExcluirProjeto(const QString &aplicativo, const QString &projeto);
    // Deletes the application's projects and everything of them, but not its APLICATI row.
    void ExcluirProjetosAplicativo(const QString &aplicativo);

    // The whole preparation of a new enhancement project before its PROJETO
    // row is stored: totals row, baseline copy and characteristics copy.
    void PrepararProjetoMelhoria(const QString &aplicativo, const QString &melhoria, const QString &desenvolvimento);

private:
    void copiarFuncoesBase(const QString &aplicativo, const QString &melhoria);
    void copiarItensInfluencia(const QString &aplicativo, const QString &melhoria,
                               const QString &desenvolvimento);
    void incorporarFuncoes(const QString &a, const QString &m, const QString &d, bool dados);

    Banco &m_banco;
};

// The rules a new project must pass before it is saved: one development
// project per application; an enhancement project only on a finalized
// development project. Returns the refusal message, or empty when allowed.
QString VerificarNovoProjeto(const QString &categoria, const CicloProjeto::ProjetoDesenvolvimento &desenvolvimento);
