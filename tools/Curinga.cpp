/*
 * Turns a wildcard mask into an anchored regular expression once, at construction, so corresponde
 * only runs a match.
 */
#include "tools/Curinga.h"

Curinga::Curinga(const QString &mascara)
{
    QString padrao;
    // Special-cased so names without a dot match too.
    if (mascara == QLatin1String("*.*")) {
        padrao = QStringLiteral(".*");
    } else {
        for (QChar c : mascara) {
            if (c == QLatin1Char('*'))
                padrao += QLatin1String(".*");
            else if (c == QLatin1Char('?'))
                padrao += QLatin1Char('.');
            else
                padrao += QRegularExpression::escape(QString(c));
        }
    }
    m_expressao.setPattern(QRegularExpression::anchoredPattern(padrao));
    // Lets "*" and "?" also cover line breaks in names.
    m_expressao.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
}

bool Curinga::corresponde(const QString &nome) const
{
    return m_expressao.match(nome).hasMatch();
}
