#include "core/Texto.h"

#include <QTextBoundaryFinder>

qsizetype ContarCaracteres(QStringView texto)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i, ++n) {
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            ++i;
    }
    return n;
}

QString CortarCaracteres(const QString &texto, qsizetype maximo)
{
    if (maximo <= 0)
        return {};
    if (texto.size() <= maximo)
        return texto; // never more characters than UTF-16 units
    // The UTF-16 position just after the `maximo`-th character.
    qsizetype fim = 0;
    for (qsizetype n = 0; n < maximo && fim < texto.size(); ++n) {
        if (texto.at(fim).isHighSurrogate() && fim + 1 < texto.size() && texto.at(fim + 1).isLowSurrogate())
            fim += 2;
        else
            ++fim;
    }
    if (fim >= texto.size())
        return texto;
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
    limites.setPosition(fim);
    if (!limites.isAtBoundary()) {
        const qsizetype anterior = limites.toPreviousBoundary();
        if (anterior >= 0)
            fim = anterior;
    }
    return texto.left(fim);
}

bool TemCaractereControle(QStringView texto)
{
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return true;
    }
    return false;
}
