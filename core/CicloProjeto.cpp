#include "core/CicloProjeto.h"

#include "core/Banco.h"
#include "core/PontosProjeto.h"
#include "core/Utilitarios.h"
#include "core/Vocabulario.h"

#include <QSqlError>
#include <QSqlRecord>

#include <functional>

namespace {
const QString CondicaoProjeto = QStringLiteral(" where CO_APLICATIVO = ? and CO_PROJETO = ?");

// Runs `comando`, prepared once, for every row of `selecao`, with the values
// `valores` takes from the row.
void porLinha(Banco &banco, const QString &selecao, const QVariantList &filtro, const QString &comando,
              const std::function<QVariantList(const QSqlQuery &)> &valores)
{
    QSqlQuery executor(banco.db());
    if (!executor.prepare(comando))
        throw ErroBanco::deQSqlError(executor.lastError(), comando);
    QSqlQuery q = banco.executar(selecao, filtro);
    while (q.next()) {
        const QVariantList v = valores(q);
        for (int i = 0; i < v.size(); ++i)
            executor.bindValue(i, v.at(i));
        if (!executor.exec())
            throw ErroBanco::deQSqlError(executor.lastError(), comando);
    }
}
} // namespace

CicloProjeto::ProjetoDesenvolvimento CicloProjeto::LocalizarProjetoDesenvolvimento(const QString &a)
{
    QSqlQuery q = m_banco.executar(
        QStringLiteral("select CO_PROJETO, SITUACAO from PROJETO where CO_APLICATIVO = ? and CATEGORIA = ?"),
        {a, Vocabulario::Desenvolvimento});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

void CicloProjeto::CopiarFuncoesBase(const QString &a, const QString &m, const QString &)
{
    // The category condition selects the development project: an application
    // has only one.
    m_banco.transacao([&] {
        for (const bool dados : {true, false}) {
            const QString id = dados ? QStringLiteral("ID_FTD") : QStringLiteral("ID_FTT");
            const QString contagem = dados ? QStringLiteral("REG_LOGICOS") : QStringLiteral("ARQ_LOGICOS");
            const QString destino = dados ? QStringLiteral("FUN_TD_M") : QStringLiteral("FUN_TT_M");
            const QString origem = dados ? QStringLiteral("FUN_TD_D") : QStringLiteral("FUN_TT_D");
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

void CicloProjeto::CopiarItensInfluencia(const QString &a, const QString &m, const QString &d)
{
    m_banco.transacao([&] {
        QSqlQuery q = m_banco.executar(QStringLiteral("select * from ITEM_INF") + CondicaoProjeto, {a, d});
        if (!q.next()) {
            PontosProjeto(m_banco).CriarItensInfluencia(a, m);
            return;
        }
        QVariantList valores{a, m};
        for (const auto &c : Vocabulario::Caracteristicas)
            valores << q.value(QString::fromLatin1(c.coluna));
        for (const auto &p : Vocabulario::PadroesMarcas)
            valores << q.value(QString::fromLatin1(p.coluna));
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

    const QString selecao = QStringLiteral("select %1, FUNCAO, DESCRICAO, %2, ITENS_DADOS, COMPLEXIDADE, "
                                           "PONTOS_FUNCAO from %3")
                                .arg(id, contagem, projeto) +
                            CondicaoProjeto + QStringLiteral(" and MELHORIA = ?");

    // Removed functions leave the baseline.
    porLinha(m_banco, selecao, {a, m, Vocabulario::Exclusao},
             QStringLiteral("delete from %1 where %2 = ? and CO_APLICATIVO = ?").arg(base, id),
             [&](const QSqlQuery &q) { return QVariantList{q.value(0), a}; });
    // Changed functions take the new description, counts, complexity and
    // points; kind and project of the baseline row stay.
    porLinha(m_banco, selecao, {a, m, Vocabulario::Alteracao},
             QStringLiteral("update %1 set DESCRICAO = ?, %2 = ?, ITENS_DADOS = ?, COMPLEXIDADE = ?, "
                            "PONTOS_FUNCAO = ? where %3 = ? and CO_APLICATIVO = ?")
                 .arg(base, contagem, id),
             [&](const QSqlQuery &q) {
                 return QVariantList{q.value(2), q.value(3), q.value(4), q.value(5),
                                     ValorCortado(q.value(6).toDouble(), 2), q.value(0), a};
             });
    // Added functions join the baseline of the development project with the
    // id they had in the enhancement project.
    porLinha(m_banco, selecao, {a, m, Vocabulario::Inclusao},
             QStringLiteral("insert into %1 (%2, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, %3, ITENS_DADOS, "
                            "COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(base, id, contagem),
             [&](const QSqlQuery &q) {
                 return QVariantList{q.value(0), a, d, q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                                     q.value(6)};
             });
}

void CicloProjeto::IncorporarMelhoria(const QString &a, const QString &m, const QString &d)
{
    m_banco.transacao([&] {
        incorporarFuncoes(a, m, d, true);
        incorporarFuncoes(a, m, d, false);

        // The enhancement's characteristics replace the baseline's.
        QSqlQuery itens = m_banco.executar(QStringLiteral("select * from ITEM_INF") + CondicaoProjeto, {a, m});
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

void CicloProjeto::ExcluirConversoes(const QString &a, const QString &p)
{
    // A failure goes to the caller: the finalization that runs this in its
    // transaction fails as a whole rather than finalize with the conversions in place.
    m_banco.executar(QStringLiteral("delete from FUN_TT_D") + CondicaoProjeto + QStringLiteral(" and FUNCAO = ?"),
                     {a, p, Vocabulario::EEC});
}

void CicloProjeto::FinalizarProjeto(const QString &a, const QString &p, const QDate &data)
{
    m_banco.executar(QStringLiteral("update PROJETO set DT_FINALIZACAO = ?, SITUACAO = ?") + CondicaoProjeto,
                     {data, Vocabulario::Finalizado, a, p});
}

void CicloProjeto::SuspenderProjeto(const QString &a, const QString &p)
{
    m_banco.executar(QStringLiteral("update PROJETO set SITUACAO = ?") + CondicaoProjeto, {Vocabulario::Suspenso, a, p});
}

void CicloProjeto::ReativarProjeto(const QString &a, const QString &p)
{
    m_banco.executar(QStringLiteral("update PROJETO set SITUACAO = ?") + CondicaoProjeto, {Vocabulario::Ativo, a, p});
}

void CicloProjeto::ExcluirProjeto(const QString &a, const QString &p)
{
    m_banco.transacao([&] {
        const QVariant categoria = m_banco.valor(QStringLiteral("select CATEGORIA from PROJETO") + CondicaoProjeto, {a, p});
        for (const char *tabela : {"FUN_TD_D", "FUN_TD_M", "FUN_TT_D", "FUN_TT_M", "ITEM_INF", "PONTOS_D", "PONTOS_M",
                                   "ESTR_TT_M"})
            m_banco.executar(QStringLiteral("delete from ") + QLatin1String(tabela) + CondicaoProjeto, {a, p});
        // The baseline's structure has no project column: it belongs to the
        // development project and goes with it only.
        if (categoria.toString() == Vocabulario::Desenvolvimento)
            m_banco.executar(QStringLiteral("delete from ESTR_TT_D where CO_APLICATIVO = ?"), {a});
    });
}

void CicloProjeto::ExcluirAplicativo(const QString &a)
{
    m_banco.transacao([&] {
        for (const char *tabela : {"PROJETO", "FUN_TD_D", "FUN_TD_M", "FUN_TT_D", "FUN_TT_M", "ITEM_INF", "PONTOS_D",
                                   "PONTOS_M", "ESTR_TT_D", "ESTR_TT_M"})
            m_banco.executar(QStringLiteral("delete from ") + QLatin1String(tabela) +
                                 QStringLiteral(" where CO_APLICATIVO = ?"),
                             {a});
    });
}

void CicloProjeto::ExcluirEstruturaDados(qint64 id, const QString &categoria)
{
    if (categoria == Vocabulario::Desenvolvimento)
        m_banco.executar(QStringLiteral("delete from ESTR_TT_D where ID_FTD = ?"), {id});
    else if (categoria == Vocabulario::Melhoria)
        m_banco.executar(QStringLiteral("delete from ESTR_TT_M where ID_FTD = ?"), {id});
}

void CicloProjeto::ExcluirEstruturaTransacao(qint64 id, const QString &categoria)
{
    if (categoria == Vocabulario::Desenvolvimento)
        m_banco.executar(QStringLiteral("delete from ESTR_TT_D where ID_FTT = ?"), {id});
    else if (categoria == Vocabulario::Melhoria)
        m_banco.executar(QStringLiteral("delete from ESTR_TT_M where ID_FTT = ?"), {id});
}

void CicloProjeto::PrepararProjetoMelhoria(const QString &a, const QString &m, const QString &d)
{
    m_banco.transacao([&] {
        PontosProjeto(m_banco).CriarPontosM(a, m, d);
        CopiarFuncoesBase(a, m, d);
        CopiarItensInfluencia(a, m, d);
    });
}

void CicloProjeto::FinalizarDesenvolvimento(const QString &a, const QString &p)
{
    m_banco.transacao([&] {
        ExcluirConversoes(a, p);
        PontosProjeto(m_banco).RecalcularPontosTipo(a, p, Vocabulario::EEC);
        FinalizarProjeto(a, p);
    });
}

void CicloProjeto::FinalizarMelhoria(const QString &a, const QString &m)
{
    m_banco.transacao([&] {
        const ProjetoDesenvolvimento d = LocalizarProjetoDesenvolvimento(a);
        // Without the development project the merged rows would belong to no project.
        if (d.projeto.isEmpty())
            throw ErroBanco(ErroBanco::Tipo::Outro,
                            QStringLiteral("Não existe projeto de desenvolvimento para o aplicativo!"));
        IncorporarMelhoria(a, m, d.projeto);
        FinalizarProjeto(a, m);
    });
}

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
