#pragma once

#include "registers/CondicaoPesquisa.h"

#include <QString>
#include <QVariantList>

#include <vector>

// The condition in force on a list: the fixed where clause a window sets
// (" where CO_APLICATIVO is not null ", possibly with "?" placeholders and
// their values) followed by the search conditions added since, joined by
// " and ". Each search narrows the list; a condition already in force is not
// added twice. Equalities come before text searches, so that the engine
// folds the texts only of the rows the equalities let through.
class FiltroLista
{
public:
    FiltroLista() = default;
    FiltroLista(QString clausula, QVariantList valores = {})
        : m_clausula(std::move(clausula)), m_valores(std::move(valores))
    {
    }

    // The whole condition and its values, in placeholder order.
    QString texto() const;
    QVariantList valores() const;
    bool vazio() const { return m_clausula.trimmed().isEmpty() && m_condicoes.empty(); }

    const QString &clausula() const { return m_clausula; }
    const std::vector<CondicaoPesquisa> &condicoes() const { return m_condicoes; }
    bool contem(const CondicaoPesquisa &condicao) const;
    // Adds a search condition; false when it is already in force.
    bool acrescentar(const CondicaoPesquisa &condicao);

private:
    std::vector<const CondicaoPesquisa *> emOrdem() const;

    QString m_clausula;
    QVariantList m_valores;
    std::vector<CondicaoPesquisa> m_condicoes;
};
