/*
 * Turns a function's two counts into a complexity name and weight. Each count is placed in one of
 * three bands, and the pair of bands picks a cell of the shared Matriz. That cell's value chooses
 * between the kind's three weights. Data functions band their record count by their own rule;
 * transaction kinds use faixa with per-kind limits.
 */
#include "core/RegrasContagem.h"

#include "core/Vocabulario.h"

namespace {

// Each rule is a 3x3 matrix: rows by the first count, columns by the second.
// 0 = "Simples", 1 = "Média", 2 = "Complexa".
constexpr int Matriz[3][3] = {{0, 0, 1}, {0, 1, 2}, {1, 2, 2}};

// Weights for Simples, Média and Complexa, in that order.
struct Pesos {
    int simples, media, complexa;
};

Complexidade celula(int linha, int coluna, Pesos pesos)
{
    switch (Matriz[linha][coluna]) {
    case 0:
        return {Vocabulario::Simples, QString::number(pesos.simples)};
    case 1:
        return {Vocabulario::Media, QString::number(pesos.media)};
    default:
        return {Vocabulario::Complexa, QString::number(pesos.complexa)};
    }
}

int faixa(uint32_t valor, uint32_t limite1, uint32_t limite2)
{
    // Both limits are inclusive: with 19 and 50, a value of 19 gives 0, 20 gives 1 and 51 gives 2.
    return valor <= limite1 ? 0 : (valor <= limite2 ? 1 : 2);
}

// Data functions: 1 record is the first row, 2 to 5 the second, and both 0
// and 6 or more the third.
Complexidade dados(uint32_t registros, uint32_t itens, Pesos pesos)
{
    // Zero records falls into the same row as six or more: an ALI with 0 records and 10 items is
    // row 2, column 0, cell 1, so Média with weight 10.
    const int linha = registros == 1 ? 0 : (registros >= 2 && registros <= 5 ? 1 : 2);
    return celula(linha, faixa(itens, 19, 50), pesos);
}

} // namespace

Complexidade ComplexidadeALI(uint32_t registros, uint32_t itens) { return dados(registros, itens, {7, 10, 15}); }

Complexidade ComplexidadeAIE(uint32_t registros, uint32_t itens) { return dados(registros, itens, {5, 7, 10}); }

Complexidade ComplexidadeEE(uint32_t arquivos, uint32_t itens)
{
    return celula(faixa(arquivos, 1, 2), faixa(itens, 4, 15), {3, 4, 6});
}

Complexidade ComplexidadeSE(uint32_t arquivos, uint32_t itens)
{
    return celula(faixa(arquivos, 1, 3), faixa(itens, 5, 19), {4, 5, 7});
}

Complexidade ComplexidadeCE(uint32_t arquivos, uint32_t itens)
{
    return celula(faixa(arquivos, 1, 3), faixa(itens, 5, 19), {3, 4, 6});
}

Complexidade AvaliarFuncao(const QString &funcao, int64_t contagem1, int64_t contagem2)
{
    const auto c1 = static_cast<uint32_t>(contagem1);
    const auto c2 = static_cast<uint32_t>(contagem2);
    if (funcao == Vocabulario::ALI)
        return ComplexidadeALI(c1, c2);
    if (funcao == Vocabulario::AIE)
        return ComplexidadeAIE(c1, c2);
    // A prefix test, so "EEC" and any other kind starting with "EE" get the EE rule.
    if (funcao.startsWith(QLatin1String("EE")))
        return ComplexidadeEE(c1, c2);
    if (funcao == Vocabulario::SE)
        return ComplexidadeSE(c1, c2);
    if (funcao == Vocabulario::CE)
        return ComplexidadeCE(c1, c2);
    return {};
}

QString ClasseTamanho(double pontos)
{
    // Only exactly 0 is undefined; a negative total falls through to "Muito Pequeno".
    if (pontos == 0)
        return QStringLiteral("Sem definição");
    if (pontos <= 100)
        return QStringLiteral("Muito Pequeno");
    if (pontos <= 500)
        return QStringLiteral("Pequeno");
    if (pontos <= 2000)
        return QStringLiteral("Médio");
    if (pontos <= 5000)
        return QStringLiteral("Grande");
    if (pontos <= 20000)
        return QStringLiteral("Muito Grande");
    return QStringLiteral("Gigante");
}

long double FatorAjuste(double totalInfluencia) { return 0.01L * totalInfluencia + 0.65L; }

FuncaoAvaliada AvaliarFuncaoSalva(const QString &funcao, const QString &melhoria, bool projetoMelhoria,
                                  int64_t contagem1, int64_t contagem2)
{
    FuncaoAvaliada r{funcao, melhoria, {}};
    // The rewrite happens only in enhancement projects. The complexity is evaluated afterwards,
    // but EEC and EE both reach the EE rule, so the result is the same.
    if (projetoMelhoria && funcao == Vocabulario::EEC) {
        r.funcao = Vocabulario::EE;
        r.melhoria = Vocabulario::Conversao;
    }
    r.complexidade = AvaliarFuncao(r.funcao, contagem1, contagem2);
    return r;
}
