#pragma once

#include <QString>

#include <cstdint>

// Pure counting rules: complexity matrices, weights, size classes and the
// value adjustment factor. No state, no tables.

struct Complexidade {
    QString nome; // "Simples", "Média" or "Complexa"; empty when no rule applies
    QString peso; // weight as decimal digits ("7"); empty when no rule applies
};

Complexidade ComplexidadeALI(uint32_t registros, uint32_t itens);
Complexidade ComplexidadeAIE(uint32_t registros, uint32_t itens);
Complexidade ComplexidadeEE(uint32_t arquivos, uint32_t itens);
Complexidade ComplexidadeSE(uint32_t arquivos, uint32_t itens);
Complexidade ComplexidadeCE(uint32_t arquivos, uint32_t itens);

// Picks the rule as the registers do: "ALI", "AIE", any kind beginning with
// "EE", "SE", "CE"; any other kind gets an empty result. Counts are taken as
// unsigned 32-bit values, so a negative count lands in the last row/column.
Complexidade AvaliarFuncao(const QString &funcao, int64_t contagem1, int64_t contagem2);

QString ClasseTamanho(double pontos);

// 0.65 + 0.01 x total degree of influence, computed in extended precision.
long double FatorAjuste(double totalInfluencia);

// A function as the function registers save it: in an enhancement project the
// kind "EEC" is stored as "EE" with the enhancement kind "CONVERSÃO"; the
// complexity and points follow from the (possibly changed) kind and counts.
struct FuncaoAvaliada {
    QString funcao;
    QString melhoria;
    Complexidade complexidade;
};
FuncaoAvaliada AvaliarFuncaoSalva(const QString &funcao, const QString &melhoria, bool projetoMelhoria,
                                  int64_t contagem1, int64_t contagem2);
