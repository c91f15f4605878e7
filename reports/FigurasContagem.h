#pragma once

#include "core/Contagem.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The texts of a count screen's value labels, by label name ("lblALI",
// "lblPontosBrutos", "lblItem01", "lblTamanhoApl", ...): what the screen shows
// and what the function point report prints. A figure the count did not fill
// keeps its placeholder.
struct FigurasContagem {
    ResultadoContagem::Tipo tipo = ResultadoContagem::Tipo::DetalhadaD;
    QMap<QString, QString> rotulos;
    // The development count shows the baseline after finalized enhancements.
    bool baseAposMelhorias = false;

    static constexpr const char *BaseAposMelhorias = "Base do aplicativo após as melhorias finalizadas";

    static constexpr const char *SemDefinicao = "Sem definição";

    // Every label of the screen at its placeholder.
    static FigurasContagem vazias(ResultadoContagem::Tipo tipo);
    // The labels after a Calcular: "%8.0f" for points per kind and degrees,
    // "%8.2n" for totals and factors.
    static FigurasContagem de(const ResultadoContagem &resultado);

    bool desenvolvimento() const { return tipo != ResultadoContagem::Tipo::DetalhadaM; }
    QString texto(const QString &nome) const { return rotulos.value(nome); }
    // False while the size label shows "Sem definição": nothing to print.
    bool temTamanho() const;
    // The report title of this kind of count.
    QString tituloRelatorio() const;

    // Label names of the screen, in the screen's order.
    static QStringList nomesFuncoes();  // development: lblALI ... lblEEC
    static QStringList nomesPontos();   // development: lblPontosBrutos, lblFatorAjuste, lblAjustados
    static QStringList nomesMelhoria(); // enhancement: lblInc ... lblPontosAjustados
    static QStringList nomesItens();    // lblItem01 ... lblItem14
};
