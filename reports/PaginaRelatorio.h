#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The laid-out pages of a report: what the printer, the PDF file and the
// preview draw, and what tests inspect. Every measure is in millimetres from
// the top-left corner of the paper.

struct FonteRelatorio {
    double pontos = 9; // size in typographic points
    bool negrito = false;
    bool italico = false;
    bool operator==(const FonteRelatorio &) const = default;
};

struct ElementoPagina {
    enum class Tipo { Texto, Linha, Imagem };
    Tipo tipo = Tipo::Texto;
    QRectF retangulo; // the text box, the line's extent (a horizontal line has zero height), the picture box
    QString nome;     // the label's name ("lblALI", "qrTotalPontos"), empty for plain captions
    QString texto;    // one line or several separated by '\n'
    FonteRelatorio fonte;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop;
    double espessura = 0.2; // line width in millimetres
    QImage imagem;
};

struct PaginaRelatorio {
    QList<ElementoPagina> elementos;

    // The first text with this name, or null.
    const ElementoPagina *elemento(const QString &nome) const;
    // Every text of the page in reading order (top to bottom, left to right).
    QStringList textos() const;
};

struct DocumentoRelatorio {
    QString titulo;
    QString nomeArquivo;    // suggested PDF name without folder
    QSizeF papel{210, 297}; // paper size in millimetres
    QList<PaginaRelatorio> paginas;
};
