/*
 * Builds a list's where clause and bound values from a fixed clause plus the search conditions
 * added to it. texto and valores walk the same emOrdem order, so each placeholder lines up with
 * its value.
 */
#include "registers/FiltroLista.h"

#include <algorithm>

std::vector<const CondicaoPesquisa *> FiltroLista::emOrdem() const
{
    std::vector<const CondicaoPesquisa *> r;
    for (const CondicaoPesquisa &c : m_condicoes)
        r.push_back(&c);
    // A stable sort with a comparator that only puts a cheap condition before a costly one, so
    // insertion order is kept within each group.
    std::stable_sort(r.begin(), r.end(), [](const CondicaoPesquisa *a, const CondicaoPesquisa *b) {
        return !a->custosa() && b->custosa();
    });
    return r;
}

QString FiltroLista::texto() const
{
    QString r = m_clausula;
    for (const CondicaoPesquisa *c : emOrdem()) {
        // With no fixed clause the first condition opens the where clause.
        if (r.trimmed().isEmpty())
            r = QStringLiteral(" where ") + c->texto();
        else
            r += QStringLiteral(" and ") + c->texto();
    }
    return r;
}

QVariantList FiltroLista::valores() const
{
    // The fixed clause's values come first, matching its placeholders, which precede those of the
    // conditions.
    QVariantList r = m_valores;
    for (const CondicaoPesquisa *c : emOrdem())
        r += c->valores();
    return r;
}

bool FiltroLista::contem(const CondicaoPesquisa &condicao) const
{
    return std::find(m_condicoes.begin(), m_condicoes.end(), condicao) != m_condicoes.end();
}

bool FiltroLista::acrescentar(const CondicaoPesquisa &condicao)
{
    // Empty and duplicate conditions are refused, so a repeated search does not narrow the list
    // again.
    if (condicao.vazia() || contem(condicao))
        return false;
    m_condicoes.push_back(condicao);
    return true;
}
