#pragma once

#include "core/OperacoesFuncao.h"

#include <QString>

class Banco;

// One row of the process structure: a transaction function, a data function
// of the same project and what the transaction does to it.
struct LinhaEstrutura {
    qint64 idTransacao = 0;
    qint64 idDados = 0;
    QString operacao;    // "Lê", "Grava" or "Lê-Grava"
    QString funcaoDados; // kind of the data function ("ALI", "AIE")
};

// The writes of the process structure screens, each one statement with
// bound values. The development structure belongs to the application
// (ESTR_TT_D has no project column); the enhancement structure to the
// project. Each write is one transaction that first reads the project
// (OperacoesProjeto::LerProjetoTravado: "Projeto não registrado!" when another
// station deleted it) but makes no situation test: structure rows may be
// recorded in suspended and finalized projects.
class OperacoesEstrutura
{
public:
    static inline const QString Le = QStringLiteral("Lê");
    static inline const QString Grava = QStringLiteral("Grava");
    static inline const QString LeGrava = QStringLiteral("Lê-Grava");

    explicit OperacoesEstrutura(Banco &banco) : m_banco(banco) {}

    // Refuses an operation outside the three ("Valor inválido para o campo!",
    // campo "OPERACAO") and an "AIE" that is not only read ("Valor inválido
    // para a função!", campo "OPERACAO"). Throws Recusa.
    static void Validar(const LinhaEstrutura &linha);

    // Database failures (a repeated key, for instance) are thrown as ErroBanco.
    void Incluir(const ProjetoAlvo &alvo, bool melhoria, const LinhaEstrutura &linha);
    void AlterarOperacao(const ProjetoAlvo &alvo, bool melhoria, const LinhaEstrutura &linha);
    void Excluir(const ProjetoAlvo &alvo, bool melhoria, qint64 idTransacao, qint64 idDados);

private:
    void travarProjeto(const ProjetoAlvo &alvo);

    Banco &m_banco;
};
