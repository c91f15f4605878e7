/*
 * Turns a count's result into the texts of the count screen's value labels, keyed by label name.
 * vazias() sets every label that the count's kind shows to a dotted placeholder and sets the size
 * label to "Sem definição". de() starts from those placeholders and overwrites each figure the
 * result holds, so an absent figure keeps its dots. The name lists fix which labels exist and in
 * what order: development kinds use the function and point labels, and DetalhadaM uses the
 * Inc/Alt/Con/Exc and factor labels. Every kind shares the fourteen item labels and lblTotal.
 */
#include "reports/FigurasContagem.h"

#include "core/FormatoNumero.h"

namespace
{
const QString Pontinhos10 = QStringLiteral("..........");
const QString Pontinhos20 = QStringLiteral("....................");
const QString Pontinhos5 = QStringLiteral(".....");

// An empty optional gives the caller's placeholder instead of a number, so the label keeps the
// dots it had.
QString inteiro(const std::optional<double> &v, const QString &vazio)
{
    return v ? FormatoNumero::inteiro8(*v) : vazio;
}
QString decimal(const std::optional<double> &v, const QString &vazio)
{
    return v ? FormatoNumero::decimal8(*v) : vazio;
}
} // namespace

QStringList FigurasContagem::nomesFuncoes()
{
    return {QStringLiteral("lblALI"), QStringLiteral("lblAIE"), QStringLiteral("lblEE"),
            QStringLiteral("lblSE"),  QStringLiteral("lblCE"),  QStringLiteral("lblEEC")};
}

QStringList FigurasContagem::nomesPontos()
{
    return {QStringLiteral("lblPontosBrutos"), QStringLiteral("lblFatorAjuste"),
            QStringLiteral("lblAjustados")};
}

QStringList FigurasContagem::nomesMelhoria()
{
    return {QStringLiteral("lblInc"),
            QStringLiteral("lblAlt"),
            QStringLiteral("lblCon"),
            QStringLiteral("lblExc"),
            QStringLiteral("lblFatAjusteAnt"),
            QStringLiteral("lblFatAjusteAtu"),
            QStringLiteral("lblPontosAjustados")};
}

QStringList FigurasContagem::nomesItens()
{
    QStringList r;
    // Two digits, zero-padded: 3 gives "lblItem03" and 14 gives "lblItem14".
    for (int i = 1; i <= 14; ++i)
        r << QStringLiteral("lblItem%1").arg(i, 2, 10, QLatin1Char('0'));
    return r;
}

FigurasContagem FigurasContagem::vazias(ResultadoContagem::Tipo tipo)
{
    FigurasContagem f;
    f.tipo = tipo;
    // True for every kind except DetalhadaM, which takes the enhancement labels instead.
    if (f.desenvolvimento()) {
        for (const QString &n : nomesFuncoes())
            f.rotulos[n] = Pontinhos10;
        for (const QString &n : nomesPontos())
            f.rotulos[n] = Pontinhos20;
    } else {
        for (const QString &n : nomesMelhoria())
            f.rotulos[n] = Pontinhos10;
    }
    for (const QString &n : nomesItens())
        f.rotulos[n] = Pontinhos5;
    f.rotulos[QStringLiteral("lblTotal")] = Pontinhos5;
    f.rotulos[QStringLiteral("lblTamanhoApl")] = QString::fromUtf8(SemDefinicao);
    return f;
}

FigurasContagem FigurasContagem::de(const ResultadoContagem &r)
{
    FigurasContagem f = vazias(r.tipo);
    f.baseAposMelhorias = r.baseAposMelhorias;
    auto &l = f.rotulos;
    if (f.desenvolvimento()) {
        l[QStringLiteral("lblALI")] = inteiro(r.pontosALI, Pontinhos10);
        l[QStringLiteral("lblAIE")] = inteiro(r.pontosAIE, Pontinhos10);
        l[QStringLiteral("lblEE")] = inteiro(r.pontosEE, Pontinhos10);
        l[QStringLiteral("lblSE")] = inteiro(r.pontosSE, Pontinhos10);
        l[QStringLiteral("lblCE")] = inteiro(r.pontosCE, Pontinhos10);
        l[QStringLiteral("lblEEC")] = inteiro(r.pontosEEC, Pontinhos10);
        l[QStringLiteral("lblPontosBrutos")] = decimal(r.naoAjustados, Pontinhos20);
        l[QStringLiteral("lblFatorAjuste")] = decimal(r.fatorAjuste, Pontinhos20);
        l[QStringLiteral("lblAjustados")] = decimal(r.ajustados, Pontinhos20);
    } else {
        l[QStringLiteral("lblInc")] = inteiro(r.pontosInc, Pontinhos10);
        l[QStringLiteral("lblAlt")] = inteiro(r.pontosAlt, Pontinhos10);
        l[QStringLiteral("lblCon")] = inteiro(r.pontosCon, Pontinhos10);
        l[QStringLiteral("lblExc")] = inteiro(r.pontosExc, Pontinhos10);
        // The enhancement factors and adjusted points take the ten-dot placeholder, not the twenty
        // dots of the development totals.
        l[QStringLiteral("lblFatAjusteAnt")] = decimal(r.fatorAjusteD, Pontinhos10);
        l[QStringLiteral("lblFatAjusteAtu")] = decimal(r.fatorAjusteM, Pontinhos10);
        l[QStringLiteral("lblPontosAjustados")] = decimal(r.ajustados, Pontinhos10);
    }
    const QStringList itens = nomesItens();
    // Index 0 of the result's items fills lblItem01, matching the order of nomesItens(); an empty
    // item keeps its five dots.
    for (int i = 0; i < 14; ++i)
        if (r.itens[size_t(i)])
            l[itens.at(i)] = FormatoNumero::inteiro8(*r.itens[size_t(i)]);
    if (r.totalItens)
        l[QStringLiteral("lblTotal")] = FormatoNumero::inteiro8(*r.totalItens);
    // Copied as given, even when empty: an empty size replaces "Sem definição", and temTamanho()
    // then reports false for it too.
    l[QStringLiteral("lblTamanhoApl")] = r.tamanho;
    return f;
}

bool FigurasContagem::temTamanho() const
{
    const QString t = texto(QStringLiteral("lblTamanhoApl"));
    return !t.isEmpty() && t != QString::fromUtf8(SemDefinicao);
}

QString FigurasContagem::tituloRelatorio() const
{
    switch (tipo) {
    case ResultadoContagem::Tipo::Estimada:
        return QStringLiteral("Análise de Pontos de Função - Contagem de Pontos Estimada");
    case ResultadoContagem::Tipo::Indicativa:
        return QStringLiteral("Análise de Pontos de Função - Contagem de Pontos Indicativa");
    // Every kind other than Estimada and Indicativa, DetalhadaD and DetalhadaM alike, gets the
    // detailed title.
    default:
        return QStringLiteral("Análise de Pontos de Função - Contagem de Pontos Detalhada");
    }
}
