/*
 * Keeps each project's point totals in its PONTOS_D (development) or PONTOS_M (enhancement) row,
 * keyed by application and project code. The Criar methods insert default rows only when none
 * exists yet. The Recalcular methods sum PONTOS_FUNCAO from the function tables and write the
 * sums, cut to two decimals, into the total columns. The Total methods recompute first and then
 * read those columns. CriarPontosM copies the factor of a development project's PONTOS_D row, so
 * that row must exist first for the factor to be nonzero.
 */
#include "core/PontosProjeto.h"

#include "core/Banco.h"
#include "core/RegrasContagem.h"
#include "core/Utilitarios.h"
#include "core/Vocabulario.h"

#include <QHash>

namespace {

// Appended to every statement; its two placeholders take the application and then the project, so
// each value list ends with those two after any values for the columns being set.
const QString CondicaoProjeto = QStringLiteral(" where CO_APLICATIVO = ? and CO_PROJETO = ?");

// An unknown kind yields an empty column name, which RecalcularPontosMelhoria takes as nothing to
// update.
QString colunaMelhoria(const QString &tipo)
{
    if (tipo == Vocabulario::Alteracao)
        return QStringLiteral("PONTOS_ALT_M");
    if (tipo == Vocabulario::Exclusao)
        return QStringLiteral("PONTOS_EXC_M");
    if (tipo == Vocabulario::Inclusao)
        return QStringLiteral("PONTOS_INC_M");
    if (tipo == Vocabulario::Conversao)
        return QStringLiteral("PONTOS_CON_M");
    return {};
}

// Truncates rather than rounds, through ValorCortado: 12.349 becomes 12.34.
double cortado2(double v) { return ValorCortado(v, 2); }

} // namespace

void PontosProjeto::CriarItensInfluencia(const QString &a, const QString &p)
{
    // An existing row is left untouched, so calling this twice for the same project is harmless.
    if (m_banco.existeLinha(QStringLiteral("select CO_APLICATIVO from ITEM_INF") + CondicaoProjeto, {a, p}))
        return;
    // The value list has to match the statement's 20 placeholders: the two keys, 14 numeric zeros,
    // then one string of '0' per mark pattern, as long as that pattern's tamanho.
    QVariantList valores{a, p};
    for (int i = 0; i < 14; ++i)
        valores << 0;
    for (const auto &padrao : Vocabulario::PadroesMarcas)
        valores << QString(padrao.tamanho, QLatin1Char('0'));
    m_banco.executar(QStringLiteral("insert into ITEM_INF values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                    "?, ?, ?, ?)"),
                     valores);
}

void PontosProjeto::CriarPontosD(const QString &a, const QString &p)
{
    if (m_banco.existeLinha(QStringLiteral("select CO_APLICATIVO from PONTOS_D") + CondicaoProjeto, {a, p}))
        return;
    // 0.65 equals FatorAjuste(0), the factor for a total influence of 0.
    m_banco.executar(QStringLiteral("insert into PONTOS_D values (?, ?, 0, 0, 0, 0, 0, 0, 0, 0.65)"), {a, p});
}

void PontosProjeto::CriarPontosM(const QString &a, const QString &m, const QString &d)
{
    double fator = 0;
    {
        QSqlQuery q = m_banco.executar(QStringLiteral("select FATOR_AJUSTE from PONTOS_D") + CondicaoProjeto, {a, d});
        // Every row is counted so that a missing or duplicated development row can be told apart
        // from exactly one.
        int linhas = 0;
        while (q.next()) {
            if (++linhas == 1)
                fator = q.value(0).toDouble();
        }
        // No development row, or more than one, gives the new enhancement row a factor of 0.
        if (linhas != 1)
            fator = 0;
    }
    // Checked only after the factor is read; an existing enhancement row ends the call without
    // change.
    if (m_banco.existeLinha(QStringLiteral("select CO_APLICATIVO from PONTOS_M") + CondicaoProjeto, {a, m}))
        return;
    // Both factor columns start from the development factor; GravarFatorAjuste later replaces only
    // FATOR_AJUSTE_M.
    const double f = cortado2(fator);
    m_banco.executar(QStringLiteral("insert into PONTOS_M (CO_APLICATIVO, CO_PROJETO, PONTOS_INC_M, PONTOS_ALT_M, "
                                    "PONTOS_EXC_M, PONTOS_CON_M, FATOR_AJUSTE_M, FATOR_AJUSTE_D) "
                                    "values (?, ?, 0, 0, 0, 0, ?, ?)"),
                     {a, m, f, f});
}

void PontosProjeto::RecalcularPontosTipo(const QString &a, const QString &p, const QString &tipo)
{
    // Besides skipping unknown kinds, this check matters because tipo is pasted into the column
    // name of the update below.
    if (std::find(Vocabulario::TiposFuncao.begin(), Vocabulario::TiposFuncao.end(), tipo) ==
        Vocabulario::TiposFuncao.end())
        return;
    // Data function kinds are summed from FUN_TD_D, transaction kinds from FUN_TT_D.
    const QString tabela = Vocabulario::ehFuncaoDados(tipo) ? QStringLiteral("FUN_TD_D") : QStringLiteral("FUN_TT_D");
    const double soma = m_banco
                            .valor(QStringLiteral("select SUM(PONTOS_FUNCAO) from ") + tabela + CondicaoProjeto +
                                       QStringLiteral(" and FUNCAO = ?"),
                                   {a, p, tipo})
                            .toDouble();
    // The column is PONTOS_ followed by the kind, so "ALI" updates PONTOS_ALI.
    m_banco.executar(QStringLiteral("update PONTOS_D set PONTOS_") + tipo + QStringLiteral(" = ?") + CondicaoProjeto,
                     {cortado2(soma), a, p});
}

void PontosProjeto::RecalcularPontosD(const QString &a, const QString &p)
{
    // One grouped read per function table and one update give the same values
    // as recomputing the six kinds one by one, in a fraction of the time.
    QHash<QString, double> somas;
    auto somar = [&](const QString &tabela, bool dados) {
        QSqlQuery q = m_banco.executar(QStringLiteral("select FUNCAO, SUM(PONTOS_FUNCAO) from ") + tabela +
                                           CondicaoProjeto + QStringLiteral(" group by FUNCAO"),
                                       {a, p});
        while (q.next()) {
            const QString funcao = q.value(0).toString();
            // Only kinds that belong to the table being read are kept: data kinds from FUN_TD_D,
            // the others from FUN_TT_D. This matches the table choice of RecalcularPontosTipo.
            if (Vocabulario::ehFuncaoDados(funcao) == dados)
                somas[funcao] += q.value(1).toDouble();
        }
    };
    // The reads and the single update run in one transaction.
    m_banco.transacao([&] {
        somar(QStringLiteral("FUN_TD_D"), true);
        somar(QStringLiteral("FUN_TT_D"), false);
        QVariantList valores;
        QString sql = QStringLiteral("update PONTOS_D set ");
        bool primeiro = true;
        // One "PONTOS_<kind> = ?" per TiposFuncao entry, with values pushed in the same order; a
        // kind without rows takes 0 from somas.value.
        for (const QString &tipo : Vocabulario::TiposFuncao) {
            sql += (primeiro ? QString() : QStringLiteral(", ")) + QStringLiteral("PONTOS_") + tipo +
                   QStringLiteral(" = ?");
            primeiro = false;
            valores << cortado2(somas.value(tipo));
        }
        // The keys come last to fill the placeholders of CondicaoProjeto.
        valores << a << p;
        m_banco.executar(sql + CondicaoProjeto, valores);
    });
}

void PontosProjeto::RecalcularPontosMelhoria(const QString &a, const QString &p, const QString &tipo)
{
    const QString coluna = colunaMelhoria(tipo);
    if (coluna.isEmpty())
        return;
    const QString condicao = CondicaoProjeto + QStringLiteral(" and MELHORIA = ?");
    // A kind's total is its data points plus its transaction points: 12.5 + 7.25 gives 19.75.
    const double dados =
        m_banco.valor(QStringLiteral("select SUM(PONTOS_FUNCAO) from FUN_TD_M") + condicao, {a, p, tipo}).toDouble();
    const double transacoes =
        m_banco.valor(QStringLiteral("select SUM(PONTOS_FUNCAO) from FUN_TT_M") + condicao, {a, p, tipo}).toDouble();
    m_banco.executar(QStringLiteral("update PONTOS_M set ") + coluna + QStringLiteral(" = ?") + CondicaoProjeto,
                     {cortado2(dados + transacoes), a, p});
}

void PontosProjeto::RecalcularPontosM(const QString &a, const QString &p)
{
    QHash<QString, double> somas;
    auto somar = [&](const QString &tabela) {
        QSqlQuery q = m_banco.executar(QStringLiteral("select MELHORIA, SUM(PONTOS_FUNCAO) from ") + tabela +
                                           CondicaoProjeto + QStringLiteral(" group by MELHORIA"),
                                       {a, p});
        // Both tables add into the same kind here, with no filter by table; kinds outside
        // TiposMelhoria are summed but never written.
        while (q.next())
            somas[q.value(0).toString()] += q.value(1).toDouble();
    };
    m_banco.transacao([&] {
        somar(QStringLiteral("FUN_TD_M"));
        somar(QStringLiteral("FUN_TT_M"));
        QVariantList valores;
        QStringList atribuicoes;
        for (const QString &tipo : Vocabulario::TiposMelhoria) {
            atribuicoes << colunaMelhoria(tipo) + QStringLiteral(" = ?");
            valores << cortado2(somas.value(tipo));
        }
        valores << a << p;
        m_banco.executar(QStringLiteral("update PONTOS_M set ") + atribuicoes.join(QStringLiteral(", ")) +
                             CondicaoProjeto,
                         valores);
    });
}

void PontosProjeto::GravarFatorAjuste(const QString &a, const QString &p, double t, const QString &categoria)
{
    // Factor = 0.65 + 0.01 × t, cut to two decimals: t = 37 gives 1.02. Development writes
    // FATOR_AJUSTE, enhancement writes FATOR_AJUSTE_M, and any other category writes nothing.
    const double fator = cortado2(static_cast<double>(FatorAjuste(t)));
    if (categoria == Vocabulario::Desenvolvimento)
        m_banco.executar(QStringLiteral("update PONTOS_D set FATOR_AJUSTE = ?") + CondicaoProjeto, {fator, a, p});
    else if (categoria == Vocabulario::Melhoria)
        m_banco.executar(QStringLiteral("update PONTOS_M set FATOR_AJUSTE_M = ?") + CondicaoProjeto, {fator, a, p});
}

double PontosProjeto::TotalPontosD(const QString &a, const QString &p, bool comFator)
{
    // Recomputed first so the total reflects the current function tables; a project with no
    // PONTOS_D row gives 0.
    RecalcularPontosD(a, p);
    QSqlQuery q = m_banco.executar(QStringLiteral("select PONTOS_AIE, PONTOS_ALI, PONTOS_EE, PONTOS_SE, PONTOS_CE, "
                                                  "PONTOS_EEC, FATOR_AJUSTE from PONTOS_D") +
                                       CondicaoProjeto,
                                   {a, p});
    if (!q.next())
        return 0;
    double naoAjustados = 0;
    // The first six columns are the per-kind totals; with the factor, 100 unadjusted points at
    // 1.02 give 102.
    for (int i = 0; i < 6; ++i)
        naoAjustados += q.value(i).toDouble();
    return comFator ? naoAjustados * q.value(6).toDouble() : naoAjustados;
}

double PontosProjeto::TotalPontosM(const QString &a, const QString &p, bool comFatores)
{
    RecalcularPontosM(a, p);
    QSqlQuery q = m_banco.executar(QStringLiteral("select PONTOS_INC_M, PONTOS_ALT_M, PONTOS_CON_M, PONTOS_EXC_M, "
                                                  "FATOR_AJUSTE_M, FATOR_AJUSTE_D from PONTOS_M") +
                                       CondicaoProjeto,
                                   {a, p});
    if (!q.next())
        return 0;
    const double inc = q.value(0).toDouble(), alt = q.value(1).toDouble(), con = q.value(2).toDouble(),
                 exc = q.value(3).toDouble();
    if (!comFatores)
        return inc + alt + con + exc;
    // Inclusion, alteration and conversion use the enhancement factor, exclusion the development
    // one: inc 10, alt 20, con 0, exc 5, M 1.1, D 0.9 give 30 × 1.1 + 5 × 0.9 = 37.5.
    return (inc + alt + con) * q.value(4).toDouble() + exc * q.value(5).toDouble();
}
