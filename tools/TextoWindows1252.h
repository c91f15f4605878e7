#pragma once

#include <QByteArray>
#include <QString>

// The single-byte Windows-1252 text of archive names and list entries.
class TextoWindows1252
{
public:
    // False (and `bytes` unspecified) when some character has no Windows-1252 byte.
    static bool codificar(const QString &texto, QByteArray &bytes);
    // Every byte decodes; the five bytes Windows-1252 leaves undefined become
    // the control characters of the same number, as Windows does.
    static QString decodificar(const QByteArray &bytes);
};
