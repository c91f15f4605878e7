#pragma once

#include "core/Banco.h"

#include <QString>
#include <QVariantList>

class Conjunto;

// One condition of the list search: SQL text with "?" placeholders and the
// values bound to them, built from the type of the searched column.
//
//   text column     contains the search text, ignoring case and accents
//   integer column  equals the number
//   number column   equals the number (decimal comma or point)
//   date column     equals the date typed as dd/mm/yyyy
//
// A search text that is not a number or a date for such a column is refused
// with a message naming the column.
class CondicaoPesquisa
{
public:
    enum class Resultado { Condicao, Nenhuma, Invalida };

    CondicaoPesquisa() = default;
    CondicaoPesquisa(QString texto, QVariantList valores, bool custosa = false)
        : m_texto(std::move(texto)), m_valores(std::move(valores)), m_custosa(custosa)
    {
    }

    const QString &texto() const { return m_texto; }
    const QVariantList &valores() const { return m_valores; }
    bool vazia() const { return m_texto.isEmpty(); }
    // A text search, which folds every row's text; an equality is cheap.
    bool custosa() const { return m_custosa; }
    bool operator==(const CondicaoPesquisa &outra) const;

    // Builds the condition on the column `campo` of `conjunto` for the
    // (trimmed) search text. Resultado::Nenhuma for an empty text or a column
    // that cannot be searched; Resultado::Invalida with the reason in `erro`.
    static Resultado compor(const Conjunto &conjunto, const QString &campo, const QString &pesquisa,
                            CondicaoPesquisa *condicao, QString *erro = nullptr);

private:
    QString m_texto;
    QVariantList m_valores;
    bool m_custosa = false;
};
