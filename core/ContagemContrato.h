#pragma once

#include "core/GuiasMetricas.h"

#include <QList>
#include <QString>

#include <optional>

class Banco;

// One function as a contract pays it.
struct LinhaContrato {
    bool dados = true;     // data function (FUN_TD_*) or transaction (FUN_TT_*)
    qint64 id = 0;
    QString funcao;        // kind
    QString descricao;
    QString marca;         // "INCLUSÃO", "ALTERAÇÃO", "EXCLUSÃO" or "CONVERSÃO"
    QString complexidade;
    double pontos = 0;     // unadjusted points of the function (two decimals)
    double percentual = 0; // the guide's percentage for its mark, or its impact factor
    double fatorAjuste = 1; // value adjustment factor applied (1 when the guide applies none)
    double contrato = 0;   // points × percentage / 100 × factor, cut to two decimals
};

// The figures of a project counted under its guide.
struct ResultadoContrato {
    QString aplicativo, projeto, categoria;
    Guia guia;
    QList<LinhaContrato> funcoes;
    QList<ItemProjeto> itens;

    // Per mark: points by the counting rules, and as the contract pays them.
    struct Marca {
        QString marca;
        double pontos = 0;
        double contrato = 0;
        int funcoes = 0;
    };
    Marca inclusao, alteracao, exclusao, conversao;
    // Contract points per kind ("ALI", "AIE", "EE", "EEC", "SE", "CE").
    QList<QPair<QString, double>> porTipo;
    // Factors of the count, when the guide applies them (development: the
    // project's; enhancement: the one rated in it and the baseline's for
    // deletions).
    std::optional<double> fatorAjuste, fatorAjusteD;
    double pontosItens = 0;
    double total = 0;           // PF do contrato
    std::optional<double> valor; // total × price, cut to the cent; none without a price
};

// What a project's functions are paid by: its guide and the adjustment
// factors the guide applies (1 when it applies none).
struct ParametrosContrato {
    Guia guia;
    bool melhoria = false;
    double fatorAjusteM = 1; // the project's (development) or the one rated in the enhancement
    double fatorAjusteD = 1; // the baseline's, for deletions
};

// PF do contrato = incluídos × f_inclusão + Σ (alterada × fator de impacto)
//                + excluídos × f_exclusão + conversão × f_conversão + Σ itens.
// Each function's contract points are cut to two decimals, as the program
// cuts every stored figure; totals are the sums of the lines the report
// prints, so an auditor adding them up finds the total.
class ContagemContrato
{
public:
    explicit ContagemContrato(Banco &banco) : m_banco(banco) {}

    // Refuses "O projeto não tem guia de métricas." and the project lookups'
    // messages; database failures throw ErroBanco.
    ResultadoContrato Calcular(const QString &aplicativo, const QString &projeto);

    // The project's guide and factors; none when the project has no guide.
    std::optional<ParametrosContrato> Parametros(const QString &aplicativo, const QString &projeto);

    // The contract points of one function under a guide: its points ×
    // percentage / 100 × factor, cut to two decimals.
    static double PontosContrato(double pontos, double percentual, double fatorAjuste);

    // Prices one function: from its kind, points and mark (an enhancement's
    // "MELHORIA"; a development project's functions are inclusions, its
    // conversion inputs conversions) and its own impact factor, fills the
    // line's mark, percentage, factor and contract points. False for a
    // function no contract pays (taken over unchanged).
    static bool Avaliar(const ParametrosContrato &parametros, LinhaContrato &linha,
                        const std::optional<double> &fatorImpacto);

private:
    Banco &m_banco;
};
