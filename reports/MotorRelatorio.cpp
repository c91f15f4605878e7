/*
 * Lays out band reports into pages measured in millimetres. Text is measured with cached font
 * metrics at 1200 units per inch and converted to millimetres, so the layout's line breaks and the
 * drawing agree. Banda's methods append elements and grow the band's height to their bottom.
 * paginar() walks the bands twice, once to count pages and once to place them; it fills the page
 * number and date into the header's named boxes and hands each finished page to a callback.
 * montar() collects every page.
 */
#include "reports/MotorRelatorio.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <memory>
#include <vector>

namespace
{

// Units of measure: 1200 per inch.
constexpr double UnidadesPorMm = 1200.0 / 25.4;

const QFontMetricsF &metricas(const FonteRelatorio &f)
{
    // Few fonts per report: a short list beats hashing a key on every call.
    struct Entrada {
        FonteRelatorio fonte;
        // Held by pointer so that a reference returned to a caller stays valid when a later
        // push_back reallocates the vector.
        std::unique_ptr<QFontMetricsF> metricas;
    };
    static std::vector<Entrada> cache;
    for (const Entrada &e : cache)
        if (e.fonte == f)
            return *e.metricas;
    cache.push_back({f, std::make_unique<QFontMetricsF>(MedidaTexto::fonte(f))});
    return *cache.back().metricas;
}

QImage logotipo()
{
    // Drawn once into a static 96 by 96 image and returned as is on later calls; the page header
    // places it in a 10 mm box.
    static QImage imagem;
    if (imagem.isNull()) {
        imagem = QImage(96, 96, QImage::Format_ARGB32_Premultiplied);
        imagem.fill(Qt::transparent);
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(40, 70, 140));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(2, 2, 92, 92), 16, 16);
        p.setPen(QPen(Qt::white, 10));
        p.drawLine(QPointF(24, 26), QPointF(72, 26));
        p.drawLine(QPointF(72, 26), QPointF(24, 70));
        p.drawLine(QPointF(24, 70), QPointF(72, 70));
    }
    return imagem;
}

} // namespace

namespace MedidaTexto
{

QString familia()
{
    return QStringLiteral("DejaVu Sans");
}

QFont fonte(const FonteRelatorio &f)
{
    QFont fonte(familia());
    // Points are 1/72 inch, so 8.5 pt becomes qRound(8.5 * 1200 / 72) = 142 units.
    fonte.setPixelSize(qRound(f.pontos * 1200.0 / 72.0));
    fonte.setBold(f.negrito);
    fonte.setItalic(f.italico);
    fonte.setHintingPreference(QFont::PreferNoHinting);
    fonte.setKerning(false);
    // A letter spacing turns ligatures off: "fl" stays two letters, so the
    // PDF's text is found by a search for "Influência".
    fonte.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    return fonte;
}

double alturaLinha(const FonteRelatorio &fonte)
{
    // Metrics come in units of 1/1200 inch; dividing by about 47.24 units per millimetre gives
    // millimetres.
    return metricas(fonte).lineSpacing() / UnidadesPorMm;
}

double ascendente(const FonteRelatorio &fonte)
{
    return metricas(fonte).ascent() / UnidadesPorMm;
}

double largura(const QString &texto, const FonteRelatorio &fonte)
{
    return metricas(fonte).horizontalAdvance(texto) / UnidadesPorMm;
}

QStringList quebrar(const QString &texto, const FonteRelatorio &fonte, double larguraMm)
{
    const QFontMetricsF &m = metricas(fonte);
    const double limite = larguraMm * UnidadesPorMm;
    QStringList linhas;
    for (const QString &paragrafo : texto.split(QLatin1Char('\n'))) {
        // Each '\n'-separated paragraph that fits is kept untouched, spaces included; only a
        // paragraph too wide is rebuilt word by word, which drops runs of spaces.
        if (m.horizontalAdvance(paragrafo) <= limite) {
            linhas << paragrafo;
            continue;
        }
        QString atual;
        for (const QString &palavra : paragrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString tentativa = atual.isEmpty() ? palavra : atual + QLatin1Char(' ') + palavra;
            // Greedy fill: a word joins the current line while the line stays within the limit.
            if (m.horizontalAdvance(tentativa) <= limite) {
                atual = tentativa;
                continue;
            }
            if (!atual.isEmpty())
                linhas << atual;
            // A word wider than the box is cut into pieces that fit.
            atual = palavra;
            // n walks down from one short of the piece until its left part fits, but never below
            // one character, so each pass shortens atual and the loop ends. A 30-letter word with
            // room for 12 gives lines of 12 and 12, and the last 6 letters stay in atual for the
            // next words.
            while (m.horizontalAdvance(atual) > limite && atual.size() > 1) {
                int n = atual.size() - 1;
                while (n > 1 && m.horizontalAdvance(atual.left(n)) > limite)
                    --n;
                linhas << atual.left(n);
                atual = atual.mid(n);
            }
        }
        linhas << atual;
    }
    return linhas;
}

} // namespace MedidaTexto

const ElementoPagina *PaginaRelatorio::elemento(const QString &nome) const
{
    // The pointer points into elementos and is valid only while the page's list is left unchanged.
    for (const ElementoPagina &e : elementos)
        if (e.nome == nome)
            return &e;
    return nullptr;
}

QStringList PaginaRelatorio::textos() const
{
    QList<const ElementoPagina *> lista;
    for (const ElementoPagina &e : elementos)
        if (e.tipo == ElementoPagina::Tipo::Texto)
            lista << &e;
    std::stable_sort(lista.begin(), lista.end(), [](const ElementoPagina *a, const ElementoPagina *b) {
        // Tops within 0.5 mm count as one row, ordered by their left edge; stable_sort keeps list
        // order for texts at the same place.
        if (qAbs(a->retangulo.top() - b->retangulo.top()) > 0.5)
            return a->retangulo.top() < b->retangulo.top();
        return a->retangulo.left() < b->retangulo.left();
    });
    QStringList r;
    for (const ElementoPagina *e : lista)
        r << e->texto;
    return r;
}

ElementoPagina &Banda::texto(const QRectF &caixa, const QString &texto, const FonteRelatorio &fonte,
                             Qt::Alignment alinhamento, const QString &nome)
{
    ElementoPagina e;
    e.retangulo = caixa;
    // A box of zero or negative height takes one line of the font.
    if (e.retangulo.height() <= 0)
        e.retangulo.setHeight(MedidaTexto::alturaLinha(fonte));
    e.texto = texto;
    e.fonte = fonte;
    e.alinhamento = alinhamento | Qt::AlignTop;
    e.nome = nome;
    altura = std::max(altura, e.retangulo.bottom());
    elementos << e;
    // The reference is to the element stored in the band and is valid until the band's list is
    // next changed; callers read its box to place what follows.
    return elementos.last();
}

ElementoPagina &Banda::textoQuebrado(const QRectF &caixa, const QString &texto, const FonteRelatorio &fonte,
                                     const QString &nome)
{
    return textoEmLinhas(caixa, MedidaTexto::quebrar(texto, fonte, caixa.width()).join(QLatin1Char('\n')), fonte,
                         nome);
}

ElementoPagina &Banda::textoEmLinhas(const QRectF &caixa, const QString &linhas, const FonteRelatorio &fonte,
                                     const QString &nome)
{
    QRectF r = caixa;
    // The height is the larger of the box's own and the line count times one line: three lines of
    // a font whose line is 4 mm need 12 mm.
    r.setHeight(std::max(caixa.height(), (linhas.count(QLatin1Char('\n')) + 1) * MedidaTexto::alturaLinha(fonte)));
    return this->texto(r, linhas, fonte, Qt::AlignLeft, nome);
}

void Banda::linha(double y, double x1, double x2, double espessura)
{
    ElementoPagina e;
    e.tipo = ElementoPagina::Tipo::Linha;
    e.retangulo = QRectF(QPointF(x1, y), QPointF(x2, y));
    e.espessura = espessura;
    altura = std::max(altura, y + espessura / 2);
    elementos << e;
}

void Banda::imagem(const QRectF &caixa, const QImage &img)
{
    ElementoPagina e;
    e.tipo = ElementoPagina::Tipo::Imagem;
    e.retangulo = caixa;
    e.imagem = img;
    altura = std::max(altura, caixa.bottom());
    elementos << e;
}

Banda DefinicaoRelatorio::cabecalhoPagina() const
{
    const double w = larguraUtil();
    Banda b;
    b.imagem(QRectF(0, 0, 10, 10), logotipo());
    // A title longer than its box takes a second line; the band grows.
    double topoTitulo = 1.5;
    FonteRelatorio fonteTitulo = FontesRelatorio::titulo();
    if (!tituloAplicativo.isEmpty()) {
        const ElementoPagina &a =
            b.texto(QRectF(12, 0.5, w - 12 - 36, 0), tituloAplicativo, FontesRelatorio::titulo(), Qt::AlignLeft,
                    QStringLiteral("lbTituloAplicativo"));
        // With an application title above, the title starts 0.5 mm under it and in italic.
        topoTitulo = a.retangulo.bottom() + 0.5;
        fonteTitulo.italico = true;
    }
    // The title starts at x = 12 mm, clear of the 10 mm logo, and leaves 36 mm at the right for
    // the page number and date boxes.
    const ElementoPagina &t = b.textoQuebrado(QRectF(12, topoTitulo, w - 12 - 36, 0), titulo, fonteTitulo,
                                              QStringLiteral("lblTitulo"));
    const double baseTitulo = t.retangulo.bottom();
    // Empty on purpose: paginar() fills QRSysData3 with the page number and QRSysData4 with the
    // date, matching by these names.
    b.texto(QRectF(w - 34, 0, 34, 0), QString(), FontesRelatorio::normal(), Qt::AlignRight,
            QStringLiteral("QRSysData3"));
    b.texto(QRectF(w - 34, 4.5, 34, 0), QString(), FontesRelatorio::normal(), Qt::AlignRight,
            QStringLiteral("QRSysData4"));
    // The rule sits at least 11.5 mm down, or 1 mm under a title that runs lower.
    const double linha = std::max(11.5, baseTitulo + 1);
    b.linha(linha, 0, w, 0.6);
    b.altura = linha + 1.5;
    return b;
}

Banda DefinicaoRelatorio::bandaTitulo(double largura, const QString &aplicativo, const QString &projeto,
                                      const QString &categoria, const QString &nomeAplicativo,
                                      const QString &tituloProjeto)
{
    Banda b;
    const struct {
        const char *legenda;
        const char *nome;
        QString valor;
        const char *nomeExtenso;
        QString extenso;
    } linhas[] = {{"Aplicativo:", "lblAplicativo", aplicativo, "lblNomeAplicativo", nomeAplicativo},
                  {"Projeto:", "lblProjeto", projeto, "lblTituloProjeto", tituloProjeto},
                  {"Categoria:", "lblCategoria", categoria, nullptr, {}}};
    // The name follows the longest code, after a dash.
    double larguraCodigo = 0;
    // Only rows with a name beside them (Aplicativo and Projeto) set the code column's width, so
    // both names start at the same x.
    for (const auto &l : linhas)
        if (l.nomeExtenso)
            larguraCodigo = std::max(larguraCodigo, MedidaTexto::largura(l.valor, FontesRelatorio::normal()));
    double y = 0;
    for (const auto &l : linhas) {
        b.texto(QRectF(0, y, 22, 0), QString::fromUtf8(l.legenda), FontesRelatorio::negrito());
        const double larguraValor = l.extenso.isEmpty() ? largura - 23 : larguraCodigo + 1;
        b.texto(QRectF(23, y, larguraValor, 0), l.valor, FontesRelatorio::normal(), Qt::AlignLeft,
                QString::fromLatin1(l.nome));
        if (!l.extenso.isEmpty()) {
            const double x = 23 + larguraCodigo + 2;
            b.texto(QRectF(x, y, largura - x, 0), QStringLiteral("- ") + l.extenso, FontesRelatorio::normal(),
                    Qt::AlignLeft, QString::fromLatin1(l.nomeExtenso));
        }
        y += 4.5;
    }
    // After three rows y is 13.5, so the rule goes at 14.5 and the band ends at 16.
    b.linha(y + 1, 0, largura, 0.4);
    b.altura = y + 2.5;
    return b;
}

DocumentoRelatorio DefinicaoRelatorio::montar(const QDateTime &impressao) const
{
    DocumentoRelatorio doc;
    doc.titulo = titulo;
    doc.nomeArquivo = nomeArquivo;
    doc.papel = papel;
    paginar(
        [&](PaginaRelatorio &pagina, int, int) {
            doc.paginas << std::move(pagina);
            return true;
        },
        impressao);
    return doc;
}

bool DefinicaoRelatorio::paginar(const std::function<bool(PaginaRelatorio &, int, int)> &entregar,
                                 const QDateTime &impressao) const
{
    const Banda cabecalho = cabecalhoPagina();
    const double topo = margens.top();
    // Detail bands must end above this line, because the footer's height is reserved on every
    // page.
    const double fundo = papel.height() - margens.bottom() - rodape.altura;
    const QString data = impressao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const qsizetype fixos = detalhes.size();
    const qsizetype quantidade = fixos + (gerarDetalhe ? quantidadeGerada : 0);

    // The same walk twice: first only to count the pages (heights, nothing
    // placed), then placing and handing over each page as it is finished.
    int total = 0;
    // In the first walk colocando is false: heights advance y and pages are counted, but nothing
    // is stored. total is set at the end so that the second walk can print "Página X de Y".
    const auto percorrer = [&](bool colocando) {
        PaginaRelatorio pg;
        int paginas = 0;
        double y = 0;
        bool seguir = true;
        auto colocar = [&](const Banda &b) {
            if (colocando)
                for (ElementoPagina e : b.elementos) {
                    e.retangulo.translate(margens.left(), y);
                    if (e.nome == QLatin1String("QRSysData3"))
                        e.texto = QStringLiteral("Página %1 de %2").arg(paginas).arg(total);
                    else if (e.nome == QLatin1String("QRSysData4"))
                        e.texto = data;
                    pg.elementos << std::move(e);
                }
            y += b.altura;
        };
        auto fecharPagina = [&]() {
            if (!rodape.vazia()) {
                // The footer is placed at fundo, whatever space the details left.
                y = fundo;
                colocar(rodape);
            }
            if (colocando) {
                seguir = entregar(pg, paginas - 1, total);
                pg = PaginaRelatorio{};
            }
        };
        auto novaPagina = [&]() {
            if (paginas > 0)
                fecharPagina();
            ++paginas;
            y = topo;
            colocar(cabecalho);
            if (paginas == 1 && !tituloBanda.vazia())
                colocar(tituloBanda);
            if (!cabecalhoColunas.vazia())
                colocar(cabecalhoColunas);
        };

        novaPagina();
        double inicioDetalhes = y;
        Banda gerada;
        for (qsizetype i = 0; i < quantidade && seguir; ++i) {
            if (i >= fixos)
                gerada = gerarDetalhe(i - fixos);
            const Banda &d = i < fixos ? detalhes.at(i) : gerada;
            // A band that does not fit goes to a new page, unless the page has
            // no detail yet (a band taller than a page would never fit).
            if (y + d.altura > fundo + 1e-9 && y > inicioDetalhes + 1e-9) {
                novaPagina();
                inicioDetalhes = y;
            }
            colocar(d);
        }
        if (seguir && !resumo.vazia()) {
            if (y + resumo.altura > fundo + 1e-9)
                novaPagina();
            colocar(resumo);
        }
        // After a refusal, the page in progress is not delivered and no footer is added.
        if (seguir)
            fecharPagina();
        // The counting walk always returns true; the placing walk returns false when the callback
        // stopped it.
        return colocando ? seguir : (total = paginas, true);
    };
    percorrer(false);
    return percorrer(true);
}
