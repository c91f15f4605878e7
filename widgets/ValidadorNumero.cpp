/*
 * Accepts any text, empty included, whose trimmed characters are all digits, dots, commas or a
 * sign.
 */
#include "widgets/ValidadorNumero.h"

ValidadorNumero::ValidadorNumero(QObject *parent) : QValidator(parent) {}

QValidator::State ValidadorNumero::validate(QString &texto, int &) const
{
    const QString t = texto.trimmed();
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool separador = c == QLatin1Char('.') || c == QLatin1Char(',');
        // A sign counts only at index 0 of the trimmed text: " -5" passes, "5-" is Invalid.
        const bool sinal = (c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0;
        if (!digito && !separador && !sinal)
            return Invalid;
    }
    return Acceptable;
}
