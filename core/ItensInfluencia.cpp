/*
 * Saves a project's influence degrees and their tick patterns in ITEM_INF, then recomputes the
 * project's adjustment factor from the degree sum. gravar does everything in one transaction: it
 * requires the project to be editable, updates the existing row or inserts a new one, then writes
 * the factor. padroesDosGraus derives four pattern strings from the degrees at positions 6, 8, 11
 * and 13.
 */
#include "core/ItensInfluencia.h"

#include "core/Banco.h"
#include "core/PontosProjeto.h"
#include "core/Vocabulario.h"

#include <QStringList>

#include <numeric>

// The sum starts from an int 0, so the degrees add up as int; gravar passes it on as the
// adjustment total.
int ItensInfluencia::total() const { return std::accumulate(graus.begin(), graus.end(), 0); }

std::array<QString, 4> ItensInfluencia::padroesDosGraus(const std::array<int, 14> &g)
{
    // Interface: 1 tick = 1 item (degree 1), 4 ticks = degree 2; the
    // "multilingual" statement counts 6 items and the additional statement
    // 1, 2 or 3 gives degree 3, 4 or 5.
    static const char *const interface[] = {"0000000000000000", "1000000000000000", "1111000000000000",
                                            "00000000000000011", "00000000000000012", "00000000000000013"};
    // Complex processing: one tick per degree.
    static const char *const processamento[] = {"00000", "10000", "11000", "11100", "11110", "11111"};
    // Operational ease: statements 2..6 weigh 1, 2, 1, 1, 1.
    static const char *const operacional[] = {"000000", "010000", "001000", "011000", "011100", "011110"};
    // Ease of change: weights 1, 2, 3, 1, 2.
    static const char *const mudancas[] = {"00000", "10000", "01000", "00100", "10100", "01100"};
    // Clamping to 0..5 keeps every index inside the six entries of each table: a degree of 7 takes
    // the degree-5 pattern, -1 the degree-0 one.
    auto grau = [&](int i) { return std::clamp(g[i], 0, 5); };
    return {QString::fromLatin1(interface[grau(6)]), QString::fromLatin1(processamento[grau(8)]),
            QString::fromLatin1(operacional[grau(11)]), QString::fromLatin1(mudancas[grau(13)])};
}

OperacoesProjeto::Projeto ItensInfluencia::gravar(Banco &banco, const QString &a, const QString &p) const
{
    OperacoesProjeto::Projeto projeto;
    // The editability check, the row write and the factor write commit or roll back together.
    banco.transacao([&] {
        projeto = OperacoesProjeto::ExigirEditavel(banco, a, p);
        // Degrees come first, then patterns, the same order as the update's column list built from
        // Caracteristicas then PadroesMarcas.
        QVariantList valores;
        for (int v : graus)
            valores << v;
        for (const QString &s : padroes)
            valores << s;
        if (banco.existeLinha(QStringLiteral("select CO_APLICATIVO from ITEM_INF where CO_APLICATIVO = ? and "
                                             "CO_PROJETO = ?"),
                              {a, p})) {
            QStringList colunas;
            for (const auto &c : Vocabulario::Caracteristicas)
                colunas << QString::fromLatin1(c.coluna) + QStringLiteral(" = ?");
            for (const auto &m : Vocabulario::PadroesMarcas)
                colunas << QString::fromLatin1(m.coluna) + QStringLiteral(" = ?");
            // The key goes last to fill the where clause's two placeholders.
            valores << a << p;
            banco.executar(QStringLiteral("update ITEM_INF set ") + colunas.join(QStringLiteral(", ")) +
                               QStringLiteral(" where CO_APLICATIVO = ? and CO_PROJETO = ?"),
                           valores);
        } else {
            // Prepending p and then a leaves the list starting with application, project, matching
            // the insert's positional column order.
            valores.prepend(p);
            valores.prepend(a);
            banco.executar(QStringLiteral("insert into ITEM_INF values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                          "?, ?, ?, ?, ?, ?)"),
                           valores);
        }
        // Uses the category that ExigirEditavel returned, so the factor is written inside the same
        // transaction.
        PontosProjeto(banco).GravarFatorAjuste(a, p, total(), projeto.categoria);
    });
    return projeto;
}
