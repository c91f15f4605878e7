#include "counting/TotaisFuncoes.h"

#include "core/Banco.h"
#include "core/FormatoNumero.h"
#include "core/Vocabulario.h"

#include <QSqlQuery>

#include <cmath>

namespace
{

QString pontos(double v)
{
    return FormatoNumero::numero(v, std::fabs(v - std::round(v)) < 0.005 ? 0 : 2);
}

} // namespace

QString TotaisFuncoes::texto() const
{
    QStringList partes;
    for (const auto &[tipo, valor] : porTipo)
        partes << QStringLiteral("%1: %2").arg(tipo, pontos(valor));
    QString t = partes.join(QStringLiteral("   ")) +
                QStringLiteral("   Total: %1 pontos de função (%2 %3)")
                    .arg(pontos(total))
                    .arg(quantidade)
                    .arg(quantidade == 1 ? QStringLiteral("função") : QStringLiteral("funções"));
    if (melhoria)
        t += QStringLiteral("   Exclusões: %1").arg(pontos(excluidos));
    return t;
}

TotaisFuncoes LerTotaisFuncoes(Banco &banco, const ProjetoAlvo &alvo, GrupoFuncao grupo, bool melhoria)
{
    TotaisFuncoes t;
    t.melhoria = melhoria;
    const bool dados = grupo == GrupoFuncao::Dados;
    for (const QString &tipo : Vocabulario::TiposFuncao)
        if (dados == Vocabulario::ehFuncaoDados(tipo) && (!melhoria || tipo != Vocabulario::EEC))
            t.porTipo.append({tipo, 0.0});
    const QString tabela = OperacoesFuncao::Tabela(grupo, melhoria);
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
        t.quantidade += q.value(3).toLongLong();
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
        if (!achou)
            t.porTipo.append({tipo, soma});
    }
    return t;
}
