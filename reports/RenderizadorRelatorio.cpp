#include "reports/RenderizadorRelatorio.h"

#include "reports/MotorRelatorio.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace
{

constexpr double UnidadesPorMm = 1200.0 / 25.4;

QRectF unidades(const QRectF &mm)
{
    return QRectF(mm.x() * UnidadesPorMm, mm.y() * UnidadesPorMm, mm.width() * UnidadesPorMm,
                  mm.height() * UnidadesPorMm);
}

QPageSize tamanhoPagina(const DocumentoRelatorio &d)
{
    return QPageSize(d.papel, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Each line at its baseline, placed by the same measures as the layout
// (cheaper than laying the text out again on every device).
void desenharTexto(QPainter &p, const ElementoPagina &e)
{
    const double alturaLinha = MedidaTexto::alturaLinha(e.fonte);
    double y = e.retangulo.top() + MedidaTexto::ascendente(e.fonte);
    const auto desenharLinha = [&](const QString &linha) {
        double x = e.retangulo.left();
        if (e.alinhamento & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double sobra = e.retangulo.width() - MedidaTexto::largura(linha, e.fonte);
            x += (e.alinhamento & Qt::AlignRight) ? sobra : sobra / 2;
        }
        p.drawText(QPointF(x * UnidadesPorMm, y * UnidadesPorMm), linha);
        y += alturaLinha;
    };
    if (!e.texto.contains(QLatin1Char('\n'))) {
        desenharLinha(e.texto);
        return;
    }
    for (const QString &linha : e.texto.split(QLatin1Char('\n')))
        desenharLinha(linha);
}

} // namespace

namespace RenderizadorRelatorio
{

void desenharPagina(QPainter &p, const PaginaRelatorio &pagina, double pixelsPorMm)
{
    p.save();
    p.scale(pixelsPorMm / UnidadesPorMm, pixelsPorMm / UnidadesPorMm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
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
            desenharTexto(p, e);
            break;
        case ElementoPagina::Tipo::Linha:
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

QImage imagemPagina(const DocumentoRelatorio &d, int indice, double pixelsPorMm)
{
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
    const int total = int(d.paginas.size());
    if (de <= 0)
        de = 1;
    if (ate <= 0 || ate > total)
        ate = total;
    dispositivo.setPageLayout(QPageLayout(tamanhoPagina(d), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&dispositivo)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível iniciar a impressão.");
        return false;
    }
    const double pixelsPorMm = dispositivo.logicalDpiX() / 25.4;
    for (int i = de; i <= ate; ++i) {
        if (i > de && !dispositivo.newPage()) {
            if (erro)
                *erro = QStringLiteral("A impressão foi interrompida na página %1.").arg(i);
            p.end();
            return false;
        }
        desenharPagina(p, d.paginas.at(i - 1), pixelsPorMm);
    }
    if (!p.end()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível concluir a impressão.");
        return false;
    }
    return true;
}

bool gravarPdf(const DocumentoRelatorio &d, const QString &arquivo, QString *erro)
{
    {
        QFile teste(arquivo);
        if (!teste.open(QIODevice::WriteOnly)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                            .arg(QFileInfo(arquivo).absoluteFilePath(), teste.errorString());
            return false;
        }
    }
    QPdfWriter pdf(arquivo);
    pdf.setResolution(1200);
    pdf.setTitle(d.titulo);
    pdf.setCreator(QStringLiteral("Zelmora"));
    QString motivo;
    if (!imprimir(pdf, d, &motivo)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(arquivo);
        return false;
    }
    return true;
}

} // namespace RenderizadorRelatorio
