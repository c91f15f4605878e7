#pragma once

#include <QString>
#include <QStringView>

// Text limits counted as the databases count them: in characters (Unicode
// code points), never in UTF-16 units.

// Number of characters of `texto`; a lone surrogate counts as one.
qsizetype ContarCaracteres(QStringView texto);
// `texto` cut to at most `maximo` characters. The cut falls on a boundary
// between user-perceived characters: a surrogate pair or a letter with its
// combining accents is kept whole or dropped whole.
QString CortarCaracteres(const QString &texto, qsizetype maximo);
// True when `texto` holds a control character (C0, DEL or C1).
bool TemCaractereControle(QStringView texto);
