/*
 * Sums a project's function rows of one group into the line shown under a register list.
 * LerTotaisFuncoes runs one grouped query over the group's table and folds each result row into a
 * TotaisFuncoes. Before reading, it seeds the group's kinds at zero, and for an enhancement the
 * four marks too, so they are shown even when no row has them. texto then turns the totals into a
 * single line of text.
 */
#include "counting/TotaisFuncoes.h"

#include "core/Banco.h"
#include "core/FormatoNumero.h"
#include "core/Vocabulario.h"

#include <QSqlQuery>

#include <cmath>

namespace
{

// Points are shown with no decimals when within 0.005 of a whole number, and with two otherwise:
// 35.001 gives 0 decimals, 35.5 gives 2.
QString pontos(double v)
{
    return FormatoNumero::numero(v, std::fabs(v - std::round(v)) < 0.005 ? 0 : 2);
}

} // namespace

QString TotaisFuncoes::texto() const
{
    if (melhoria) {
        QStringList partes;
        // Each mark is written with only its first letter in upper case ("INCLUSÃO" becomes
        // "Inclusão"), followed by its function count and points.
        for (const Marca &m : porMarca)
            partes << QStringLiteral("%1 %2 (%3 pf)")
                          .arg(m.marca.left(1) + m.marca.mid(1).toLower())
                          .arg(m.quantidade)
                          .arg(pontos(m.pontos));
        return QStringLiteral("Marcadas na melhoria: ") + partes.join(QStringLiteral("   ")) +
               QStringLiteral("   Sem marca (base): %1 %2")
                   .arg(semMarca)
                   .arg(semMarca == 1 ? QStringLiteral("função") : QStringLiteral("funções"));
    }
    QStringList partes;
    // Kinds come out in the order of porTipo: the seeded kinds first, then any appended while
    // reading.
    for (const auto &[tipo, valor] : porTipo)
        partes << QStringLiteral("%1: %2").arg(tipo, pontos(valor));
    QString t = partes.join(QStringLiteral("   ")) +
                QStringLiteral("   Total: %1 pontos de função (%2 %3)")
                    .arg(pontos(total))
                    .arg(quantidade)
                    .arg(quantidade == 1 ? QStringLiteral("função") : QStringLiteral("funções"));
    return t;
}

TotaisFuncoes LerTotaisFuncoes(Banco &banco, const ProjetoAlvo &alvo, GrupoFuncao grupo, bool melhoria)
{
    TotaisFuncoes t;
    t.melhoria = melhoria;
    // Every mark starts at zero, so a mark with no rows still appears, as "0 (0 pf)".
    if (melhoria)
        for (const QString &m : {Vocabulario::Inclusao, Vocabulario::Alteracao, Vocabulario::Exclusao,
                                 Vocabulario::Conversao})
            t.porMarca.append({m, 0, 0.0});
    const bool dados = grupo == GrupoFuncao::Dados;
    // An enhancement leaves EEC out of the seeds, but an EEC row read below is still appended at
    // the end.
    for (const QString &tipo : Vocabulario::TiposFuncao)
        if (dados == Vocabulario::ehFuncaoDados(tipo) && (!melhoria || tipo != Vocabulario::EEC))
            t.porTipo.append({tipo, 0.0});
    const QString tabela = OperacoesFuncao::Tabela(grupo, melhoria);
    // The development form selects an empty text in the mark's place, so both forms read the sum
    // from column 2 and the count from column 3.
    QSqlQuery q = banco.executar(
        melhoria
            ? QStringLiteral(
                  "select FUNCAO, MELHORIA, sum(PONTOS_FUNCAO), count(*) from %1 where CO_APLICATIVO = ? "
                  "and CO_PROJETO = ? group by FUNCAO, MELHORIA")
                  .arg(tabela)
            : QStringLiteral(
                  "select FUNCAO, '', sum(PONTOS_FUNCAO), count(*) from %1 where CO_APLICATIVO = ? and "
                  "CO_PROJETO = ? group by FUNCAO")
                  .arg(tabela),
        {alvo.aplicativo, alvo.projeto});
    while (q.next()) {
        const QString tipo = q.value(0).toString().trimmed();
        const double soma = q.value(2).toDouble();
        // Every grouped row adds to quantidade, including rows marked for exclusion.
        t.quantidade += q.value(3).toLongLong();
        if (melhoria) {
            const QString marca = q.value(1).toString().trimmed();
            bool marcada = false;
            for (TotaisFuncoes::Marca &m : t.porMarca)
                if (m.marca == marca) {
                    m.quantidade += q.value(3).toLongLong();
                    m.pontos += soma;
                    marcada = true;
                }
            // A mark other than the four seeded ones, blank included, counts as unmarked.
            if (!marcada)
                t.semMarca += q.value(3).toLongLong();
        }
        // Points of rows marked for exclusion go only to excluidos, never to total or to a kind.
        if (melhoria && q.value(1).toString().trimmed() == Vocabulario::Exclusao) {
            t.excluidos += soma;
            continue;
        }
        t.total += soma;
        bool achou = false;
        for (auto &par : t.porTipo)
            if (par.first == tipo) {
                par.second += soma;
                achou = true;
            }
        // A kind that was not seeded is added after the seeded ones, with this row's points.
        if (!achou)
            t.porTipo.append({tipo, soma});
    }
    return t;
}
