#pragma once

#include "reports/PaginaRelatorio.h"

#include <QDateTime>
#include <QString>

class DefinicaoRelatorio;
class QPagedPaintDevice;
class QPainter;

// Draws the laid-out pages: the same drawing for the screen, a printer and
// a PDF file, through one transform from millimetres to the device.
namespace RenderizadorRelatorio
{

// Draws one page with the painter's origin at the paper's top-left corner
// and `pixelsPorMm` device pixels per millimetre.
void desenharPagina(QPainter &pintor, const PaginaRelatorio &pagina, double pixelsPorMm);

// A page as a picture (white paper), `pixelsPorMm` pixels per millimetre.
QImage imagemPagina(const DocumentoRelatorio &documento, int indice, double pixelsPorMm);

// Pages `de` to `ate` (1-based, inclusive; 0 for all) on a printer or a PDF
// writer set to the document's paper. The device must draw from the paper's
// corner (QPrinter::setFullPage(true), or zero margins). False with the
// reason in `erro` when the device cannot be painted on.
bool imprimir(QPagedPaintDevice &dispositivo, const DocumentoRelatorio &documento, QString *erro, int de = 0,
              int ate = 0);

// Writes a PDF file: searchable text, fonts embedded, the report's title in
// the file's properties.
bool gravarPdf(const DocumentoRelatorio &documento, const QString &arquivo, QString *erro);
// The same file laid out and written a page at a time, never holding more
// than one page: the way for long reports. `paginas` gets the page count.
bool gravarPdf(const DefinicaoRelatorio &definicao, const QString &arquivo, QString *erro, int *paginas = nullptr,
               const QDateTime &impressao = QDateTime::currentDateTime());

} // namespace RenderizadorRelatorio
