#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Reading of every number the user types, in the Brazilian form the program
// shows: comma as the decimal separator, dots only as thousands separators
// between groups of exactly three digits, an optional sign in front.
//   "1.500" = 1500, "1.500,25" = 1500.25, "1,5" = 1.5, "-3" = -3, "1500" = 1500
//   "1.5", "1,5.0", "12.34", "1.50", ",5", "5,", "1e3", "" -> not a number
// Spaces around the text are ignored. What the program displays (integers
// with or without grouping, decimals with the comma) reads back to the same
// value.

// The message of every typed value that is not a valid number.
inline const QString MensagemValorInvalido = QStringLiteral("Valor inválido para o campo!");

// An integer (no decimal part); none when the text is not one or does not
// fit in 64 bits.
std::optional<qint64> LerInteiro(QStringView texto);
// A number with or without decimals; none when the text is not one.
std::optional<double> LerDecimal(QStringView texto);

// The same, throwing Recusa(MensagemValorInvalido, campo) on failure.
qint64 LerInteiroOuRecusar(QStringView texto, const QString &campo = {});
double LerDecimalOuRecusar(QStringView texto, const QString &campo = {});
