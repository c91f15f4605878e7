#pragma once

#include <QString>

#include <array>

// The words of function point analysis exactly as the system stores and shows
// them: function kinds, complexities, enhancement kinds, categories,
// situations and the fourteen general system characteristics.
namespace Vocabulario {

inline const QString ALI = QStringLiteral("ALI");
inline const QString AIE = QStringLiteral("AIE");
inline const QString EE = QStringLiteral("EE");
inline const QString EEC = QStringLiteral("EEC");
inline const QString SE = QStringLiteral("SE");
inline const QString CE = QStringLiteral("CE");

inline const QString Simples = QStringLiteral("Simples");
inline const QString Media = QStringLiteral("Média");
inline const QString Complexa = QStringLiteral("Complexa");

inline const QString Inclusao = QStringLiteral("INCLUSÃO");
inline const QString Alteracao = QStringLiteral("ALTERAÇÃO");
inline const QString Exclusao = QStringLiteral("EXCLUSÃO");
inline const QString Conversao = QStringLiteral("CONVERSÃO");

inline const QString Desenvolvimento = QStringLiteral("DESENVOLVIMENTO");
inline const QString Melhoria = QStringLiteral("MELHORIA");

inline const QString Ativo = QStringLiteral("A");
inline const QString Suspenso = QStringLiteral("S");
inline const QString Finalizado = QStringLiteral("F");

// Kinds in the order the totals are recomputed.
inline const std::array<QString, 6> TiposFuncao{ALI, AIE, EE, EEC, SE, CE};
// Enhancement kinds in the order the enhancement totals are recomputed.
inline const std::array<QString, 4> TiposMelhoria{Alteracao, Exclusao, Inclusao, Conversao};

bool ehFuncaoDados(const QString &funcao);
bool ehFuncaoTransacao(const QString &funcao);
// Caption of a kind on the register screens ("ALI (Arquivo Lógico Interno)").
QString legendaFuncao(const QString &funcao);
// Plural caption of a kind on the count screens ("Arquivos Lógicos Internos").
QString legendaPluralFuncao(const QString &funcao);

struct Caracteristica {
    const char *coluna;
    const char *legenda;
};
// The fourteen general system characteristics in column order.
extern const std::array<Caracteristica, 14> Caracteristicas;
// The four tick-pattern columns of the characteristics row, in column order,
// with the pattern length a new row gets.
struct PadraoMarcas {
    const char *coluna;
    int tamanho;
};
extern const std::array<PadraoMarcas, 4> PadroesMarcas;

} // namespace Vocabulario
