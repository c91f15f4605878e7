#include "widgets/Icones.h"

#include <QFont>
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
    const QRectF area(0.5, 0.5, lado - 1.0, lado - 1.0);
    QLinearGradient fundo(area.topLeft(), area.bottomLeft());
    fundo.setColorAt(0, cor.lighter(135));
    fundo.setColorAt(1, cor.darker(115));
    g.setPen(QPen(cor.darker(160), 1));
    g.setBrush(fundo);
    g.drawRoundedRect(area, lado / 5.0, lado / 5.0);
    QFont fonte;
    fonte.setBold(true);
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
        const double largura = (lado - 2 * m) / 3.6;
        const double x = m + i * largura * 1.3;
        const double altura = (lado - 2 * m) * (0.4 + 0.3 * i);
        g.setBrush(cores[i]);
        g.drawRoundedRect(QRectF(x, lado - m - altura, largura, altura), 2, 2);
    }
    g.setPen(QPen(QColor(60, 60, 60), qMax(1.0, lado / 40.0)));
    g.drawLine(QPointF(m / 2, lado - m), QPointF(lado - m / 2, lado - m));
    return p;
}
