/*
 * Computes the function point counts of a project, each in the same order: PontosProjeto first
 * recomputes the stored totals, then the count reads them back into a ResultadoContagem. The
 * detailed development and enhancement counts read the PONTOS_D or PONTOS_M totals row. The
 * estimated and indicative counts instead count the functions in FUN_TD_D and FUN_TT_D and
 * multiply by a fixed weight per kind. Every count fills the characteristics from ITEM_INF through
 * lerItens and sizes the adjusted figure with ClasseTamanho. DoProjeto picks the count from the
 * user's request and the project's category.
 */
#include "core/Contagem.h"

#include "core/Banco.h"
#include "core/PontosProjeto.h"
#include "core/Recusa.h"
#include "core/RegrasContagem.h"
#include "core/Utilitarios.h"
#include "core/Vocabulario.h"

#include <vector>

namespace {
// Appended to each project query; its two placeholders take the application, then the project, in
// that order.
const QString CondicaoProjeto = QStringLiteral(" where CO_APLICATIVO = ? and CO_PROJETO = ?");

// The columns of the project's totals row as numbers; zeros when the row is missing.
std::vector<double> linhaTotais(Banco &banco, const QString &colunas, const QString &tabela, const QString &a,
                                const QString &p)
{
    QSqlQuery q = banco.executar(QStringLiteral("select %1 from %2").arg(colunas, tabela) + CondicaoProjeto, {a, p});
    // The vector gets one entry per listed column, counted from the commas: seven columns have six
    // commas, so seven entries. Every entry starts at zero, so a project with no totals row reads
    // as all zeros.
    std::vector<double> v(static_cast<size_t>(colunas.count(QLatin1Char(',')) + 1), 0.0);
    if (q.next())
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = q.value(int(i)).toDouble();
    return v;
}
} // namespace

void Contagem::lerItens(ResultadoContagem &r, const QString &a, const QString &p)
{
    // Builds the column list in the order of Vocabulario::Caracteristicas, so result column i is
    // characteristic i.
    QStringList colunas;
    for (const auto &c : Vocabulario::Caracteristicas)
        colunas << QString::fromLatin1(c.coluna);
    QSqlQuery q = m_banco.executar(
        QStringLiteral("select ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" from ITEM_INF") +
            CondicaoProjeto,
        {a, p});
    // When the project has no ITEM_INF row, itens and totalItens stay empty and the screen keeps
    // its placeholders.
    if (!q.next())
        return;
    int total = 0;
    // Reads the first 14 columns into the 14 entries of itens, adding them as it goes: fourteen
    // ratings of 3 give a total of 42.
    for (int i = 0; i < 14; ++i) {
        r.itens[i] = q.value(i).toInt();
        total += *r.itens[i];
    }
    r.totalItens = total;
}

void Contagem::ExigirDesenvolvimento(const QString &categoria)
{
    if (categoria != Vocabulario::Desenvolvimento)
        throw Recusa(QStringLiteral("O projeto corrente não é de DESENVOLVIMENTO!"));
}

ResultadoContagem Contagem::DoProjeto(const QString &a, const QString &p, const QString &categoria, Pedido pedido)
{
    // The estimated and indicative counts are refused for any category other than development,
    // before any totals are recomputed.
    if (pedido != Pedido::Detalhada) {
        ExigirDesenvolvimento(categoria);
        return pedido == Pedido::Estimada ? Estimada(a, p) : Indicativa(a, p);
    }
    // The detailed count follows the category. An unknown category is refused rather than counted.
    if (categoria == Vocabulario::Desenvolvimento)
        return DetalhadaD(a, p);
    if (categoria == Vocabulario::Melhoria)
        return DetalhadaM(a, p);
    throw Recusa(QStringLiteral("Categoria de projeto desconhecida: \"%1\".").arg(categoria));
}

ResultadoContagem Contagem::DetalhadaD(const QString &a, const QString &p)
{
    ResultadoContagem r;
    r.tipo = ResultadoContagem::Tipo::DetalhadaD;
    double ajustados = 0;
    // The totals are recomputed before they are read, so the figures follow the project's current
    // functions.
    PontosProjeto(m_banco).RecalcularPontosD(a, p);
    const auto v = linhaTotais(m_banco,
                               QStringLiteral("PONTOS_ALI, PONTOS_AIE, PONTOS_EE, PONTOS_SE, PONTOS_CE, "
                                              "PONTOS_EEC, FATOR_AJUSTE"),
                               QStringLiteral("PONTOS_D"), a, p);
    auto campo = [&](int i) { return v[size_t(i)]; };
    r.pontosALI = campo(0);
    r.pontosAIE = campo(1);
    r.pontosEE = campo(2);
    r.pontosSE = campo(3);
    r.pontosCE = campo(4);
    r.pontosEEC = campo(5);
    lerItens(r, a, p);
    // Sums the six kinds in long double before converting back. For example, 100 unadjusted points
    // with a factor of 1.07 give 107 adjusted.
    const long double u = static_cast<long double>(*r.pontosALI) + *r.pontosAIE + *r.pontosEE + *r.pontosSE +
                          *r.pontosCE + *r.pontosEEC;
    r.naoAjustados = static_cast<double>(u);
    r.fatorAjuste = campo(6);
    ajustados = static_cast<double>(u * static_cast<long double>(*r.fatorAjuste));
    r.ajustados = ajustados;
    r.tamanho = ClasseTamanho(ajustados);
    // Set when any enhancement of the application is finalized, whichever project is counted.
    r.baseAposMelhorias = melhoriasFinalizadas(a);
    return r;
}

ResultadoContagem Contagem::DetalhadaM(const QString &a, const QString &p)
{
    ResultadoContagem r;
    r.tipo = ResultadoContagem::Tipo::DetalhadaM;
    double ajustados = 0;
    PontosProjeto(m_banco).RecalcularPontosM(a, p);
    const auto v = linhaTotais(m_banco,
                               QStringLiteral("PONTOS_INC_M, PONTOS_ALT_M, PONTOS_CON_M, PONTOS_EXC_M, "
                                              "FATOR_AJUSTE_D, FATOR_AJUSTE_M"),
                               QStringLiteral("PONTOS_M"), a, p);
    auto campo = [&](int i) { return v[size_t(i)]; };
    r.pontosInc = campo(0);
    r.pontosAlt = campo(1);
    r.pontosCon = campo(2);
    r.pontosExc = campo(3);
    r.fatorAjusteD = campo(4);
    r.fatorAjusteM = campo(5);
    // Inclusions, alterations and conversions take the factor rated in the enhancement; deletions
    // take the development factor. For example, Inc 20, Alt 10, Con 0, Exc 5, M 1.1 and D 1.0 give
    // 30 × 1.1 + 5 × 1.0 = 38. This count leaves naoAjustados and baseAposMelhorias unset.
    const long double e =
        (static_cast<long double>(*r.pontosInc) + *r.pontosAlt + *r.pontosCon) * *r.fatorAjusteM +
        static_cast<long double>(*r.pontosExc) * *r.fatorAjusteD;
    ajustados = static_cast<double>(e);
    r.ajustados = ajustados;
    lerItens(r, a, p);
    r.tamanho = ClasseTamanho(ajustados);
    return r;
}

double Contagem::contarFuncoes(const QString &tabela, const QString &a, const QString &p, const QString &funcao)
{
    // Counts the project's rows of one kind in the given table; the number becomes a double for
    // the weighting below.
    return m_banco
        .valor(QStringLiteral("select COUNT(FUNCAO) from ") + tabela + CondicaoProjeto +
                   QStringLiteral(" and FUNCAO = ?"),
               {a, p, funcao})
        .toDouble();
}

double Contagem::fatorDesenvolvimento(const QString &a, const QString &p)
{
    return m_banco.valor(QStringLiteral("select FATOR_AJUSTE from PONTOS_D") + CondicaoProjeto, {a, p}).toDouble();
}

bool Contagem::melhoriasFinalizadas(const QString &a)
{
    return m_banco.existeLinha(QStringLiteral("select CO_PROJETO from PROJETO where CO_APLICATIVO = ? and "
                                              "CATEGORIA = ? and SITUACAO = ?"),
                               {a, Vocabulario::Melhoria, Vocabulario::Finalizado});
}

ResultadoContagem Contagem::Estimada(const QString &a, const QString &p)
{
    ResultadoContagem r;
    r.tipo = ResultadoContagem::Tipo::Estimada;
    double ajustados = 0;
    const QString td = QStringLiteral("FUN_TD_D"), tt = QStringLiteral("FUN_TT_D");
    // Only the factor is read from the recomputed totals row; the points come from the function
    // counts below.
    PontosProjeto(m_banco).RecalcularPontosD(a, p);
    // Each function weighs a fixed amount whatever its complexity, so three ALI give 21 points.
    r.pontosALI = contarFuncoes(td, a, p, Vocabulario::ALI) * 7;
    r.pontosAIE = contarFuncoes(td, a, p, Vocabulario::AIE) * 5;
    r.pontosEE = contarFuncoes(tt, a, p, Vocabulario::EE) * 4;
    r.pontosSE = contarFuncoes(tt, a, p, Vocabulario::SE) * 5;
    r.pontosCE = contarFuncoes(tt, a, p, Vocabulario::CE) * 4;
    r.pontosEEC = contarFuncoes(tt, a, p, Vocabulario::EEC) * 4;
    r.fatorAjuste = fatorDesenvolvimento(a, p);
    // The unadjusted sum and the adjusted figure are both rounded to two places with Arredondar,
    // unlike the detailed count.
    const double u = Arredondar(*r.pontosALI + *r.pontosAIE + *r.pontosEE + *r.pontosSE + *r.pontosCE +
                                    *r.pontosEEC,
                                2);
    r.naoAjustados = u;
    ajustados = Arredondar(u * *r.fatorAjuste, 2);
    r.ajustados = ajustados;
    lerItens(r, a, p);
    r.tamanho = ClasseTamanho(ajustados);
    r.baseAposMelhorias = melhoriasFinalizadas(a);
    return r;
}

ResultadoContagem Contagem::Indicativa(const QString &a, const QString &p)
{
    ResultadoContagem r;
    r.tipo = ResultadoContagem::Tipo::Indicativa;
    double ajustados = 0;
    const QString td = QStringLiteral("FUN_TD_D");
    PontosProjeto pontos(m_banco);
    // Only the two data kinds are recomputed and counted. For example, 2 ALI and 1 AIE give 2 × 35
    // + 1 × 15 = 85 unadjusted points, and a factor of 1.0 keeps 85.
    pontos.RecalcularPontosTipo(a, p, Vocabulario::ALI);
    pontos.RecalcularPontosTipo(a, p, Vocabulario::AIE);
    r.pontosALI = contarFuncoes(td, a, p, Vocabulario::ALI) * 35;
    r.pontosAIE = contarFuncoes(td, a, p, Vocabulario::AIE) * 15;
    r.fatorAjuste = fatorDesenvolvimento(a, p);
    const double u = Arredondar(*r.pontosALI + *r.pontosAIE, 2);
    r.naoAjustados = u;
    ajustados = Arredondar(u * *r.fatorAjuste, 2);
    r.ajustados = ajustados;
    lerItens(r, a, p);
    r.tamanho = ClasseTamanho(ajustados);
    r.baseAposMelhorias = melhoriasFinalizadas(a);
    return r;
}
