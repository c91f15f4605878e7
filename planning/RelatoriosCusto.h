#pragma once

#include "planning/ArquivoEstimativa.h"
#include "planning/OperacoesPlanejamento.h"
#include "reports/MotorRelatorio.h"

// The cost reports on the band engine. Each receives its own copy of what it
// prints (the texts of the estimation window, the team rows, the cost items),
// so a report never reads a window that may have closed.
namespace RelatoriosCusto
{

inline const QString TituloSimulado = QStringLiteral("Análise de Pontos de Função - Custo Simulado");
inline const QString TituloEstimado = QStringLiteral("Análise de Pontos de Função - Custo Estimado");
inline const QString TituloDetalhamento = QStringLiteral("Detalhamento de Custos");

// TfRelCustoSimulado: the "Simulado" figures, no detail lines.
DefinicaoRelatorio custoSimulado(const TextosEstimativa &t);
// TfRelCustoEstimado: the "Estimado" figures and one line per team row.
DefinicaoRelatorio custoEstimado(const TextosEstimativa &t);
// TfQRDetalhamentoCustos: the cost items (Letter paper) with their totals.
// The application's name and the project's title go beside the codes.
DefinicaoRelatorio detalhamentoCustos(const QString &aplicativo, const QString &projeto,
                                      const QString &categoria, const QList<ItemCusto> &itens,
                                      const QString &nomeAplicativo = {}, const QString &tituloProjeto = {});

} // namespace RelatoriosCusto
