#pragma once

#include <QString>

#include <array>
#include <optional>

class Banco;

// The figures of the count screens. A figure the count does not fill stays
// empty (the screen keeps its placeholder).
struct ResultadoContagem {
    enum class Tipo { DetalhadaD, DetalhadaM, Estimada, Indicativa };
    Tipo tipo = Tipo::DetalhadaD;

    // Development counts: points per kind, unadjusted, factor, adjusted.
    std::optional<double> pontosALI, pontosAIE, pontosEE, pontosSE, pontosCE, pontosEEC;
    std::optional<double> naoAjustados, fatorAjuste;
    // Enhancement count.
    std::optional<double> pontosInc, pontosAlt, pontosCon, pontosExc, fatorAjusteD, fatorAjusteM;
    // Both.
    std::optional<double> ajustados;
    QString tamanho = QStringLiteral("Sem definição");
    std::array<std::optional<int>, 14> itens{};
    std::optional<int> totalItens;
    // Development counts: finalized enhancements were merged into the
    // project's tables, so the figures are the application's baseline as it
    // is now, not the original development count.
    bool baseAposMelhorias = false;
};

// Computes the counts as the count screens' "Calcular" does: the totals are
// recomputed first, then read back. A database failure is thrown as
// ErroBanco: no figure is shown from a count that did not finish.
class Contagem
{
public:
    explicit Contagem(Banco &banco) : m_banco(banco) {}

    ResultadoContagem DetalhadaD(const QString &aplicativo, const QString &projeto);
    ResultadoContagem DetalhadaM(const QString &aplicativo, const QString &projeto);
    ResultadoContagem Estimada(const QString &aplicativo, const QString &projeto);
    ResultadoContagem Indicativa(const QString &aplicativo, const QString &projeto);

    // The count a project of `categoria` gets when the user asks for one of
    // the three: the detailed count of its category, or the estimated or
    // indicative count, which only development projects have. Refuses
    // "O projeto corrente não é de DESENVOLVIMENTO!" and an unknown category.
    enum class Pedido { Detalhada, Estimada, Indicativa };
    ResultadoContagem DoProjeto(const QString &aplicativo, const QString &projeto, const QString &categoria,
                                Pedido pedido);
    // The refusal of a count or estimate only development projects have.
    static void ExigirDesenvolvimento(const QString &categoria);

private:
    void lerItens(ResultadoContagem &r, const QString &a, const QString &p);
    double contarFuncoes(const QString &tabela, const QString &a, const QString &p, const QString &funcao);
    double fatorDesenvolvimento(const QString &a, const QString &p);
    bool melhoriasFinalizadas(const QString &a);
    Banco &m_banco;
};
