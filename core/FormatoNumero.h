#pragma once

#include <QString>
#include <QStringView>

// The one place that turns a number into the text the user sees, prints or
// finds in a file. Brazilian Portuguese symbols: decimal comma, "." between
// thousands. Never format a figure with QString::asprintf or QString::number.
//
// Patterns (as the screens and reports name them):
//   "%W.Df"  D decimals, no thousands separators, right-aligned in W characters
//            ("%8.2f": 1234.5 -> " 1234,50")
//   "%W.Dn"  D decimals with thousands separators ("%8.2n": 1234.5 -> "1.234,50")
//   "%W.Dd"  a whole number (D is ignored), no separators
//   "%-W..." left-aligned instead of right-aligned
// W and D are optional; a field wider than W is never cut.
//
// Rounding: the value is first taken in its shortest decimal form (15
// significant digits, the form a person sees in a spreadsheet cell), then the
// digits are rounded half away from zero: 0.125 -> "0,13", 2.675 -> "2,68",
// -2.5 with no decimals -> "-3". A result that rounds to zero never shows a
// minus sign ("-0,00" is shown as "0,00"). Infinite and NaN values show "INF",
// "-INF" and "NAN".
namespace FormatoNumero
{

// The number in the pattern; an unknown pattern gives the general form.
QString formatar(QStringView padrao, double valor);

// "%W.Df" and "%W.Dn" without parsing a pattern.
QString fixo(double valor, int decimais, int largura = 0);
QString numero(double valor, int decimais, int largura = 0);

// The general form: shortest text with up to 15 significant digits, decimal
// comma, no separators, no trailing zeros; exponent form ("1,5E+20") below
// 1E-5 and from 1E15 on. 1.07 -> "1,07", 0.65 -> "0,65", 22 -> "22".
QString geral(double valor);

// The count screens' figures: "%8.0f" and "%8.2n".
inline QString inteiro8(double valor)
{
    return fixo(valor, 0, 8);
}
inline QString decimal8(double valor)
{
    return numero(valor, 2, 8);
}

// A cost: "R$ " followed by "%W.Dn" without padding ("R$ 1.234,50").
QString moeda(double valor, int decimais = 2);

} // namespace FormatoNumero
