/*
 * Draws laid-out report pages by scaling the painter once, so that millimetre coordinates times
 * UnidadesPorMm land on any device: 1200 units per inch, the resolution the PDF writer is set to.
 * desenhar walks a page's text, line and image elements in order. desenharTexto places each text
 * line at its baseline from MedidaTexto's measures, drawing it directly or through Glifos, a
 * per-font cache of shaped glyph runs and widths. Impressao keeps one painter on a paged device
 * across iniciar, then pagina for each page, then concluir, in that order. escreverPdf wraps it
 * for a file, fed either stored pages or pages that DefinicaoRelatorio::paginar produces one at a
 * time.
 */
#include "reports/RenderizadorRelatorio.h"

#include "reports/MotorRelatorio.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>

#include <list>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace
{

// Painter units per millimetre, about 47.24, so 10 mm becomes about 472.4 units.
constexpr double UnidadesPorMm = 1200.0 / 25.4;

// Position and size are scaled alike, so a rectangle in millimetres maps onto the scaled painter.
QRectF unidades(const QRectF &mm)
{
    return QRectF(mm.x() * UnidadesPorMm, mm.y() * UnidadesPorMm, mm.width() * UnidadesPorMm,
                  mm.height() * UnidadesPorMm);
}

// Texts shaped once for each font: a long list repeats its kinds, numbers
// and captions on every row, and shaping is most of the cost of drawing
// them. The glyphs drawn are those QPainter::drawText() would shape. On the
// screen (few rows at a time) the text is drawn as it comes.
class Glifos
{
public:
    // With guardar false (the screen, through desenharPagina) texts go straight to drawText; with
    // true (printing and PDF) they are shaped once and the runs replayed.
    explicit Glifos(bool guardar) : m_guardar(guardar) {}
    bool guardar() const { return m_guardar; }

    // The ascent is kept because the runs are positioned from the line's top-left, while drawing
    // starts from the baseline.
    struct Forma {
        QList<QGlyphRun> corridas; // positions from the line's top-left corner
        double ascendente = 0;     // painter units
    };

    // Shaped for the device drawn on (its resolution decides the advances).
    const Forma &de(const QString &texto, const FonteRelatorio &fonte, QPaintDevice *dispositivo)
    {
        // Bounded: unique texts (descriptions) come and go.
        if (m_formas.size() > 4096)
            m_formas.clear();
        // Texts with the same size and style share an entry whatever FonteRelatorio object they
        // came from.
        const Chave chave{texto, fonte.pontos, fonte.negrito, fonte.italico};
        auto i = m_formas.constFind(chave);
        if (i != m_formas.constEnd())
            return *i;
        // Shaping on the device keeps advances true to its resolution; NoWrap keeps the whole text
        // on the single line created below.
        QTextLayout layout(texto, fonteDe(fonte), dispositivo);
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(opcao);
        layout.beginLayout();
        const QTextLine linha = layout.createLine();
        layout.endLayout();
        // An invalid line gives an ascent of 0 instead of reading a line that does not exist.
        return *m_formas.insert(chave, Forma{layout.glyphRuns(), linha.isValid() ? linha.ascent() : 0});
    }

    // Widths come from MedidaTexto, not the device, so alignment agrees with the layout engine's
    // measures; the cache is emptied past 4096 entries like the shapes.
    double largura(const QString &texto, const FonteRelatorio &fonte)
    {
        if (m_larguras.size() > 4096)
            m_larguras.clear();
        const Chave chave{texto, fonte.pontos, fonte.negrito, fonte.italico};
        auto i = m_larguras.constFind(chave);
        if (i == m_larguras.constEnd())
            i = m_larguras.insert(chave, MedidaTexto::largura(texto, fonte));
        return *i;
    }

private:
    struct Chave {
        QString texto;
        double pontos;
        bool negrito, italico;
        bool operator==(const Chave &) const = default;
        friend size_t qHash(const Chave &c, size_t semente = 0)
        {
            return qHashMulti(semente, c.texto, c.pontos, c.negrito, c.italico);
        }
    };
    // A linear search is enough for the few fonts a report uses; std::list keeps each QFont at a
    // fixed address, so a returned reference stays valid as fonts are added.
    const QFont &fonteDe(const FonteRelatorio &f)
    {
        for (const auto &[chave, fonte] : m_fontes)
            if (chave == f)
                return fonte;
        m_fontes.push_back({f, MedidaTexto::fonte(f)});
        return m_fontes.back().second;
    }
    bool m_guardar;
    QHash<Chave, Forma> m_formas;
    QHash<Chave, double> m_larguras;
    std::list<std::pair<FonteRelatorio, QFont>> m_fontes;
};

// Each line at its baseline, placed by the same measures as the layout
// (cheaper than laying the text out again on every device).
void desenharTexto(QPainter &p, const ElementoPagina &e, Glifos &glifos)
{
    // y starts at the first baseline (top plus ascent) and moves down by alturaLinha per line; x
    // and y stay in millimetres until drawn.
    const double alturaLinha = MedidaTexto::alturaLinha(e.fonte);
    double y = e.retangulo.top() + MedidaTexto::ascendente(e.fonte);
    const auto desenharLinha = [&](const QString &linha) {
        double x = e.retangulo.left();
        // The unused width shifts the line: a 50 mm box with 30 mm of text moves it 20 mm when
        // right-aligned and 10 mm when centred; left alignment keeps the box edge.
        if (e.alinhamento & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double sobra = e.retangulo.width() - glifos.largura(linha, e.fonte);
            x += (e.alinhamento & Qt::AlignRight) ? sobra : sobra / 2;
        }
        if (!glifos.guardar()) {
            p.drawText(QPointF(x * UnidadesPorMm, y * UnidadesPorMm), linha);
        } else {
            const Glifos::Forma &forma = glifos.de(linha, e.fonte, p.device());
            // Subtracting the shaped ascent moves the origin to the line's top-left, so the runs'
            // baseline falls on y.
            const QPointF origem(x * UnidadesPorMm, y * UnidadesPorMm - forma.ascendente);
            for (const QGlyphRun &corrida : forma.corridas)
                p.drawGlyphRun(origem, corrida);
        }
        y += alturaLinha;
    };
    // Single-line texts, the common case on every row, skip the split.
    if (!e.texto.contains(QLatin1Char('\n'))) {
        desenharLinha(e.texto);
        return;
    }
    for (const QString &linha : e.texto.split(QLatin1Char('\n')))
        desenharLinha(linha);
}

// The scale turns painter units into device pixels: on a 1200 dpi device (about 47.24 pixels per
// mm) it is 1. save and restore hand the painter back unchanged.
void desenhar(QPainter &p, const PaginaRelatorio &pagina, double pixelsPorMm, Glifos &glifos)
{
    p.save();
    p.scale(pixelsPorMm / UnidadesPorMm, pixelsPorMm / UnidadesPorMm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A size of -1 matches no real font, so the first text always sets one; after that the font
    // changes only when an element's font differs.
    FonteRelatorio atual{-1, false, false};
    p.setPen(Qt::black);
    for (const ElementoPagina &e : pagina.elementos) {
        switch (e.tipo) {
        case ElementoPagina::Tipo::Texto:
            if (e.texto.isEmpty())
                break;
            if (!(e.fonte == atual)) {
                p.setFont(MedidaTexto::fonte(e.fonte));
                atual = e.fonte;
            }
            desenharTexto(p, e, glifos);
            break;
        case ElementoPagina::Tipo::Linha:
            // Thickness is in millimetres. The line runs corner to corner of its rectangle, so a
            // zero-height rectangle gives a horizontal rule; the pen goes back to plain black for
            // the texts that follow.
            p.setPen(QPen(Qt::black, e.espessura * UnidadesPorMm, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(unidades(e.retangulo).topLeft(), unidades(e.retangulo).bottomRight());
            p.setPen(Qt::black);
            break;
        case ElementoPagina::Tipo::Imagem:
            p.drawImage(unidades(e.retangulo), e.imagem);
            break;
        }
    }
    p.restore();
}

// Pages drawn one after the other on a printer or a PDF writer.
class Impressao
{
public:
    explicit Impressao(QPagedPaintDevice &dispositivo) : m_dispositivo(dispositivo) {}

    // Exact paper size, portrait, zero margins: millimetre 0 is the paper's corner. The resolution
    // is read only after the painter has begun on the device.
    bool iniciar(const QSizeF &papel, QString *erro)
    {
        m_dispositivo.setPageLayout(QPageLayout(QPageSize(papel, QPageSize::Millimeter, QString(),
                                                          QPageSize::ExactMatch),
                                                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        if (!m_pintor.begin(&m_dispositivo)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível iniciar a impressão.");
            return false;
        }
        m_pixelsPorMm = m_dispositivo.logicalDpiX() / 25.4;
        return true;
    }
    // The page after the previous one (numero, 1-based, for the message).
    bool pagina(const PaginaRelatorio &pagina, int numero, QString *erro)
    {
        // A new page is asked for before every page but the first; when that fails the painter is
        // ended here.
        if (m_paginas++ > 0 && !m_dispositivo.newPage()) {
            if (erro)
                *erro = QStringLiteral("A impressão foi interrompida na página %1.").arg(numero);
            m_pintor.end();
            return false;
        }
        desenhar(m_pintor, pagina, m_pixelsPorMm, m_glifos);
        return true;
    }
    bool concluir(QString *erro)
    {
        if (!m_pintor.end()) {
            if (erro)
                *erro = QStringLiteral("Não foi possível concluir a impressão.");
            return false;
        }
        return true;
    }

private:
    QPagedPaintDevice &m_dispositivo;
    QPainter m_pintor;
    double m_pixelsPorMm = 0;
    int m_paginas = 0;
    // One caching Glifos for the whole print, so texts repeated on every page are shaped only
    // once.
    Glifos m_glifos{true};
};

// A PDF file of the title and paper, its pages drawn by `paginas`.
bool escreverPdf(const QString &titulo, const QSizeF &papel, const QString &arquivo, QString *erro,
                 const std::function<bool(Impressao &)> &paginas)
{
    {
        // Opening the path first gives a message with the system's reason when it cannot be
        // written; WriteOnly empties an existing file, and the scope closes it before QPdfWriter
        // opens the same path.
        QFile teste(arquivo);
        if (!teste.open(QIODevice::WriteOnly)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                            .arg(QFileInfo(arquivo).absoluteFilePath(), teste.errorString());
            return false;
        }
    }
    QPdfWriter pdf(arquivo);
    // 1200 matches UnidadesPorMm, so painter units map one to one onto the writer's.
    pdf.setResolution(1200);
    pdf.setTitle(titulo);
    pdf.setCreator(QStringLiteral("Zelmora"));
    Impressao impressao(pdf);
    QString motivo;
    // Short-circuit order: pages are drawn only after iniciar succeeds, and concluir runs only
    // after every page; any failure gives the same message naming the file.
    if (!impressao.iniciar(papel, &motivo) || !paginas(impressao) || !impressao.concluir(&motivo)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(arquivo);
        return false;
    }
    return true;
}

} // namespace

namespace RenderizadorRelatorio
{

void desenharPagina(QPainter &p, const PaginaRelatorio &pagina, double pixelsPorMm)
{
    // A fresh non-caching Glifos for each screen paint: texts go through drawText.
    Glifos glifos(false);
    desenhar(p, pagina, pixelsPorMm, glifos);
}

QImage imagemPagina(const DocumentoRelatorio &d, int indice, double pixelsPorMm)
{
    // At least 1×1 pixel; 210 mm at 4 pixels per mm gives 840 pixels. An index out of range gives
    // a blank white page.
    const QSize tamanho(qMax(1, qRound(d.papel.width() * pixelsPorMm)),
                        qMax(1, qRound(d.papel.height() * pixelsPorMm)));
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    if (indice >= 0 && indice < d.paginas.size()) {
        QPainter p(&img);
        desenharPagina(p, d.paginas.at(indice), pixelsPorMm);
    }
    return img;
}

bool imprimir(QPagedPaintDevice &dispositivo, const DocumentoRelatorio &d, QString *erro, int de, int ate)
{
    // de of 0 or less becomes 1, and ate of 0 or less or past the end becomes the last page: de 0
    // and ate 99 on 5 pages print 1 to 5. With de past ate no page is drawn, but the job still
    // starts and ends.
    const int total = int(d.paginas.size());
    if (de <= 0)
        de = 1;
    if (ate <= 0 || ate > total)
        ate = total;
    Impressao impressao(dispositivo);
    if (!impressao.iniciar(d.papel, erro))
        return false;
    for (int i = de; i <= ate; ++i)
        if (!impressao.pagina(d.paginas.at(i - 1), i, erro))
            return false;
    return impressao.concluir(erro);
}

bool gravarPdf(const DocumentoRelatorio &d, const QString &arquivo, QString *erro)
{
    // No per-page reason (nullptr): escreverPdf reports the file as a whole.
    return escreverPdf(d.titulo, d.papel, arquivo, erro, [&](Impressao &impressao) {
        for (int i = 0; i < d.paginas.size(); ++i)
            if (!impressao.pagina(d.paginas.at(i), i + 1, nullptr))
                return false;
        return true;
    });
}

bool gravarPdf(const DefinicaoRelatorio &d, const QString &arquivo, QString *erro, int *paginas,
               const QDateTime &impressao)
{
    // paginar hands over each page with its index and the total; the total is stored in paginas at
    // every page.
    return escreverPdf(d.titulo, d.papel, arquivo, erro, [&](Impressao &pdf) {
        return d.paginar(
            [&](PaginaRelatorio &pagina, int indice, int total) {
                if (paginas)
                    *paginas = total;
                return pdf.pagina(pagina, indice + 1, nullptr);
            },
            impressao);
    });
}

} // namespace RenderizadorRelatorio
