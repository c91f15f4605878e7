#pragma once

#include <QByteArrayView>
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
// The refusal of a name, title, description or code typed or imported into
// the field `campo`, which holds `maximo` characters: a text with a control
// character, or longer than the field (a text is never cut to fit). Empty
// when the text may be saved.
QString RecusaTexto(QStringView texto, const QString &campo, qsizetype maximo);

// A CSV cell that no spreadsheet reads as a formula: a text that begins,
// after any apostrophes, with "=", "+", "-", "@", a tab or a carriage return
// gets one apostrophe in front. CelulaCsvOriginal takes that apostrophe
// away again, so a cell written by CelulaCsvSegura reads back as its text.
QString CelulaCsvSegura(const QString &texto);
QByteArrayView CelulaCsvOriginal(QByteArrayView celula);
