/*
 * Builds a throwaway database for the report tests and fills it through direct SQL. preparar
 * writes an ini file for the chosen engine into a temporary directory, opens a TfDMZor over it,
 * and deletes the rows of every schema table that exists. The other helpers insert applications,
 * projects, function rows and structure rows through banco(), so they need a successful preparar
 * first, because before that m_dm is empty. Firebird database files are created once per database
 * name and reused by later fixtures through a static map.
 */
#include "BaseRelatorios.h"

#include "BancoFirebirdTeste.h"
#include "core/PontosProjeto.h"
#include "data/Esquema.h"
#include "platform/IniArquivo.h"

#include <QDate>
#include <QDir>

bool BaseRelatorios::preparar(const QString &motor, const QString &nomeBanco, bool &pular)
{
    // Cleared first so that every return leaves it false except the one where Firebird is
    // unavailable.
    pular = false;
    const QString ini = QDir(m_dir.path()).filePath(motor + ".ini");
    IniArquivo arquivo(ini);
    if (motor == QLatin1String("firebird")) {
        if (!BancoFirebirdTeste::disponivel()) {
            pular = true;
            m_erro = BancoFirebirdTeste::motivoIndisponivel();
            return false;
        }
        // operator[] adds an empty entry for a new name, and empty means not created yet. A failed
        // criar leaves the entry empty, so the next preparar tries again.
        QString &caminho = s_bancosFirebird[nomeBanco];
        if (caminho.isEmpty()) {
            caminho = BancoFirebirdTeste::criar(nomeBanco, &m_erro);
            if (caminho.isEmpty())
                return false;
        }
        BancoFirebirdTeste::configurar(arquivo, caminho);
    } else {
        // For SQLite the ini's ServerName is a folder inside the temporary directory, created here
        // because it may not exist yet.
        const QString pasta = QDir(m_dir.path()).filePath(QStringLiteral("sqlite"));
        QDir().mkpath(pasta);
        arquivo.escrever(QStringLiteral("CurrentVersion"), QStringLiteral("ServerName"), pasta);
    }
    if (!arquivo.gravar()) {
        m_erro = QStringLiteral("não gravou ") + ini;
        return false;
    }
    // The old data module goes before m_cfg and m_ctx are replaced, since it was built from them.
    m_dm.reset();
    m_cfg = std::make_unique<Configuracao>(ini);
    m_ctx = {};
    m_dm = std::make_unique<TfDMZor>(*m_cfg, m_ctx);
    // An empty callback, so warnings raised while connecting are dropped instead of shown.
    m_dm->definirAviso([](const QString &) {});
    if (!m_dm->db_ZorBeforeConnect()) {
        m_erro = m_dm->erro();
        return false;
    }
    // Only tables present in this database are emptied, so a missing schema table is skipped
    // rather than failing its delete. A reused Firebird file starts each test empty.
    for (const Esquema::Tabela &t : Esquema::tabelas())
        if (banco().existeTabela(t.nome))
            banco().executar(QStringLiteral("delete from ") + t.nome);
    return true;
}

void BaseRelatorios::aplicativo(const QString &a)
{
    banco().executar(
        QStringLiteral("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, ?, ?)"),
        {a, QStringLiteral("Aplicativo ") + a, QStringLiteral("Dono")});
}

// Every project gets its characteristics rows. The comparison with DESENVOLVIMENTO is exact and
// case-sensitive: "desenvolvimento" would take the other branch. Any category except
// DESENVOLVIMENTO ignores `fator` and gets a PONTOS_M row with zero totals.
void BaseRelatorios::projeto(const QString &a, const QString &p, const QString &categoria, double fator)
{
    banco().executar(
        QStringLiteral("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, DT_CRIACAO, "
                       "SITUACAO) values (?, ?, ?, ?, ?, ?)"),
        {a, p, QStringLiteral("Projeto ") + p, categoria, QDate(2026, 1, 2), QStringLiteral("A")});
    PontosProjeto pontos(banco());
    pontos.CriarItensInfluencia(a, p);
    if (categoria == QLatin1String("DESENVOLVIMENTO")) {
        pontos.CriarPontosD(a, p);
        banco().executar(
            QStringLiteral("update PONTOS_D set FATOR_AJUSTE = ? where CO_APLICATIVO = ? and CO_PROJETO = ?"),
            {fator, a, p});
    } else {
        banco().executar(QStringLiteral("insert into PONTOS_M values (?, ?, 0, 0, 0, 0, 1, 1)"), {a, p});
    }
}

void BaseRelatorios::fatoresMelhoria(const QString &a, const QString &p, double anterior, double atual)
{
    banco().executar(
        QStringLiteral("update PONTOS_M set FATOR_AJUSTE_D = ?, FATOR_AJUSTE_M = ? where CO_APLICATIVO = ? "
                       "and CO_PROJETO = ?"),
        {anterior, atual, a, p});
}

void BaseRelatorios::graus(const QString &a, const QString &p, const QList<int> &quatorze)
{
    // The position in this array decides which entry of `quatorze` goes to which column: entry 0
    // to COMUNICACAO_DADOS, entry 13 to FACILIDADE_MUDANCAS.
    const char *colunas[] = {"COMUNICACAO_DADOS",      "FUNCOES_DISTRIBUIDAS",   "PERFORMANCE",
                             "UTILIZACAO_EQUIPAMENTO", "VOLUME_TRANSACOES",      "ENTRADA_DADOS_ONLINE",
                             "INTERFACE_USUARIO",      "ATUALIZACOES_ONLINE",    "PROCESSAMENTO_COMPLEXO",
                             "REUSABILIDADE",          "FACILIDADE_IMPLANTACAO", "FACILIDADE_OPERACIONAL",
                             "MULTIPLOS_LOCAIS",       "FACILIDADE_MUDANCAS"};
    // One update per column. A list shorter than 14 entries is out of range for at().
    for (int i = 0; i < 14; ++i)
        banco().executar(
            QStringLiteral("update ITEM_INF set %1 = ? where CO_APLICATIVO = ? and CO_PROJETO = ?")
                .arg(QLatin1String(colunas[i])),
            {quatorze.at(i), a, p});
}

void BaseRelatorios::funcao(bool dados, qint64 id, const QString &a, const QString &p, const QString &f,
                            double pontos, const QString &descricao, const QString &melhoria,
                            bool projetoMelhoria)
{
    // The table name comes from two flags: dados with a development project gives FUN_TD_D, and a
    // transaction function in an enhancement project gives FUN_TT_M.
    const QString tabela =
        QStringLiteral("FUN_T%1_%2").arg(QChar(dados ? u'D' : u'T'), QChar(projetoMelhoria ? u'M' : u'D'));
    const QString idCol = dados ? QStringLiteral("ID_FTD") : QStringLiteral("ID_FTT");
    const QString arq = dados ? QStringLiteral("REG_LOGICOS") : QStringLiteral("ARQ_LOGICOS");
    // Only enhancement tables get the MELHORIA column. A null QString becomes a null QVariant of
    // string type, so the column is written as SQL null rather than as an empty text.
    if (projetoMelhoria)
        banco().executar(
            QStringLiteral("insert into %1 (%2, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, %3, "
                           "ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) values (?, ?, ?, ?, ?, 1, "
                           "5, ?, ?, ?)")
                .arg(tabela, idCol, arq),
            {id, a, p, f, descricao, QStringLiteral("Simples"), pontos,
             melhoria.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(melhoria)});
    else
        banco().executar(
            QStringLiteral("insert into %1 (%2, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, %3, "
                           "ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, 1, 5, ?, ?)")
                .arg(tabela, idCol, arq),
            {id, a, p, f, descricao, QStringLiteral("Simples"), pontos});
}

void BaseRelatorios::estrutura(bool melhoria, qint64 idTT, qint64 idTD, const QString &a, const QString &p,
                               const QString &operacao)
{
    // The development table ESTR_TT_D has no project column, so `p` is unused when `melhoria` is
    // false.
    if (melhoria)
        banco().executar(
            QStringLiteral("insert into ESTR_TT_M (ID_FTT, CO_APLICATIVO, CO_PROJETO, ID_FTD, OPERACAO) "
                           "values (?, ?, ?, ?, ?)"),
            {idTT, a, p, idTD, operacao});
    else
        banco().executar(
            QStringLiteral(
                "insert into ESTR_TT_D (ID_FTT, CO_APLICATIVO, ID_FTD, OPERACAO) values (?, ?, ?, ?)"),
            {idTT, a, idTD, operacao});
}
