#pragma once

#include "reports/PaginaRelatorio.h"

#include <QFont>
#include <QMarginsF>

#include <functional>

// A band: a strip of the page as wide as the printable area, with its
// elements placed relative to the band's top-left corner (millimetres).
class Banda
{
public:
    double altura = 0;
    QList<ElementoPagina> elementos;

    bool vazia() const { return elementos.isEmpty() && altura <= 0; }

    // A one-line text in a box; the band grows to hold it.
    ElementoPagina &texto(const QRectF &caixa, const QString &texto, const FonteRelatorio &fonte = {},
                          Qt::Alignment alinhamento = Qt::AlignLeft, const QString &nome = {});
    // A text broken into as many lines as the box's width needs (words kept
    // whole where they fit); the band grows to hold every line.
    ElementoPagina &textoQuebrado(const QRectF &caixa, const QString &texto, const FonteRelatorio &fonte = {},
                                  const QString &nome = {});
    // A text already broken into lines by MedidaTexto::quebrar() and joined
    // by '\n': placed as textoQuebrado() places it, without measuring again.
    ElementoPagina &textoEmLinhas(const QRectF &caixa, const QString &linhas, const FonteRelatorio &fonte = {},
                                  const QString &nome = {});
    // A horizontal rule from x1 to x2 at height y.
    void linha(double y, double x1, double x2, double espessura);
    void imagem(const QRectF &caixa, const QImage &imagem);
};

// Text measures shared by the layout and the rendering: the report font at
// a fixed high resolution, so every device draws the same line breaks.
namespace MedidaTexto
{
QString familia(); // "DejaVu Sans"
// The font at 1200 units per inch (pixel size), for measuring and drawing.
QFont fonte(const FonteRelatorio &fonte);
// Height of one line of the font, in millimetres.
double alturaLinha(const FonteRelatorio &fonte);
double largura(const QString &texto, const FonteRelatorio &fonte);
// Distance from the top of a line to its baseline, in millimetres.
double ascendente(const FonteRelatorio &fonte);
QStringList quebrar(const QString &texto, const FonteRelatorio &fonte, double larguraMm);
} // namespace MedidaTexto

// A band report: paper and margins, the standard page header (logo, title,
// page number "Página X de Y", date and time of printing), a title band on
// the first page, a column header on every page, one detail band per row and
// a summary after the last row. montar() lays it out into pages: a detail
// band that does not fit goes whole to the next page (never split, never
// repeated); the summary moves to a new page when it does not fit; the page
// count is known before anything is drawn. A band taller than a page is
// placed alone on a page and cut at its bottom. A long report gives its
// detail bands on demand (gerarDetalhe) and is laid out a page at a time
// (paginar), so that no more than one page is held while it is drawn.
class DefinicaoRelatorio
{
public:
    QString titulo;
    // When set, a first header line above the title ("ZOR - Análise de
    // Pontos de Função", lbTituloAplicativo); the title then follows in bold italic.
    QString tituloAplicativo;
    QString nomeArquivo;
    QSizeF papel{210, 297};            // A4 portrait
    QMarginsF margens{20, 10, 10, 10}; // left, top, right, bottom
    Banda tituloBanda;                 // first page only
    Banda cabecalhoColunas;            // every page
    QList<Banda> detalhes;
    // Detail bands made when asked for, after those of `detalhes`: the band
    // of index 0 to quantidadeGerada - 1. It may be asked for more than once
    // and must give the same band every time.
    qsizetype quantidadeGerada = 0;
    std::function<Banda(qsizetype)> gerarDetalhe;
    Banda resumo;
    Banda rodape; // every page, at the bottom

    double larguraUtil() const { return papel.width() - margens.left() - margens.right(); }
    double alturaUtil() const { return papel.height() - margens.top() - margens.bottom(); }

    // The standard page header band for this report's title (its page number
    // and date are filled per page by montar()).
    Banda cabecalhoPagina() const;
    // The standard title band: "Aplicativo:", "Projeto:", "Categoria:" with
    // the given values in lblAplicativo, lblProjeto, lblCategoria; the
    // application's name (lblNomeAplicativo) and the project's title
    // (lblTituloProjeto) beside their codes when given.
    static Banda bandaTitulo(double largura, const QString &aplicativo, const QString &projeto,
                             const QString &categoria, const QString &nomeAplicativo = {},
                             const QString &tituloProjeto = {});

    // Every page at once (what the preview and tests read).
    DocumentoRelatorio montar(const QDateTime &impressao = QDateTime::currentDateTime()) const;
    // The pages one at a time, in order, each finished (page number of the
    // total, date): `entregar` gets the page, its 0-based index and the page
    // count, and returns false to stop (paginar() then returns false).
    bool paginar(const std::function<bool(PaginaRelatorio &pagina, int indice, int total)> &entregar,
                 const QDateTime &impressao = QDateTime::currentDateTime()) const;
};

// Fonts of the reports.
namespace FontesRelatorio
{
inline FonteRelatorio normal()
{
    return {8.5, false, false};
}
inline FonteRelatorio negrito()
{
    return {8.5, true, false};
}
inline FonteRelatorio negritoItalico()
{
    return {8.5, true, true};
}
inline FonteRelatorio titulo()
{
    return {10, true, false};
}
} // namespace FontesRelatorio
