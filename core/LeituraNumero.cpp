/*
 * Parses numbers typed in Brazilian form. separar() splits the text into a sign, the integer
 * digits with grouping dots removed, and the decimal digits, refusing any other layout. LerInteiro
 * and LerDecimal turn those parts into values; the OuRecusar forms throw Recusa when there is no
 * value.
 */
#include "core/LeituraNumero.h"

#include "core/Recusa.h"

#include <cmath>

namespace
{

struct Partes {
    bool negativo = false;
    QString inteira; // digits only, grouping removed
    QString decimal; // digits only; empty when there is no comma
    bool temVirgula = false;
};

bool digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

std::optional<Partes> separar(QStringView texto)
{
    QStringView t = texto.trimmed();
    Partes p;
    // One leading sign is taken; a second sign fails later as a non-digit.
    if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))) {
        p.negativo = t.front() == QLatin1Char('-');
        t = t.mid(1);
    }
    // Only the first comma splits the text; any comma after it fails the decimal digit test.
    const qsizetype virgula = t.indexOf(QLatin1Char(','));
    QStringView inteira = virgula < 0 ? t : t.left(virgula);
    if (virgula >= 0) {
        const QStringView decimal = t.mid(virgula + 1);
        if (decimal.isEmpty())
            return std::nullopt;
        for (const QChar c : decimal)
            if (!digito(c))
                return std::nullopt; // a second comma, a dot, a letter...
        p.decimal = decimal.toString();
        p.temVirgula = true;
    }
    if (inteira.isEmpty())
        return std::nullopt;
    // Without dots any run of digits; with dots 1 to 3 digits, then groups of
    // exactly three.
    qsizetype grupo = 0;
    bool agrupado = false;
    for (qsizetype i = 0; i < inteira.size(); ++i) {
        const QChar c = inteira.at(i);
        if (c == QLatin1Char('.')) {
            // A dot is refused at the start, right after another dot, after a group that is not
            // three digits once grouping began, or after more than three leading digits: "12.345"
            // passes, "1234.567" and "1..000" fail.
            if (grupo == 0 || (agrupado ? grupo != 3 : grupo > 3))
                return std::nullopt;
            agrupado = true;
            grupo = 0;
        } else if (digito(c)) {
            ++grupo;
            p.inteira += c;
        } else {
            return std::nullopt;
        }
    }
    // The last group must also have exactly three digits, so "1.5000" is refused.
    if (agrupado && grupo != 3)
        return std::nullopt;
    return p;
}

} // namespace

std::optional<qint64> LerInteiro(QStringView texto)
{
    const auto p = separar(texto);
    if (!p || p->temVirgula)
        return std::nullopt;
    bool ok = false;
    // The sign is put back as text so that toLongLong checks the 64-bit range, and the minimum
    // value still reads.
    const QString digitos = (p->negativo ? QStringLiteral("-") : QString()) + p->inteira;
    const qint64 v = digitos.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> LerDecimal(QStringView texto)
{
    const auto p = separar(texto);
    if (!p)
        return std::nullopt;
    QString c = p->inteira;
    if (p->temVirgula)
        c += QLatin1Char('.') + p->decimal;
    bool ok = false;
    double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // The sign is applied only to a non-zero value, so "-0" and "-0,0" read as 0 and not as
    // negative zero.
    if (p->negativo && v != 0)
        v = -v;
    return v;
}

qint64 LerInteiroOuRecusar(QStringView texto, const QString &campo)
{
    const auto v = LerInteiro(texto);
    if (!v)
        throw Recusa(MensagemValorInvalido, campo);
    return *v;
}

double LerDecimalOuRecusar(QStringView texto, const QString &campo)
{
    const auto v = LerDecimal(texto);
    if (!v)
        throw Recusa(MensagemValorInvalido, campo);
    return *v;
}
