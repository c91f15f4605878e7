/*
 * Paints the program's icons in code: lettered badges, a logo of three rising bars, and a table of
 * named line drawings laid out on a 24-unit grid and scaled to any pixel size. Pincel pairs the
 * painter with a drawing's main colour. Before each shape it sets the shared outline pen plus one
 * of three fills: full colour, a lighter tint or white paper. The shape helpers combine into the
 * table's entries. comando prefers a theme icon of the same name and falls back to the drawing at
 * several sizes; padrao maps some style pixmaps to theme names the same way.
 */
#include "widgets/Icones.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace
{

QPixmap desenharEmblema(const QString &sigla, const QColor &cor, int lado)
{
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the one-pixel border falls on pixel centres and is not clipped at
    // the edges.
    const QRectF area(0.5, 0.5, lado - 1.0, lado - 1.0);
    QLinearGradient fundo(area.topLeft(), area.bottomLeft());
    fundo.setColorAt(0, cor.lighter(135));
    fundo.setColorAt(1, cor.darker(115));
    g.setPen(QPen(cor.darker(160), 1));
    g.setBrush(fundo);
    // Corners are rounded by a fifth of the side: 3.2 pixels at 16.
    g.drawRoundedRect(area, lado / 5.0, lado / 5.0);
    QFont fonte;
    fonte.setBold(true);
    // Labels longer than two characters get a smaller font: at 32 pixels, 12 instead of 16.
    fonte.setPixelSize(sigla.size() > 2 ? lado * 3 / 8 : lado / 2);
    g.setFont(fonte);
    g.setPen(Qt::white);
    g.drawText(area, Qt::AlignCenter, sigla);
    return p;
}

} // namespace

QIcon Icones::emblema(const QString &sigla, const QColor &cor)
{
    QIcon icone;
    // Four sizes, so QIcon can pick the nearest one wherever it is drawn.
    for (int lado : {16, 24, 32, 48})
        icone.addPixmap(desenharEmblema(sigla, cor, lado));
    return icone;
}

QPixmap Icones::logotipo(int lado)
{
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Three bars of growing height over a base line: a size being counted.
    const double m = lado / 8.0;
    g.setPen(Qt::NoPen);
    const QColor cores[] = {QColor(0, 0, 128), QColor(30, 90, 170), QColor(200, 120, 20)};
    for (int i = 0; i < 3; ++i) {
        // At lado 32, m is 4 and each bar is 6.67 wide, stepped 8.67 apart, with x at 4, 12.67 and
        // 21.33, so the last bar ends at 28, lado minus m. The heights 9.6, 16.8 and 24 all rise
        // from the base line at y 28.
        const double largura = (lado - 2 * m) / 3.6;
        const double x = m + i * largura * 1.3;
        const double altura = (lado - 2 * m) * (0.4 + 0.3 * i);
        g.setBrush(cores[i]);
        g.drawRoundedRect(QRectF(x, lado - m - altura, largura, altura), 2, 2);
    }
    // The base line thickens with size but never drops below one pixel, and it overhangs the bars
    // by half a margin on each side.
    g.setPen(QPen(QColor(60, 60, 60), qMax(1.0, lado / 40.0)));
    g.drawLine(QPointF(m / 2, lado - m), QPointF(lado - m / 2, lado - m));
    return p;
}

namespace
{

// The outline of every drawing, and the pen on the 24-point grid.
const QColor Contorno(40, 46, 56);

// Holds a reference to the painter, so it lives only within one drawing call. Each fill method
// also resets the pen, so the last call before a shape decides its look.
struct Pincel {
    QPainter &g;
    QColor cor;

    // Round caps and joins keep short strokes soft at small sizes.
    void contorno(double largura = 1.5) const
    {
        QPen pen(Contorno, largura);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        g.setPen(pen);
    }
    void cheio() const
    {
        contorno();
        g.setBrush(cor);
    }
    void claro() const
    {
        contorno();
        // Lightened by 160 percent, for the secondary parts of a drawing.
        g.setBrush(cor.lighter(160));
    }
    void papel() const
    {
        contorno();
        g.setBrush(Qt::white);
    }
    void traco(const QColor &c, double largura = 1.5) const
    {
        QPen pen(c, largura);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        g.setPen(pen);
        // No brush, so shapes drawn after it are outlines only until a fill method is called
        // again.
        g.setBrush(Qt::NoBrush);
    }
};

// Sheet of paper with a folded corner, inside `r`.
void folha(const Pincel &p, const QRectF &r)
{
    QPainterPath c;
    // The folded corner is 30 percent of the width: 4.8 units for a 16-wide sheet.
    const double dobra = r.width() * 0.3;
    c.moveTo(r.topLeft());
    c.lineTo(r.right() - dobra, r.top());
    c.lineTo(r.right(), r.top() + dobra);
    c.lineTo(r.bottomRight());
    c.lineTo(r.bottomLeft());
    c.closeSubpath();
    p.papel();
    p.g.drawPath(c);
    // The crease runs down from the notch, then across to the right edge.
    p.g.drawPolyline(QPolygonF{
        {r.right() - dobra, r.top()}, {r.right() - dobra, r.top() + dobra}, {r.right(), r.top() + dobra}});
}

void pessoa(const Pincel &p, double x, double y, double escala, bool claro = false)
{
    // Head and shoulders, `x` the centre, `y` the top of the head.
    claro ? p.claro() : p.cheio();
    // The head's radius equals its centre's offset from y, so its top touches y.
    p.g.drawEllipse(QPointF(x, y + 3.2 * escala), 3.2 * escala, 3.2 * escala);
    QPainterPath corpo;
    corpo.moveTo(x - 6.5 * escala, y + 15 * escala);
    // An arch for the shoulders, closed by a straight line along y + 15 escala.
    corpo.cubicTo(x - 6.5 * escala, y + 8 * escala, x + 6.5 * escala, y + 8 * escala, x + 6.5 * escala,
                  y + 15 * escala);
    corpo.closeSubpath();
    p.g.drawPath(corpo);
}

void cadeado(const Pincel &p, double x, double y)
{
    // A small padlock with its top left at (x, y), 8 x 9 points.
    p.traco(Contorno, 1.5);
    // Angles are in sixteenths of a degree: 0 to 180 degrees is the upper half, which forms the
    // shackle.
    p.g.drawArc(QRectF(x + 1.5, y, 5, 6), 0, 180 * 16);
    p.contorno();
    p.g.setBrush(QColor(230, 180, 40));
    // The body starts 3.5 down, hiding the shackle's lower ends.
    p.g.drawRoundedRect(QRectF(x, y + 3.5, 8, 5.5), 1, 1);
}

void lupa(const Pincel &p, double x, double y)
{
    // A magnifier over the bottom right corner: lens centre (x, y).
    p.contorno(2.2);
    // The handle goes first so that the white lens drawn over it hides its inner end.
    p.g.drawLine(QPointF(x + 2.8, y + 2.8), QPointF(x + 6, y + 6));
    p.papel();
    p.g.drawEllipse(QPointF(x, y), 4, 4);
}

void cilindro(const Pincel &p, const QRectF &r)
{
    // The ellipse is 28 percent of the height: about 5.3 units for a 19-high cylinder.
    const double elipse = r.height() * 0.28;
    QPainterPath c;
    c.moveTo(r.left(), r.top() + elipse / 2);
    c.lineTo(r.left(), r.bottom() - elipse / 2);
    // Qt's arc angles run counter-clockwise on screen, so from 180 a sweep of 180 traces the
    // bottom half; the arc from 0 then traces the top half back to the left side, closing the
    // body.
    c.arcTo(QRectF(r.left(), r.bottom() - elipse, r.width(), elipse), 180, 180);
    c.lineTo(r.right(), r.top() + elipse / 2);
    c.arcTo(QRectF(r.left(), r.top(), r.width(), elipse), 0, 180);
    p.cheio();
    p.g.drawPath(c);
    p.claro();
    p.g.drawEllipse(QRectF(r.left(), r.top(), r.width(), elipse));
    p.traco(Contorno);
    // The lower half of an ellipse at mid-height draws a band round the body.
    p.g.drawArc(QRectF(r.left(), r.center().y() - elipse / 2, r.width(), elipse), 180 * 16, 180 * 16);
}

void setas(const Pincel &p, const QRectF &r)
{
    // One arrow in, one arrow out: a transaction crossing the boundary.
    const double meio = r.center().y();
    const double h = r.height() / 4;
    const auto seta = [&](double y, bool direita) {
        QPainterPath s;
        const double a = direita ? r.left() : r.right(), b = direita ? r.right() : r.left();
        // For a box 18 high, h is 4.5, so the shaft is 3.46 thick and the head is 6.3 long and 9
        // tall.
        const double ponta = direita ? b - h * 1.4 : b + h * 1.4;
        s.moveTo(a, y - h / 2.6);
        s.lineTo(ponta, y - h / 2.6);
        s.lineTo(ponta, y - h);
        s.lineTo(b, y);
        s.lineTo(ponta, y + h);
        s.lineTo(ponta, y + h / 2.6);
        s.lineTo(a, y + h / 2.6);
        s.closeSubpath();
        p.g.drawPath(s);
    };
    p.cheio();
    // The upper arrow points right in full colour and the lower one points left in the lighter
    // tint, each 1.1 h from the centre.
    seta(meio - h * 1.1, true);
    p.claro();
    seta(meio + h * 1.1, false);
}

void arvore(const Pincel &p, const QRectF &r)
{
    // Each box is 36 percent of the width and 28 percent of the height.
    const double w = r.width() * 0.36, h = r.height() * 0.28;
    const QRectF raiz(r.center().x() - w / 2, r.top(), w, h);
    const QRectF a(r.left(), r.bottom() - h, w, h), b(r.right() - w, r.bottom() - h, w, h);
    // The connectors go first so that the boxes drawn after them cover their ends.
    p.traco(Contorno);
    // The branches meet halfway between the root's bottom and the children's top.
    const double meio = (raiz.bottom() + a.top()) / 2;
    p.g.drawPolyline(QPolygonF{{raiz.center().x(), raiz.bottom()}, {raiz.center().x(), meio}});
    p.g.drawPolyline(QPolygonF{{a.center().x(), a.top()},
                               {a.center().x(), meio},
                               {b.center().x(), meio},
                               {b.center().x(), b.top()}});
    p.cheio();
    p.g.drawRoundedRect(raiz, 1, 1);
    p.claro();
    p.g.drawRoundedRect(a, 1, 1);
    p.g.drawRoundedRect(b, 1, 1);
}

void degraus(const Pincel &p, const QRectF &r)
{
    // Phases: three steps going up.
    const double w = r.width() / 3;
    p.cheio();
    for (int i = 0; i < 3; ++i) {
        // Heights of one, two and three thirds, all standing on the bottom edge.
        const double h = r.height() * (i + 1) / 3;
        p.g.drawRect(QRectF(r.left() + i * w, r.bottom() - h, w, h));
    }
}

void nota(const Pincel &p, const QRectF &r)
{
    // A bank note with a coin mark in the middle: cost.
    p.cheio();
    p.g.drawRoundedRect(r, 1.5, 1.5);
    p.claro();
    const double raio = r.height() * 0.3;
    p.g.drawEllipse(r.center(), raio, raio);
    p.traco(Contorno, 1.2);
    // Two short dashes in opposite corners, 2.5 units in from the edges.
    p.g.drawLine(QPointF(r.left() + 2.5, r.top() + 2.5), QPointF(r.left() + 4.5, r.top() + 2.5));
    p.g.drawLine(QPointF(r.right() - 4.5, r.bottom() - 2.5), QPointF(r.right() - 2.5, r.bottom() - 2.5));
}

void contagem(const Pincel &p, int barras)
{
    // A sheet with bars: one for the indicative count, two for the
    // estimated, four for the detailed.
    folha(p, QRectF(4, 2.5, 16, 19));
    p.cheio();
    // The bars share 11.5 units starting at y 7.5. With four bars each slot is 2.875 high, and the
    // bar fills 70 percent of it after a 15 percent gap. Widths alternate between 10 and 7.
    const double topo = 7.5, altura = 11.5 / barras;
    for (int i = 0; i < barras; ++i)
        p.g.drawRect(QRectF(7, topo + i * altura + altura * 0.15, 10 - (i % 2) * 3, altura * 0.7));
}

// A round seal with a tick inside `r`: what a contract pays.
void selo(const Pincel &p, const QRectF &r)
{
    p.cheio();
    p.g.drawEllipse(r);
    p.traco(Qt::white, 1.6);
    const double x = r.left(), y = r.top(), l = r.width();
    // The tick's points are fractions of the width on both axes, so the tick assumes a square r.
    p.g.drawPolyline(QPolygonF{{x + l * 0.27, y + l * 0.52}, {x + l * 0.44, y + l * 0.7}, {x + l * 0.75, y + l * 0.32}});
}

// Takes a plain function pointer, so table entries pass selo directly or a captureless lambda
// wrapping the other marks.
void relatorio(const Pincel &p, void (*marca)(const Pincel &, const QRectF &))
{
    folha(p, QRectF(3, 2, 14, 18));
    p.traco(Contorno, 1.2);
    for (double y : {8.0, 11.0, 14.0})
        p.g.drawLine(QPointF(6, y), QPointF(11, y));
    // The mark's 10-unit box overlaps the sheet's bottom-right corner and reaches the grid's edge
    // at 22.
    marca(p, QRectF(12, 12, 10, 10));
}

using Desenho = void (*)(const Pincel &);

const QHash<QString, Desenho> &tabelaDesenhos()
{
    // Built once, on first use; its keys are the names that desenho, desenhos and comando accept.
    static const QHash<QString, Desenho> tabela{
        {QStringLiteral("aplicativo"),
         [](const Pincel &p) {
             p.papel();
             p.g.drawRoundedRect(QRectF(2.5, 3.5, 19, 17), 1.5, 1.5);
             // The title bar is drawn over the top of the frame in full colour, with a 2 by 2 grid
             // of lighter tiles below it.
             p.cheio();
             p.g.drawRoundedRect(QRectF(2.5, 3.5, 19, 4.5), 1.5, 1.5);
             p.claro();
             for (int i = 0; i < 2; ++i)
                 for (int j = 0; j < 2; ++j)
                     p.g.drawRect(QRectF(5.5 + i * 7, 10.5 + j * 4.5, 5.5, 3));
         }},
        {QStringLiteral("projeto"),
         [](const Pincel &p) {
             // A folder outline with its tab raised at the top left.
             QPainterPath pasta;
             pasta.moveTo(2.5, 6);
             pasta.lineTo(2.5, 20);
             pasta.lineTo(21.5, 20);
             pasta.lineTo(21.5, 7.5);
             pasta.lineTo(11, 7.5);
             pasta.lineTo(9, 4.5);
             pasta.lineTo(4, 4.5);
             pasta.closeSubpath();
             p.cheio();
             p.g.drawPath(pasta);
             // A ruler on it: something being measured.
             p.papel();
             p.g.drawRect(QRectF(6, 12, 12, 4));
             p.traco(Contorno, 1.2);
             // Three tick marks, each half the ruler's height.
             for (double x : {9.0, 12.0, 15.0})
                 p.g.drawLine(QPointF(x, 12), QPointF(x, 14));
         }},
        {QStringLiteral("fase"), [](const Pincel &p) { degraus(p, QRectF(2.5, 4, 19, 16)); }},
        {QStringLiteral("ambiente"),
         [](const Pincel &p) {
             // A screen with a filled display, then its stand and foot.
             p.papel();
             p.g.drawRoundedRect(QRectF(2.5, 3.5, 19, 13), 1.5, 1.5);
             p.cheio();
             p.g.drawRect(QRectF(5, 6, 14, 8));
             p.traco(Contorno, 1.8);
             p.g.drawLine(QPointF(12, 16.5), QPointF(12, 19.5));
             p.g.drawLine(QPointF(7.5, 20.5), QPointF(16.5, 20.5));
         }},
        {QStringLiteral("recurso"), [](const Pincel &p) { pessoa(p, 12, 3, 1.2); }},
        {QStringLiteral("equipe"),
         [](const Pincel &p) {
             // The lighter figure behind is drawn first so that the one in front overlaps it.
             pessoa(p, 16, 3.5, 1.0, true);
             pessoa(p, 9, 5, 1.05);
         }},
        {QStringLiteral("usuario"),
         [](const Pincel &p) {
             pessoa(p, 10, 3, 1.1);
             cadeado(p, 14, 12.5);
         }},
        {QStringLiteral("grupo"),
         [](const Pincel &p) {
             pessoa(p, 13, 2.5, 0.9, true);
             pessoa(p, 7.5, 4, 0.95);
             cadeado(p, 14, 12.5);
         }},
        {QStringLiteral("application-exit"),
         [](const Pincel &p) {
             // A door with an arrow leaving it to the right.
             p.papel();
             p.g.drawRect(QRectF(3.5, 3, 10, 18));
             p.cheio();
             // The arrow's path is built by a lambda called in place.
             p.g.drawPath([] {
                 QPainterPath s;
                 s.moveTo(9, 10);
                 s.lineTo(15, 10);
                 s.lineTo(15, 6.5);
                 s.lineTo(21, 12);
                 s.lineTo(15, 17.5);
                 s.lineTo(15, 14);
                 s.lineTo(9, 14);
                 s.closeSubpath();
                 return s;
             }());
         }},
        {QStringLiteral("funcoes-dados"), [](const Pincel &p) { cilindro(p, QRectF(5, 2.5, 14, 19)); }},
        {QStringLiteral("funcoes-transacao"), [](const Pincel &p) { setas(p, QRectF(2.5, 3, 19, 18)); }},
        {QStringLiteral("caracteristicas"),
         [](const Pincel &p) {
             // Adjustment sliders: the general system characteristics.
             const double alturas[] = {8, 15, 11};
             for (int i = 0; i < 3; ++i) {
                 const double x = 6 + i * 6;
                 p.traco(Contorno, 1.5);
                 p.g.drawLine(QPointF(x, 3), QPointF(x, 21));
                 p.cheio();
                 // A knob on each track, centred at heights 8, 15 and 11.
                 p.g.drawRoundedRect(QRectF(x - 2.5, alturas[i] - 2, 5, 4), 1, 1);
             }
         }},
        {QStringLiteral("processos"), [](const Pincel &p) { arvore(p, QRectF(2.5, 3.5, 19, 17)); }},
        {QStringLiteral("contagem-indicativa"), [](const Pincel &p) { contagem(p, 1); }},
        {QStringLiteral("contagem-estimada"), [](const Pincel &p) { contagem(p, 2); }},
        {QStringLiteral("contagem-detalhada"), [](const Pincel &p) { contagem(p, 4); }},
        {QStringLiteral("contagem-contrato"),
         [](const Pincel &p) {
             // The two-bar count sheet with a seal over its bottom-right corner.
             contagem(p, 2);
             selo(p, QRectF(12.5, 12.5, 10, 10));
         }},
        {QStringLiteral("itens-nao-mensuraveis"),
         [](const Pincel &p) {
             // A list of items, each counted by unit.
             folha(p, QRectF(3.5, 2.5, 17, 19));
             for (int i = 0; i < 3; ++i) {
                 // Three rows 4.5 apart starting at y 7, each a filled square followed by a line.
                 const double y = 7 + i * 4.5;
                 p.cheio();
                 p.g.drawRect(QRectF(6.5, y, 2.5, 2.5));
                 p.traco(Contorno, 1.2);
                 p.g.drawLine(QPointF(11, y + 1.25), QPointF(17, y + 1.25));
             }
         }},
        {QStringLiteral("custo"), [](const Pincel &p) { nota(p, QRectF(2, 6.5, 20, 11)); }},
        {QStringLiteral("detalhar-fases"),
         [](const Pincel &p) {
             // Smaller steps leave room for the magnifier at the bottom right.
             degraus(p, QRectF(2, 3, 15, 13));
             lupa(p, 15, 15);
         }},
        {QStringLiteral("detalhar-custos"),
         [](const Pincel &p) {
             nota(p, QRectF(2, 3, 17, 10));
             lupa(p, 15, 15);
         }},
        {QStringLiteral("document-open"),
         [](const Pincel &p) {
             QPainterPath fundo;
             fundo.moveTo(2.5, 5);
             fundo.lineTo(8.5, 5);
             fundo.lineTo(10.5, 7.5);
             fundo.lineTo(19, 7.5);
             fundo.lineTo(19, 10);
             fundo.lineTo(2.5, 10);
             fundo.closeSubpath();
             // The folder's back in the lighter tint, then its front flap in full colour, slanted
             // to look open.
             p.claro();
             p.g.drawPath(fundo);
             p.g.drawRect(QRectF(2.5, 7.5, 16.5, 12.5));
             QPainterPath frente;
             frente.moveTo(2.5, 20);
             frente.lineTo(6, 11);
             frente.lineTo(22, 11);
             frente.lineTo(19, 20);
             frente.closeSubpath();
             p.cheio();
             p.g.drawPath(frente);
         }},
        {QStringLiteral("media-playback-pause"),
         [](const Pincel &p) {
             p.cheio();
             p.g.drawRoundedRect(QRectF(5.5, 4, 4.5, 16), 1, 1);
             p.g.drawRoundedRect(QRectF(14, 4, 4.5, 16), 1, 1);
         }},
        {QStringLiteral("media-playback-start"),
         [](const Pincel &p) {
             p.cheio();
             p.g.drawPolygon(QPolygonF{{6, 3.5}, {20, 12}, {6, 20.5}});
         }},
        {QStringLiteral("finalizar"),
         [](const Pincel &p) {
             // The chequered flag.
             p.traco(Contorno, 2);
             p.g.drawLine(QPointF(4.5, 3), QPointF(4.5, 21.5));
             p.papel();
             const QRectF bandeira(5, 3.5, 15, 10);
             p.g.drawRect(bandeira);
             // The squares are filled with no pen so they add no outlines; the flag's border is
             // drawn again over them.
             p.g.setPen(Qt::NoPen);
             p.g.setBrush(p.cor);
             // A 4 by 3 checkerboard of 3.75 by 3.33 cells exactly fills the 15 by 10 flag,
             // colouring each cell where i + j is even.
             for (int i = 0; i < 4; ++i)
                 for (int j = 0; j < 3; ++j)
                     if ((i + j) % 2 == 0)
                         p.g.drawRect(QRectF(5 + i * 3.75, 3.5 + j * 10.0 / 3, 3.75, 10.0 / 3));
             p.contorno();
             p.g.setBrush(Qt::NoBrush);
             p.g.drawRect(bandeira);
         }},
        {QStringLiteral("relatorio-dados"),
         [](const Pincel &p) { relatorio(p, [](const Pincel &q, const QRectF &r) { cilindro(q, r); }); }},
        {QStringLiteral("relatorio-transacao"),
         [](const Pincel &p) { relatorio(p, [](const Pincel &q, const QRectF &r) { setas(q, r); }); }},
        {QStringLiteral("relatorio-contrato"), [](const Pincel &p) { relatorio(p, selo); }},
        {QStringLiteral("relatorio-processos"),
         [](const Pincel &p) { relatorio(p, [](const Pincel &q, const QRectF &r) { arvore(q, r); }); }},
    };
    return tabela;
}

} // namespace

QPixmap Icones::desenho(const QString &nome, const QColor &cor, int lado)
{
    // Unknown names find a null pointer and yield an empty pixmap.
    const Desenho d = tabelaDesenhos().value(nome);
    if (!d)
        return {};
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Scales the 24-unit grid to lado, pen widths included: at 16 pixels every unit is two thirds
    // of a pixel.
    g.scale(lado / 24.0, lado / 24.0);
    d(Pincel{g, cor});
    return p;
}

QStringList Icones::desenhos()
{
    // Sorted, since a hash gives its keys in no fixed order.
    QStringList nomes = tabelaDesenhos().keys();
    nomes.sort();
    return nomes;
}

QIcon Icones::comando(const QString &nome, const QColor &cor)
{
    // An unknown name gives a null icon without consulting the theme.
    if (!tabelaDesenhos().contains(nome))
        return {};
    QIcon proprio;
    for (int lado : {16, 22, 24, 32, 48})
        proprio.addPixmap(desenho(nome, cor, lado));
    // A theme icon of the same name wins when the platform theme has one; otherwise the drawing is
    // used.
    return QIcon::fromTheme(nome, proprio);
}

QIcon Icones::padrao(QStyle::StandardPixmap icone, const QStyle *estilo)
{
    // Standard pixmaps paired with theme icon names; those not listed keep the style's own icon.
    static const QHash<int, const char *> nomes{
        {QStyle::SP_FileIcon, "document-new"},
        {QStyle::SP_TrashIcon, "edit-delete"},
        {QStyle::SP_DialogSaveButton, "document-save"},
        {QStyle::SP_DialogCancelButton, "dialog-cancel"},
        {QStyle::SP_FileDialogDetailedView, "document-print-preview"},
        {QStyle::SP_MediaSkipBackward, "go-first"},
        {QStyle::SP_ArrowBack, "go-previous"},
        {QStyle::SP_ArrowForward, "go-next"},
        {QStyle::SP_MediaSkipForward, "go-last"},
        {QStyle::SP_ArrowUp, "view-sort-ascending"},
        {QStyle::SP_ArrowDown, "view-sort-descending"},
        {QStyle::SP_BrowserReload, "view-refresh"},
        {QStyle::SP_DialogCloseButton, "window-close"},
        {QStyle::SP_FileDialogContentsView, "edit-find"},
    };
    // Without a style there is no fallback, so the icon is null unless the theme has the name.
    const QIcon proprio = estilo ? estilo->standardIcon(icone) : QIcon();
    const char *nome = nomes.value(icone);
    return nome ? QIcon::fromTheme(QString::fromLatin1(nome), proprio) : proprio;
}
