/*
 * Turns a typed search text into a parameterised SQL condition on one column of a Conjunto,
 * choosing the SQL by the column's declared type and by the database engine. Text columns get a
 * contains-match that ignores case and accents and is marked as costly. Integer, real or currency,
 * and date columns get an equality with a typed bound value, or a refusal built by recusa.
 * FiltroLista uses operator== to avoid adding the same condition twice.
 */
#include "registers/CondicaoPesquisa.h"

#include "core/LeituraNumero.h"
#include "data/Conjunto.h"
#include "data/Esquema.h"
#include "data/FuncoesSQLite.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

QString recusa(const QString &pesquisa, const QString &motivo, const QString &coluna)
{
    // The message quotes the trimmed search, then the reason, then the column's title.
    return QStringLiteral("Pesquisa inválida: \"%1\" %2 (coluna %3).").arg(pesquisa, motivo, coluna);
}

} // namespace

bool CondicaoPesquisa::operator==(const CondicaoPesquisa &outra) const
{
    if (m_texto != outra.m_texto || m_valores.size() != outra.m_valores.size())
        return false;
    // Each value must match in type as well as in value, so an int bound value and a double of
    // equal amount count as different conditions, even where QVariant would compare them equal.
    for (int i = 0; i < m_valores.size(); ++i)
        if (m_valores.at(i).typeId() != outra.m_valores.at(i).typeId() ||
            m_valores.at(i) != outra.m_valores.at(i))
            return false;
    return true;
}

CondicaoPesquisa::Resultado CondicaoPesquisa::compor(const Conjunto &conjunto, const QString &campo,
                                                     const QString &pesquisa, CondicaoPesquisa *condicao,
                                                     QString *erro)
{
    const QString texto = pesquisa.trimmed();
    const QString expressao = conjunto.expressao(campo);
    // Nenhuma, not Invalida: an empty search or a column without an expression adds nothing and
    // sets no error.
    if (texto.isEmpty() || expressao.isEmpty())
        return Resultado::Nenhuma;
    const QString titulo = conjunto.titulo(campo);
    auto invalida = [&](const QString &motivo) {
        if (erro)
            *erro = recusa(texto, motivo, titulo);
        return Resultado::Invalida;
    };

    switch (conjunto.tipo(campo)) {
    case Esquema::Tipo::Texto:
        // A contains-search that ignores case and accents on both engines.
        if (conjunto.banco().motor() == Motor::SQLite) {
            *condicao =
                CondicaoPesquisa(QStringLiteral("zor_semelhante(%1, ?)").arg(expressao),
                                 {QString(QLatin1Char('%') + semAcento(texto) + QLatin1Char('%'))}, true);
        } else {
            // The parameter is cast so that a text longer than the column is
            // not refused as a truncation; it is folded like SQLite's so that
            // the same search is the same condition.
            const QString valor = QLatin1Char('%') + semAcento(texto) + QLatin1Char('%');
            // The cast length is the pattern's length, including both percent signs; a folded text
            // of 4 letters gives a 6-character pattern and varchar(6).
            const QString colacao =
                QStringLiteral("%1 collate UNICODE_CI_AI like cast(? as varchar(%2) character set UTF8)")
                    .arg(expressao)
                    .arg(valor.size());
            const QString copia = conjunto.expressaoPesquisa(campo);
            // The folded copy is used only when the column has a copy expression and every
            // character of the pattern is below 0x80. The copy form binds the pattern twice, once
            // for the copy's like and once for the collation fallback.
            const bool ascii = std::all_of(valor.begin(), valor.end(), [](QChar c) { return c.unicode() < 0x80; });
            if (copia.isEmpty() || !ascii) {
                *condicao = CondicaoPesquisa(colacao, {valor}, true);
            } else {
                // The folded copy compares byte for byte (plain ASCII); a row
                // without a copy (letters the copy does not fold) goes through
                // the collation, so the same rows are found either way.
                *condicao = CondicaoPesquisa(
                    QStringLiteral("(%1 like cast(? as varchar(%2) character set %3) or "
                                   "(%1 is null and %4))")
                        .arg(copia)
                        .arg(valor.size())
                        .arg(Esquema::ConjuntoCopia, colacao),
                    {valor, valor}, true);
            }
        }
        return Resultado::Condicao;
    case Esquema::Tipo::Inteiro: {
        const std::optional<qint64> n = LerInteiro(texto);
        if (!n)
            return invalida(QStringLiteral("não é um número inteiro"));
        // LerInteiro yields a 64-bit value; a value outside the int range, such as 3000000000, is
        // refused rather than cut by the cast.
        if (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            return invalida(QStringLiteral("está fora do intervalo dos números inteiros"));
        *condicao = CondicaoPesquisa(expressao + QStringLiteral(" = ?"), {QVariant(static_cast<int>(*n))});
        return Resultado::Condicao;
    }
    case Esquema::Tipo::Real:
    case Esquema::Tipo::Moeda: {
        const std::optional<double> d = LerDecimal(texto);
        // Infinity and NaN are refused as well as unreadable text.
        if (!d || !std::isfinite(*d))
            return invalida(QStringLiteral("não é um número"));
        *condicao = CondicaoPesquisa(expressao + QStringLiteral(" = ?"), {QVariant(*d)});
        return Resultado::Condicao;
    }
    case Esquema::Tipo::Data: {
        QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(texto, QStringLiteral("d/M/yyyy"));
        if (!d.isValid())
            return invalida(QStringLiteral("não é uma data no formato dd/mm/aaaa"));
        // SQLite keeps dates as ISO text, possibly with a time part.
        const QString sql = conjunto.banco().motor() == Motor::SQLite ? QStringLiteral("date(%1) = ?")
                                                                      : QStringLiteral("%1 = ?");
        *condicao = CondicaoPesquisa(
            sql.arg(expressao),
            {conjunto.banco().motor() == Motor::SQLite ? QVariant(d.toString(Qt::ISODate)) : QVariant(d)});
        return Resultado::Condicao;
    }
    }
    // Reached for any column type the switch does not list.
    return Resultado::Nenhuma;
}
