#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// Shared helpers used across the program.

// A number as an SQL literal: point as decimal separator, no grouping, exactly
// `decimais` decimals. The value is first written in its shortest general form
// (15 significant digits); extra decimals are cut, not rounded (12.345 -> 12.34);
// missing ones are filled with zeros. An empty or unreadable value gives "0.00".
QString ValorSQL(const QVariant &valor, int decimais);
// The value ValorSQL writes, as a number: what a bound parameter must carry so
// that the stored value is the same as the literal would have stored.
double ValorCortado(double valor, int decimais);
// A date as an SQL literal between single quotes, "mm/dd/yyyy hh:mm:ss"; the
// word null when the value is not a date.
QString DataSQL(const QVariant &data);
// Half-up rounding to `decimais` decimals (for non-negative values).
double Arredondar(double valor, int decimais);
// The trimmed path with a separator appended when not empty and without one.
// On this system the separator is "/"; a path that already ends in "\" (a name
// written on Windows) is left as it is.
QString IncluirBarra(const QString &caminho);
// Appends the plain files (no folders, no hidden files) of `pasta` matching
// `mascara`; a blank folder means the program's folder and a blank mask all
// files. Returns true when the list is not empty afterwards.
bool ListarArquivos(const QString &pasta, const QString &mascara, QStringList &lista, bool comPasta);
// Deletes the plain files of `pasta` matching `mascara`. A trimmed folder
// shorter than 4 characters deletes nothing (protects "/", "/tmp" and the like).
void ExcluirArquivos(const QString &pasta, const QString &mascara);
QString NomeComputador();
QString NomeUsuarioRede();
QString PastaTemporaria();
// The installation folder: $ZELMORA_HOME when set; else, for a program
// installed in a system layout (its folder "bin" next to "share/zelmora"),
// the user's data folder "Zelmora" (~/.local/share/Zelmora); else the folder
// of the program file (a build tree, or an installation made by the setup
// program, which keeps its settings next to the program).
QString PastaPrograma();
// The same rule for a program file in `pastaExecutavel`, without $ZELMORA_HOME.
QString PastaInstalacaoPara(const QString &pastaExecutavel);
