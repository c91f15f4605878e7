/*
 * Counts and cuts text by code points, detects control characters, and guards CSV cells against
 * formula reading. RecusaTexto combines the control check and the length check into one message.
 */
#include "core/Texto.h"

#include <QTextBoundaryFinder>

qsizetype ContarCaracteres(QStringView texto)
{
    qsizetype n = 0;
    // A valid surrogate pair advances i twice but n once: "a😀" is 3 UTF-16 units and 2 characters.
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
    // The count of UTF-16 units is never below the count of characters, so this text already fits.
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
    // If fim splits a grapheme, the cut moves back to its start. For "e" plus a combining acute
    // with maximo 1, the result is empty, so the result may be shorter than maximo.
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
        // The C0 range includes tab and newline, then DEL and C1 (0x7F–0x9F).
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return true;
    }
    return false;
}

QString RecusaTexto(QStringView texto, const QString &campo, qsizetype maximo)
{
    if (TemCaractereControle(texto))
        return QStringLiteral("O campo %1 contém caractere de controle.").arg(campo);
    const qsizetype caracteres = ContarCaracteres(texto);
    if (caracteres > maximo)
        return QStringLiteral("O campo %1 aceita até %2 caracteres; o texto tem %3.")
            .arg(campo)
            .arg(maximo)
            .arg(caracteres);
    return {};
}

namespace
{

// True when `texto` begins, after any apostrophes, with a character that
// makes a spreadsheet take the cell as a formula.
template <typename Texto>
bool comecaComoFormula(const Texto &texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == '\'')
        ++i;
    if (i >= texto.size())
        return false;
    const auto c = texto[i];
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

} // namespace

QString CelulaCsvSegura(const QString &texto)
{
    return comecaComoFormula(texto) ? QLatin1Char('\'') + texto : texto;
}

QByteArrayView CelulaCsvOriginal(QByteArrayView celula)
{
    // Removes just one apostrophe, and only when the rest still reads as a formula: "'=1" gives
    // "=1", "''=1" gives "'=1", "'abc" stays as it is.
    return celula.startsWith('\'') && comecaComoFormula(celula) ? celula.sliced(1) : celula;
}
