/*
 * Formats doubles as Brazilian Portuguese text for screens, reports and files. montar does the
 * work: non-finite values become NAN or INF texts, and whole numbers below 1e15 are printed from a
 * qint64. Any other value is rounded by arredondarDecimal on its 15-significant-digit scientific
 * string, so rounding follows the decimal digits a person sees rather than the binary value.
 * agrupar adds thousands separators and alinhar pads to a width without cutting. fixo, numero,
 * moeda and formatar wrap montar, while geral rewrites Qt's 'g' form.
 */
#include "core/FormatoNumero.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace
{

const QLocale &localeBrasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

QChar virgula()
{
    // Only the first character of the locale's symbol is used, and it is computed once, on first
    // call.
    static const QChar c = localeBrasil().decimalPoint().at(0);
    return c;
}
QChar separadorMilhar()
{
    static const QChar c = localeBrasil().groupSeparator().at(0);
    return c;
}

// |valor| rounded half away from zero to `decimais` decimals, on its shortest
// 15-digit decimal form. Returns the integer digits and the decimal digits.
void arredondarDecimal(double valor, int decimais, QString &inteira, QString &fracao)
{
    // "d.dddddddddddddde+XX": 15 significant digits, correctly rounded.
    const QString e = QString::number(std::fabs(valor), 'e', 14);
    // For 2.675 the string is "2.67500000000000e+00", which gives digitos "267500000000000" and
    // expoente 0.
    const int posE = e.indexOf(QLatin1Char('e'));
    QString digitos = e.left(posE);
    digitos.remove(QLatin1Char('.'));
    const int expoente = e.mid(posE + 1).toInt();
    // valor = 0.d1d2...d15 x 10^(expoente + 1)
    const int casasInteiras = expoente + 1;
    // With 2 decimals, 2.675 gives manter = 1 + 2 = 3. "267" is kept, and the following '5' rounds
    // it to "268", so inteira is "2" and fracao is "68".
    const int manter = casasInteiras + decimais; // significant digits kept
    QString mantidos;
    // Here the value is below the last kept decimal. 0.005 with 2 decimals has expoente -3 and
    // manter 0, and its '5' carries, giving "001" and thus 0,01. 0.004 gives "000", and 0.0004 has
    // manter -1, which always gives zero.
    if (manter <= 0) {
        // Everything is below the last decimal kept: only the first digit can carry.
        const bool sobe = manter == 0 && digitos.at(0) >= QLatin1Char('5');
        mantidos = sobe ? QStringLiteral("1") : QStringLiteral("0");
        // The carried unit is the last decimal kept.
        const int total = decimais + 1; // digits of the result, one integer digit at least
        mantidos = mantidos.rightJustified(total, QLatin1Char('0'));
    } else {
        // More digits were asked for than the 15 available, so zeros are appended and nothing is
        // rounded.
        if (manter >= digitos.size()) {
            mantidos = digitos + QString(manter - digitos.size(), QLatin1Char('0'));
        } else {
            mantidos = digitos.left(manter);
            if (digitos.at(manter) >= QLatin1Char('5')) {
                // To carry, trailing 9s become 0 and the first other digit goes up. When all
                // digits are 9 a leading 1 is added: 9.995 with 2 decimals turns "999" into
                // "1000", giving 10,00.
                int i = mantidos.size() - 1;
                while (i >= 0 && mantidos.at(i) == QLatin1Char('9')) {
                    mantidos[i] = QLatin1Char('0');
                    --i;
                }
                if (i < 0)
                    mantidos.prepend(QLatin1Char('1'));
                else
                    mantidos[i] = QChar(mantidos.at(i).unicode() + 1);
            }
        }
        // Leading zeros for numbers below one.
        if (mantidos.size() <= decimais)
            mantidos = mantidos.rightJustified(decimais + 1, QLatin1Char('0'));
    }
    inteira = mantidos.left(mantidos.size() - decimais);
    fracao = mantidos.right(decimais);
    // Padding zeros are dropped from the front, but at least one integer digit stays.
    while (inteira.size() > 1 && inteira.at(0) == QLatin1Char('0'))
        inteira.remove(0, 1);
}

QString agrupar(const QString &inteira)
{
    QString r;
    const int n = inteira.size();
    for (int i = 0; i < n; ++i) {
        // A separator goes before each digit that has a multiple of three digits after it, so
        // "1234567" becomes "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            r += separadorMilhar();
        r += inteira.at(i);
    }
    return r;
}

QString naoFinito(double valor)
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    return valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString montar(double valor, int decimais, bool separadores)
{
    if (!std::isfinite(valor))
        return naoFinito(valor);
    // Decimals outside 0 to 18 are clamped, so a negative count acts as zero.
    decimais = std::clamp(decimais, 0, 18);
    // Whole numbers (most figures of the reports) need no rounding.
    if (valor == std::trunc(valor) && std::fabs(valor) < 1e15) {
        const qint64 n = static_cast<qint64>(valor);
        // The sign is removed before grouping so that agrupar counts digits only, and it is added
        // back at the end.
        QString inteira = QString::number(n < 0 ? -n : n);
        QString r = separadores ? agrupar(inteira) : inteira;
        if (decimais > 0)
            r += virgula() + QString(decimais, QLatin1Char('0'));
        if (n < 0)
            r.prepend(QLatin1Char('-'));
        return r;
    }
    QString inteira, fracao;
    arredondarDecimal(valor, decimais, inteira, fracao);
    // When every printed digit is 0, the minus is left out, so -0.001 with 2 decimals prints
    // "0,00".
    const bool zero = inteira == QLatin1String("0") && fracao.count(QLatin1Char('0')) == fracao.size();
    QString r = separadores ? agrupar(inteira) : inteira;
    if (decimais > 0)
        r += virgula() + fracao;
    if (valor < 0 && !zero)
        r.prepend(QLatin1Char('-'));
    return r;
}

QString alinhar(const QString &texto, int largura, bool esquerda)
{
    // A text as wide as largura or wider is returned whole, so a largura of 0 means no padding.
    if (largura <= texto.size())
        return texto;
    return esquerda ? texto.leftJustified(largura) : texto.rightJustified(largura);
}

} // namespace

namespace FormatoNumero
{

QString fixo(double valor, int decimais, int largura)
{
    return alinhar(montar(valor, decimais, false), largura, false);
}

QString numero(double valor, int decimais, int largura)
{
    return alinhar(montar(valor, decimais, true), largura, false);
}

QString geral(double valor)
{
    if (!std::isfinite(valor))
        return naoFinito(valor);
    if (valor == 0)
        return QStringLiteral("0");
    // 1.5e20 gives "1.5e+20", which the steps below turn into "1,5E+20".
    QString s = QString::number(valor, 'g', 15); // C form: '.' and "e+20"
    if (s.contains(QLatin1Char('e'))) {
        const int pos = s.indexOf(QLatin1Char('e'));
        QString mantissa = s.left(pos);
        QString expoente = s.mid(pos + 1);
        const QChar sinal = expoente.at(0) == QLatin1Char('-') ? QLatin1Char('-') : QLatin1Char('+');
        // The sign is taken off and leading exponent zeros are dropped, so "1e-05" becomes "1E-5".
        expoente.remove(0,
                        (expoente.at(0) == QLatin1Char('-') || expoente.at(0) == QLatin1Char('+')) ? 1 : 0);
        while (expoente.size() > 1 && expoente.at(0) == QLatin1Char('0'))
            expoente.remove(0, 1);
        s = mantissa + QLatin1Char('E') + sinal + expoente;
    }
    s.replace(QLatin1Char('.'), virgula());
    return s;
}

QString moeda(double valor, int decimais)
{
    return QStringLiteral("R$ ") + numero(valor, decimais);
}

QString formatar(QStringView padrao, double valor)
{
    // %[-][W][.D](f|n|d)
    if (padrao.size() < 2 || padrao.front() != QLatin1Char('%'))
        return geral(valor);
    qsizetype i = 1;
    bool esquerda = false;
    if (i < padrao.size() && padrao.at(i) == QLatin1Char('-')) {
        esquerda = true;
        ++i;
    }
    // lerInteiro moves the shared index over digits and writes its target only when a digit was
    // read. A missing W therefore stays 0, and a missing D keeps its current value.
    auto lerInteiro = [&](int &destino) {
        const qsizetype inicio = i;
        while (i < padrao.size() && padrao.at(i).isDigit())
            ++i;
        if (i > inicio)
            destino = padrao.mid(inicio, i - inicio).toInt();
    };
    int largura = 0, decimais = 2;
    lerInteiro(largura);
    // A '.' resets the decimals to 0, so "%8.f" prints no decimals while "%8f" keeps 2.
    if (i < padrao.size() && padrao.at(i) == QLatin1Char('.')) {
        ++i;
        decimais = 0;
        lerInteiro(decimais);
    }
    // After W and D exactly one letter must remain, so "%8.2fx" or "%8.2" fall back to the general
    // form.
    if (i != padrao.size() - 1)
        return geral(valor);
    QString texto;
    // The letter is matched case-insensitively, and 'd' ignores D.
    switch (padrao.at(i).toLower().unicode()) {
    case 'f':
        texto = montar(valor, decimais, false);
        break;
    case 'n':
        texto = montar(valor, decimais, true);
        break;
    case 'd':
        texto = montar(valor, 0, false);
        break;
    default:
        return geral(valor);
    }
    return alinhar(texto, largura, esquerda);
}

} // namespace FormatoNumero
