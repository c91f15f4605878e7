/*
 * Converts between QString and single-byte Windows-1252, one byte per UTF-16 unit. faixa80
 * supplies the 32 characters of bytes 0x80 to 0x9F in both directions.
 */
#include "tools/TextoWindows1252.h"

namespace
{
// Characters of bytes 0x80 to 0x9F; the others are Latin-1.
constexpr char16_t faixa80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

bool TextoWindows1252::codificar(const QString &texto, QByteArray &bytes)
{
    bytes.resize(texto.size());
    char *saida = bytes.data();
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            saida[i] = char(c);
            continue;
        }
        int achado = -1;
        // A linear search in which index j gives byte 0x80 + j, so a match at index 5 writes 0x85.
        for (int j = 0; j < 32 && achado < 0; ++j) {
            if (faixa80[j] == c)
                achado = j;
        }
        // Stops at the first unit with no byte, leaving the later bytes unwritten.
        if (achado < 0)
            return false;
        saida[i] = char(0x80 + achado);
    }
    return true;
}

QString TextoWindows1252::decodificar(const QByteArray &bytes)
{
    // Uninitialized is enough because the loop writes every position.
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar *saida = texto.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = uchar(bytes.at(i));
        saida[i] = (b >= 0x80 && b < 0xA0) ? QChar(faixa80[b - 0x80]) : QChar(b);
    }
    return texto;
}
