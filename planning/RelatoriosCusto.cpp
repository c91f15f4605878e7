/*
 * Builds the page definitions of three cost reports: the simulated cost, the estimated cost with
 * its team table, and the detailing of a project's cost items with their totals. Each report
 * starts from base(), which sets title, paper and title band. The two estimate reports then stack
 * caption and value pairs under that band through figuras(), both starting with the parameters
 * from parametros(). The table reports add a bold italic column header with a rule below it and
 * one detail band per row. The detailing report also fills the summary band with the totals.
 */
#include "planning/RelatoriosCusto.h"

#include "core/FormatoNumero.h"

namespace F = FontesRelatorio;

namespace
{

// The paper defaults to A4 (210 × 297). The title band is built across the usable width, and its
// height grows by 1.5 to leave a gap under the project lines.
DefinicaoRelatorio base(const QString &titulo, const QString &aplicativo, const QString &projeto,
                        const QString &categoria, const QString &nomeAplicativo, const QString &tituloProjeto,
                        const QSizeF &papel = QSizeF(210, 297))
{
    DefinicaoRelatorio d;
    d.titulo = titulo;
    d.papel = papel;
    d.tituloBanda = DefinicaoRelatorio::bandaTitulo(d.larguraUtil(), aplicativo, projeto, categoria,
                                                    nomeAplicativo, tituloProjeto);
    d.tituloBanda.altura += 1.5;
    return d;
}

// Caption and value label pairs, with headings, below the project lines.
struct Figura {
    QString legenda;
    QString nome; // empty: a heading
    QString valor;
};

// Rows go down from 2 below the band's current height, 5 apart. A heading gets 2 more above it and
// sits at x 0. A pair puts its caption at x 5 and its named value at x 52. For example, a band of
// height 10 with a heading and one pair gives the heading at 14, the pair at 19, and a final
// height of 26.
void figuras(Banda &b, const QList<Figura> &lista)
{
    double y = b.altura + 2;
    for (const Figura &f : lista) {
        if (f.nome.isEmpty()) {
            y += 2;
            b.texto(QRectF(0, y, 100, 0), f.legenda, F::negritoItalico());
        } else {
            b.texto(QRectF(5, y, 45, 0), f.legenda, F::negrito());
            b.texto(QRectF(52, y, 60, 0), f.valor, F::normal(), Qt::AlignLeft, f.nome);
        }
        y += 5;
    }
    b.altura = y + 2;
}

// The opening block shared by the simulated and the estimated report. The points text is trimmed,
// and the day count is the only number converted here.
QList<Figura> parametros(const TextosEstimativa &t)
{
    return {{QStringLiteral("Pontos de Função"), QStringLiteral("lblTotalPontos"), t.pontos.trimmed()},
            {QStringLiteral("Parâmetros para Estimativa"), {}, {}},
            {QStringLiteral("Ambiente"), QStringLiteral("lblAmbiente"), t.ambiente},
            {QStringLiteral("Esforço (h/pf)"), QStringLiteral("lblEsforco"), t.esforco},
            {QStringLiteral("Produtividade (pf/h)"), QStringLiteral("lblProdutividade"), t.produtividade},
            {QStringLiteral("Qtd. Dias no Mês"), QStringLiteral("lblQtdDiasMes"), QString::number(t.dias)}};
}

} // namespace

// Only figures in the title band; this report has no column header and no detail rows.
DefinicaoRelatorio RelatoriosCusto::custoSimulado(const TextosEstimativa &t)
{
    DefinicaoRelatorio d = base(TituloSimulado, t.aplicativo, t.projeto, t.categoria, t.nomeAplicativo, t.tituloProjeto);
    d.nomeArquivo = QStringLiteral("CustoSimulado.pdf");
    figuras(
        d.tituloBanda,
        parametros(t) +
            QList<Figura>{
                {QStringLiteral("Simulação"), {}, {}},
                {QStringLiteral("Tempo (meses)"), QStringLiteral("lblTempoMeses"), t.tempoMeses},
                {QStringLiteral("Qtd. Recursos"), QStringLiteral("lblQtdRecursos"), t.qtdRecursos},
                {QStringLiteral("Carga Horária/Dia"), QStringLiteral("lblCargaHorariaDia"), t.cargaHoraria},
                {QStringLiteral("Custo/Hora (R$)"), QStringLiteral("lblCustoHora"), t.custoHora},
                {QStringLiteral("Custo Simulado"), QStringLiteral("lblCustoSimulado"), t.custoSimulado},
            });
    return d;
}

// The estimate's figures, followed by a table with one row per team line of the estimate texts.
DefinicaoRelatorio RelatoriosCusto::custoEstimado(const TextosEstimativa &t)
{
    DefinicaoRelatorio d = base(TituloEstimado, t.aplicativo, t.projeto, t.categoria, t.nomeAplicativo, t.tituloProjeto);
    d.nomeArquivo = QStringLiteral("CustoEstimado.pdf");
    figuras(d.tituloBanda,
            parametros(t) +
                QList<Figura>{
                    {QStringLiteral("Estimativa"), {}, {}},
                    {QStringLiteral("Tempo (meses)"), QStringLiteral("lblTempoMeses"), t.tempoEstimado},
                    {QStringLiteral("Custo"), QStringLiteral("lblCustoEstimado"), t.custoEstimado},
                });
    struct Coluna {
        QString titulo;
        double x, largura;
        Qt::Alignment alinhamento;
    };
    const QList<Coluna> colunas{{QStringLiteral("Cód.Recurso"), 0, 22, Qt::AlignRight},
                                {QStringLiteral("Qtd.Recursos"), 25, 22, Qt::AlignRight},
                                {QStringLiteral("Recurso"), 52, 60, Qt::AlignLeft},
                                {QStringLiteral("Carga Horária/Dia"), 114, 28, Qt::AlignRight},
                                {QStringLiteral("Custo/Hora"), 146, 30, Qt::AlignRight}};
    for (const Coluna &c : colunas)
        d.cabecalhoColunas.texto(QRectF(c.x, 0.5, c.largura, 0), c.titulo, F::negritoItalico(),
                                 c.alinhamento);
    // The rule goes 0.8 below the header's height at this point and is 0.2 thick. The extra 1.2 of
    // height keeps the first detail band clear of it.
    d.cabecalhoColunas.linha(d.cabecalhoColunas.altura + 0.8, 0, d.larguraUtil(), 0.2);
    d.cabecalhoColunas.altura += 1.2;
    const QStringList nomes{QStringLiteral("qrDBCodRecurso"), QStringLiteral("qrDBQtdRecurso"),
                            QStringLiteral("qrDBDescRecurso"), QStringLiteral("qrDBCargaHoraria"),
                            QStringLiteral("qrDBCustoHora")};
    // valores, colunas and nomes are matched by index, so the three lists must keep the same
    // five-column order. Only the hourly cost is formatted with 2 decimals.
    for (const LinhaEquipe &l : t.equipe) {
        const QStringList valores{QString::number(l.coRecurso), QString::number(l.qtRecurso), l.descRecurso,
                                  QString::number(l.cargaHoraria), FormatoNumero::numero(l.custoHora, 2)};
        Banda b;
        for (int i = 0; i < colunas.size(); ++i)
            b.texto(QRectF(colunas.at(i).x, 0.4, colunas.at(i).largura, 0), valores.at(i), F::normal(),
                    colunas.at(i).alinhamento, nomes.at(i));
        b.altura += 0.4;
        d.detalhes << std::move(b);
    }
    return d;
}

DefinicaoRelatorio RelatoriosCusto::detalhamentoCustos(const QString &aplicativo, const QString &projeto,
                                                       const QString &categoria,
                                                       const QList<ItemCusto> &itens,
                                                       const QString &nomeAplicativo,
                                                       const QString &tituloProjeto)
{
    DefinicaoRelatorio d = base(TituloDetalhamento, aplicativo, projeto, categoria, nomeAplicativo, tituloProjeto,
                                QSizeF(215.9, 279.4)); // Letter
    // The header of the base report the other cost reports do not share.
    d.tituloAplicativo = QStringLiteral("ZOR - Análise de Pontos de Função");
    d.nomeArquivo = QStringLiteral("DetalhamentoCustos.pdf");
    // The last column is placed at w − 30 with width 30, so its right edge meets the usable width
    // whatever the paper.
    const double w = d.larguraUtil();
    struct Coluna {
        QString titulo;
        double x, largura;
        Qt::Alignment alinhamento;
    };
    const QList<Coluna> colunas{{QStringLiteral("Fase"), 0, 38, Qt::AlignLeft},
                                {QStringLiteral("Item"), 40, 12, Qt::AlignRight},
                                {QStringLiteral("Descrição Custo"), 56, 66, Qt::AlignLeft},
                                {QStringLiteral("Valor Previsto"), 124, 30, Qt::AlignRight},
                                {QStringLiteral("Valor Efetivo"), w - 30, 30, Qt::AlignRight}};
    for (const Coluna &c : colunas)
        d.cabecalhoColunas.texto(QRectF(c.x, 0.5, c.largura, 0), c.titulo, F::negritoItalico(),
                                 c.alinhamento);
    d.cabecalhoColunas.linha(d.cabecalhoColunas.altura + 0.8, 0, w, 0.2);
    d.cabecalhoColunas.altura += 1.2;
    // Sums in cents: the totals are exactly the sum of the printed amounts.
    qint64 previsto = 0, efetivo = 0;
    for (const ItemCusto &i : itens) {
        // Each amount is rounded to cents before adding. For example, 0.1 and 0.2 add up to 10 +
        // 20 = 30 cents, which prints as 0,30 with no binary drift.
        previsto += std::llround(i.valor * 100);
        efetivo += std::llround(i.valorEfetivo * 100);
        const QStringList valores{i.descricaoFase, QString::number(i.item), i.descricao,
                                  FormatoNumero::numero(i.valor, 2),
                                  FormatoNumero::numero(i.valorEfetivo, 2)};
        const QStringList nomes{QStringLiteral("DESCRICAO"), QStringLiteral("ITEM"),
                                QStringLiteral("DESCRICAO_1"), QStringLiteral("VALOR"),
                                QStringLiteral("VALOR_EFETIVO")};
        Banda b;
        for (int c = 0; c < colunas.size(); ++c) {
            // Only the cost description (column 2) wraps inside its 66-wide box. It is drawn
            // without an alignment argument, while the other columns stay on one line with their
            // own alignment.
            if (c == 2)
                b.textoQuebrado(QRectF(colunas.at(c).x, 0.4, colunas.at(c).largura, 0), valores.at(c),
                                F::normal(), nomes.at(c));
            else
                b.texto(QRectF(colunas.at(c).x, 0.4, colunas.at(c).largura, 0), valores.at(c), F::normal(),
                        colunas.at(c).alinhamento, nomes.at(c));
        }
        b.altura += 0.4;
        d.detalhes << std::move(b);
    }
    // Rule, then the TOTAIS label under the phase column. The totals sit under the planned column
    // (x 124) and the effective column (w − 30), divided back from cents. A closing rule goes 1
    // below the current height, and 1.5 more height ends the band.
    Banda &r = d.resumo;
    r.linha(0.6, 0, w, 0.2);
    r.texto(QRectF(0, 1.5, 38, 0), QStringLiteral("TOTAIS"), F::negrito());
    r.texto(QRectF(124, 1.5, 30, 0), FormatoNumero::numero(previsto / 100.0, 2), F::negrito(), Qt::AlignRight,
            QStringLiteral("qrTotalPrevisto"));
    r.texto(QRectF(w - 30, 1.5, 30, 0), FormatoNumero::numero(efetivo / 100.0, 2), F::negrito(),
            Qt::AlignRight, QStringLiteral("qrTotalEfetivo"));
    r.linha(r.altura + 1, 0, w, 0.2);
    r.altura += 1.5;
    return d;
}
