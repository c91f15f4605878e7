/*
 * Moves an application's projects through their life cycle on one Banco connection. It finds the
 * development project, prepares an enhancement project by copying the baseline's functions and
 * influence items into it, merges a finished enhancement back into the baseline, changes a
 * project's situation and deletes projects' rows. Tables ending in _D hold the development
 * baseline and _M the enhancement's work, keyed by application and project codes. Multi-step
 * operations run in m_banco.transacao, so nested calls join one transaction and any failure undoes
 * the whole step. VerificarNovoProjeto judges creation from what LocalizarProjetoDesenvolvimento
 * returned.
 */
#include "core/CicloProjeto.h"

#include "core/Banco.h"
#include "core/Estatisticas.h"
#include "core/PontosProjeto.h"
#include "core/Utilitarios.h"
#include "core/Vocabulario.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {
// Binds the application and then the project, so every caller lists those two values last, in that
// order.
const QString CondicaoProjeto = QStringLiteral(" where CO_APLICATIVO = ? and CO_PROJETO = ?");
} // namespace

// Takes the first row of the application's development-category project. With no such row it
// returns an empty pair, whose empty projeto VerificarNovoProjeto reads as "no development
// project".
CicloProjeto::ProjetoDesenvolvimento CicloProjeto::LocalizarProjetoDesenvolvimento(const QString &a)
{
    QSqlQuery q = m_banco.executar(
        QStringLiteral("select CO_PROJETO, SITUACAO from PROJETO where CO_APLICATIVO = ? and CATEGORIA = ?"),
        {a, Vocabulario::Desenvolvimento});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

void CicloProjeto::copiarFuncoesBase(const QString &a, const QString &m)
{
    // The category condition selects the development project: an application
    // has only one.
    m_banco.transacao([&] {
        // Runs twice with the same statement. The first pass handles data functions (FUN_TD_*,
        // counted in REG_LOGICOS) and the second transactional ones (FUN_TT_*, counted in
        // ARQ_LOGICOS).
        for (const bool dados : {true, false}) {
            const QString id = dados ? QStringLiteral("ID_FTD") : QStringLiteral("ID_FTT");
            const QString contagem = dados ? QStringLiteral("REG_LOGICOS") : QStringLiteral("ARQ_LOGICOS");
            const QString destino = dados ? QStringLiteral("FUN_TD_M") : QStringLiteral("FUN_TT_M");
            const QString origem = dados ? QStringLiteral("FUN_TD_D") : QStringLiteral("FUN_TT_D");
            // Every baseline row of the application is copied with the development project's code
            // in CO_PROJETO_D and the enhancement's code m in CO_PROJETO. The CASTs give the two
            // bound codes a declared type inside the select list.
            m_banco.executar(
                QStringLiteral("insert into %1 (%2, FUNCAO, DESCRICAO, %3, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, "
                               "CO_PROJETO_D, CO_APLICATIVO, CO_PROJETO) "
                               "select F.%2, F.FUNCAO, F.DESCRICAO, F.%3, F.ITENS_DADOS, F.COMPLEXIDADE, "
                               "F.PONTOS_FUNCAO, P.CO_PROJETO, CAST(? AS VARCHAR(10)), CAST(? AS VARCHAR(10)) "
                               "from %4 F, PROJETO P "
                               "where F.CO_APLICATIVO = ? and P.CO_APLICATIVO = ? and P.CATEGORIA = ?")
                    .arg(destino, id, contagem, origem),
                {a, m, a, a, Vocabulario::Desenvolvimento});
        }
    });
}

void CicloProjeto::copiarItensInfluencia(const QString &a, const QString &m, const QString &d)
{
    m_banco.transacao([&] {
        QSqlQuery q = m_banco.executar(QStringLiteral("select * from ITEM_INF") + CondicaoProjeto, {a, d});
        // When the development project has no ITEM_INF row, the enhancement gets new items from
        // PontosProjeto instead of a copy.
        if (!q.next()) {
            PontosProjeto(m_banco).CriarItensInfluencia(a, m);
            return;
        }
        // Values go in the table's column order, since the insert names no columns: application,
        // project, each characteristic, then each mark pattern. The statement has twenty
        // placeholders, so the two lists must hold eighteen columns in total.
        QVariantList valores{a, m};
        for (const auto &c : Vocabulario::Caracteristicas)
            valores << q.value(QString::fromLatin1(c.coluna));
        for (const auto &p : Vocabulario::PadroesMarcas)
            valores << q.value(QString::fromLatin1(p.coluna));
        // Closes the read cursor on ITEM_INF before the insert writes to the same table on the
        // same connection.
        q.finish();
        m_banco.executar(QStringLiteral("insert into ITEM_INF values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                        "?, ?, ?, ?)"),
                         valores);
    });
}

void CicloProjeto::incorporarFuncoes(const QString &a, const QString &m, const QString &d, bool dados)
{
    const QString id = dados ? QStringLiteral("ID_FTD") : QStringLiteral("ID_FTT");
    const QString contagem = dados ? QStringLiteral("REG_LOGICOS") : QStringLiteral("ARQ_LOGICOS");
    const QString base = dados ? QStringLiteral("FUN_TD_D") : QStringLiteral("FUN_TT_D");
    const QString projeto = dados ? QStringLiteral("FUN_TD_M") : QStringLiteral("FUN_TT_M");
    // SQLite has no MERGE, so there removals use a delete with a subquery and changes an update
    // ... from. On Firebird both use MERGE against the marked rows; the insert of additions is
    // shared.
    const bool sqlite = m_banco.motor() == Motor::SQLite;
    // The enhancement's rows of one mark, as `M` (each id once: the key is
    // id, application and project).
    const QString marcadas = QStringLiteral("select %1, FUNCAO, DESCRICAO, %2, ITENS_DADOS, COMPLEXIDADE, "
                                            "PONTOS_FUNCAO from %3 where CO_APLICATIVO = ? and CO_PROJETO = ? "
                                            "and MELHORIA = ?")
                                 .arg(id, contagem, projeto);

    // Removed functions leave the baseline (whatever project of the
    // application holds them).
    if (sqlite)
        m_banco.executar(QStringLiteral("delete from %1 where CO_APLICATIVO = ? and %2 in (select %2 from %3 "
                                        "where CO_APLICATIVO = ? and CO_PROJETO = ? and MELHORIA = ?)")
                             .arg(base, id, projeto),
                         {a, a, m, Vocabulario::Exclusao});
    else
        m_banco.executar(QStringLiteral("merge into %1 B using (%2) M on B.%3 = M.%3 and B.CO_APLICATIVO = ? "
                                        "when matched then delete")
                             .arg(base, marcadas, id),
                         {a, m, Vocabulario::Exclusao, a});

    // Changed functions take the new description, counts, complexity and
    // points (cut to two decimals); kind and project of the baseline row stay.
    if (sqlite)
        m_banco.executar(QStringLiteral("update %1 set DESCRICAO = M.DESCRICAO, %2 = M.%2, ITENS_DADOS = M.ITENS_DADOS, "
                                        "COMPLEXIDADE = M.COMPLEXIDADE, PONTOS_FUNCAO = zor_cortado(M.PONTOS_FUNCAO, 2) "
                                        "from (%3) M where %1.%4 = M.%4 and %1.CO_APLICATIVO = ?")
                             .arg(base, contagem, marcadas, id),
                         {a, m, Vocabulario::Alteracao, a});
    else
        // The cut as ValorCortado makes it: the value's decimal digits (ten
        // places hold every digit a count yields), then the first two.
        m_banco.executar(QStringLiteral("merge into %1 B using (%2) M on B.%3 = M.%3 and B.CO_APLICATIVO = ? "
                                        "when matched then update set DESCRICAO = M.DESCRICAO, %4 = M.%4, "
                                        "ITENS_DADOS = M.ITENS_DADOS, COMPLEXIDADE = M.COMPLEXIDADE, "
                                        "PONTOS_FUNCAO = CAST(TRUNC(CAST(COALESCE(M.PONTOS_FUNCAO, 0) AS "
                                        "NUMERIC(18, 10)), 2) AS DOUBLE PRECISION)")
                             .arg(base, marcadas, id, contagem),
                         {a, m, Vocabulario::Alteracao, a});

    // Added functions join the baseline of the development project with the
    // id they had in the enhancement project; an id the baseline already
    // holds fails the whole merge.
    m_banco.executar(QStringLiteral("insert into %1 (%2, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, %3, ITENS_DADOS, "
                                    "COMPLEXIDADE, PONTOS_FUNCAO) select %2, CO_APLICATIVO, CAST(? AS VARCHAR(10)), "
                                    "FUNCAO, DESCRICAO, %3, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO from %4 "
                                    "where CO_APLICATIVO = ? and CO_PROJETO = ? and MELHORIA = ?")
                         .arg(base, id, contagem, projeto),
                     {d, a, m, Vocabulario::Inclusao});
}

void CicloProjeto::IncorporarMelhoria(const QString &a, const QString &m, const QString &d)
{
    // Removals, changes and additions land for data functions and then for transactional ones.
    // Estatisticas::Atualizar then runs on both baseline tables, and everything commits or rolls
    // back together.
    m_banco.transacao([&] {
        incorporarFuncoes(a, m, d, true);
        incorporarFuncoes(a, m, d, false);
        Estatisticas::Atualizar(m_banco, {QStringLiteral("FUN_TD_D"), QStringLiteral("FUN_TT_D")});

        // The enhancement's characteristics replace the baseline's.
        QSqlQuery itens = m_banco.executar(QStringLiteral("select * from ITEM_INF") + CondicaoProjeto, {a, m});
        // Rows are read into memory and the cursor finished before any update runs on the
        // connection.
        QList<QVariantList> linhas;
        while (itens.next()) {
            QVariantList v;
            for (const auto &c : Vocabulario::Caracteristicas)
                v << itens.value(QString::fromLatin1(c.coluna));
            for (const auto &p : Vocabulario::PadroesMarcas)
                v << itens.value(QString::fromLatin1(p.coluna));
            linhas << v;
        }
        itens.finish();
        QStringList colunas;
        for (const auto &c : Vocabulario::Caracteristicas)
            colunas << QString::fromLatin1(c.coluna) + QStringLiteral(" = ?");
        for (const auto &p : Vocabulario::PadroesMarcas)
            colunas << QString::fromLatin1(p.coluna) + QStringLiteral(" = ?");
        // v is a copy, so appending a and d leaves linhas unchanged. Each enhancement row updates
        // the development project's row; with several rows the last one wins.
        for (QVariantList v : linhas) {
            v << a << d;
            m_banco.executar(QStringLiteral("update ITEM_INF set ") + colunas.join(QStringLiteral(", ")) +
                                 CondicaoProjeto,
                             v);
        }

        // The factor rated in the enhancement becomes the baseline's.
        QSqlQuery pontos =
            m_banco.executar(QStringLiteral("select FATOR_AJUSTE_M from PONTOS_M") + CondicaoProjeto, {a, m});
        QList<double> fatores;
        while (pontos.next())
            fatores << ValorCortado(pontos.value(0).toDouble(), 2);
        pontos.finish();
        for (double f : fatores)
            m_banco.executar(QStringLiteral("update PONTOS_D set FATOR_AJUSTE = ?") + CondicaoProjeto, {f, a, d});
    });
}

// Deletes only the project's transactional functions whose FUNCAO is Vocabulario::EEC.
void CicloProjeto::ExcluirConversoes(const QString &a, const QString &p)
{
    // A failure goes to the caller: the finalization that runs this in its
    // transaction fails as a whole rather than finalize with the conversions in place.
    m_banco.executar(QStringLiteral("delete from FUN_TT_D") + CondicaoProjeto + QStringLiteral(" and FUNCAO = ?"),
                     {a, p, Vocabulario::EEC});
}

// Finish date and finished situation change in one statement. With no transaction of its own, a
// caller's transacao covers it.
void CicloProjeto::FinalizarProjeto(const QString &a, const QString &p, const QDate &data)
{
    m_banco.executar(QStringLiteral("update PROJETO set DT_FINALIZACAO = ?, SITUACAO = ?") + CondicaoProjeto,
                     {data, Vocabulario::Finalizado, a, p});
}

// Only the situation changes; an unknown project updates no row and raises nothing.
void CicloProjeto::SuspenderProjeto(const QString &a, const QString &p)
{
    m_banco.executar(QStringLiteral("update PROJETO set SITUACAO = ?") + CondicaoProjeto, {Vocabulario::Suspenso, a, p});
}

// Same statement as SuspenderProjeto with the active situation.
void CicloProjeto::ReativarProjeto(const QString &a, const QString &p)
{
    m_banco.executar(QStringLiteral("update PROJETO set SITUACAO = ?") + CondicaoProjeto, {Vocabulario::Ativo, a, p});
}

void CicloProjeto::ExcluirProjeto(const QString &a, const QString &p)
{
    m_banco.transacao([&] {
        // The category is read before the deletes; the list below leaves the PROJETO row itself in
        // place. If no row matches, the invalid QVariant gives an empty string and ESTR_TT_D is
        // kept.
        const QVariant categoria = m_banco.valor(QStringLiteral("select CATEGORIA from PROJETO") + CondicaoProjeto, {a, p});
        for (const char *tabela : {"FUN_TD_D", "FUN_TD_M", "FUN_TT_D", "FUN_TT_M", "ITEM_INF", "PONTOS_D", "PONTOS_M", "ITEM_INM",
                                   "ESTR_TT_M"})
            m_banco.executar(QStringLiteral("delete from ") + QLatin1String(tabela) + CondicaoProjeto, {a, p});
        // The baseline's structure has no project column: it belongs to the
        // development project and goes with it only.
        if (categoria.toString() == Vocabulario::Desenvolvimento)
            m_banco.executar(QStringLiteral("delete from ESTR_TT_D where CO_APLICATIVO = ?"), {a});
    });
}

// Clears every table, PROJETO and both structure tables included, by application code alone, so
// all its projects go in one transaction.
void CicloProjeto::ExcluirProjetosAplicativo(const QString &a)
{
    m_banco.transacao([&] {
        for (const char *tabela : {"PROJETO", "FUN_TD_D", "FUN_TD_M", "FUN_TT_D", "FUN_TT_M", "ITEM_INF", "PONTOS_D", "ITEM_INM",
                                   "PONTOS_M", "ESTR_TT_D", "ESTR_TT_M"})
            m_banco.executar(QStringLiteral("delete from ") + QLatin1String(tabela) +
                                 QStringLiteral(" where CO_APLICATIVO = ?"),
                             {a});
    });
}

// Creates the enhancement's points first, then copies the baseline's functions, then copies or
// creates the influence items. The two helpers' own transacao calls join this one.
void CicloProjeto::PrepararProjetoMelhoria(const QString &a, const QString &m, const QString &d)
{
    m_banco.transacao([&] {
        PontosProjeto(m_banco).CriarPontosM(a, m, d);
        copiarFuncoesBase(a, m);
        copiarItensInfluencia(a, m, d);
    });
}

// Returns an empty string when creation may go on, otherwise the refusal message. A development
// project is refused when one already exists. An enhancement needs a development project that
// exists, is not suspended and is finished, and a suspended one gets the suspension message first.
// Other categories are never refused.
QString VerificarNovoProjeto(const QString &categoria, const CicloProjeto::ProjetoDesenvolvimento &d)
{
    if (categoria == Vocabulario::Desenvolvimento) {
        if (!d.projeto.isEmpty())
            return QStringLiteral("Já existe um projeto de desenvolvimento para o aplicativo: ") + d.projeto;
    } else if (categoria == Vocabulario::Melhoria) {
        if (d.projeto.isEmpty())
            return QStringLiteral("Não existe projeto de desenvolvimento para o aplicativo!");
        if (d.situacao == Vocabulario::Suspenso)
            return QStringLiteral("O projeto está suspenso!");
        if (d.situacao != Vocabulario::Finalizado)
            return QStringLiteral("O projeto de desenvolvimento ainda não foi finalizado!");
    }
    return {};
}
