/*
 * Rebuilds or recreates the keys and indexes of the program's tables on SQLite or Firebird through
 * Banco. Indexar and Restaurar walk a list of names, call ReindexarTabela or RestaurarTabela for
 * each one and pass on the resulting log line. Each of those catches ErroBanco, keeps its text in
 * m_ultimoErro and reports failure, so one table's failure does not stop the rest. Names may be
 * file names or table names, resolved through the Esquema table list, and EsperaCurta shortens the
 * SQLite lock wait while a table is worked on.
 */
#include "tools/Reindexacao.h"

#include "data/Esquema.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The tables the restore knows, by their file names in upper case.
const char *const TabelasRestauraveis[] = {
    "APLICATI.DB", "ITEM_INF.DB", "ESTR_TT_D.DB", "ESTR_TT_M.DB", "FUN_TD_D.DB", "FUN_TD_M.DB",
    "FUN_TT_D.DB", "FUN_TT_M.DB", "PONTOS_D.DB",  "PONTOS_M.DB",  "PROJETO.DB",  "RECURSO.DB",
    "SEQUENCI.DB", "AMBIENTE.DB", "EQUIPE.DB",    "USUARIO.DB",   "GRUPO.DB",    "LOGON.DB",
    "GUIA.DB",     "GUIA_FAT.DB",  "GUIA_INM.DB",  "ITEM_INM.DB"};

// Matches either the file name or the table name, ignoring case, so a lower-case file name finds
// the same entry as the table's own name. Returns nullptr when the schema has neither.
const Esquema::Tabela *porArquivo(const QString &nome)
{
    for (const Esquema::Tabela &t : Esquema::tabelas())
        if (t.arquivo.compare(nome, Qt::CaseInsensitive) == 0 || t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString identificador(const QString &nome)
{
    // Trims the name, doubles any inner double quotes and wraps the result in quotes, so ab"c
    // becomes "ab""c".
    QString n = nome.trimmed();
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The index name of a "CREATE [UNIQUE] [DESCENDING] INDEX name ON ..." statement.
QString nomeIndice(const QString &sql)
{
    // The whitespace required after the name limits the capture to the name alone: "CREATE UNIQUE
    // INDEX IX_A ON T (C)" gives IX_A. Any other statement, CREATE TABLE included, gives an empty
    // string.
    static const QRegularExpression re(
        QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:DESCENDING\\s+)?INDEX\\s+(\\S+)\\s"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

Reindexacao::Reindexacao(Banco &banco) : m_banco(banco) {}

QStringList Reindexacao::Tabelas() const
{
    QStringList nomes;
    for (const QString &t : m_banco.db().tables(QSql::Tables)) {
        // SQLite's own internal tables are left out of the list.
        if (t.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        const Esquema::Tabela *e = Esquema::tabela(t);
        // A table outside the schema is listed under its name plus ".db", which ReindexarTabela
        // strips again.
        nomes << (e ? e->arquivo : t + QStringLiteral(".db"));
    }
    std::sort(nomes.begin(), nomes.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return nomes;
}

void Reindexacao::Indexar(const QStringList &tabelas, const Registro &registrar,
                          const std::function<bool()> &continuar)
{
    registrar(QStringLiteral("Indexação iniciada...\r\n"));
    for (const QString &t : tabelas) {
        // An empty continuar is never called, so the command then runs through every table.
        if (continuar && !continuar())
            break;
        QString linha;
        ReindexarTabela(t, linha);
        registrar(linha);
    }
    registrar(QStringLiteral("\r\nIndexação concluída..."));
}

void Reindexacao::Restaurar(const QStringList &tabelas, const Registro &registrar,
                            const std::function<bool()> &continuar)
{
    registrar(QStringLiteral("Restauração iniciada...\r\n"));
    for (const QString &t : tabelas) {
        if (continuar && !continuar())
            break;
        QString linha;
        RestaurarTabela(t, linha);
        // Tables the restore does not know give an empty line and leave no trace in the log.
        if (!linha.isEmpty())
            registrar(linha);
    }
    registrar(QStringLiteral("\r\nRestauração concluída..."));
}

namespace {

// A shorter wait for locks while the command runs, the connection's own after.
class EsperaCurta
{
public:
    // Only SQLite gets the shorter wait; on Firebird the object does nothing. The destructor sets
    // the timeout back to 10000 ms even when the command throws, because it runs while the
    // exception unwinds.
    EsperaCurta(Banco &banco, int ms) : m_banco(banco)
    {
        if (m_banco.motor() == Motor::SQLite)
            QSqlQuery(m_banco.db()).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
    }
    ~EsperaCurta()
    {
        if (m_banco.motor() == Motor::SQLite)
            QSqlQuery(m_banco.db()).exec(QStringLiteral("PRAGMA busy_timeout = 10000"));
    }

private:
    Banco &m_banco;
};

} // namespace

bool Reindexacao::ReindexarTabela(const QString &nome, QString &linha)
{
    const Esquema::Tabela *t = porArquivo(nome);
    // A name outside the schema is taken as a table name less any ".db" ending, so "Extra.db"
    // gives Extra.
    QString tabela = t ? t->nome : nome;
    if (!t && tabela.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        tabela.chop(3);
    try {
        if (!m_banco.existeTabela(tabela))
            throw ErroBanco(ErroBanco::Tipo::Outro, QStringLiteral("tabela ausente"));
        // The shorter wait lasts until the end of this try block and covers the rebuild.
        EsperaCurta espera(m_banco, m_esperaMs);
        reindexar(tabela);
        // The log line keeps the name as it was given, not the resolved table name.
        linha = QStringLiteral("Tabela ") + nome + QStringLiteral(" indexada com sucesso...");
        return true;
    } catch (const ErroBanco &e) {
        m_ultimoErro = e.texto();
        linha = QStringLiteral("Não foi possível indexar a tabela ") + nome + QStringLiteral("...");
        return false;
    }
}

bool Reindexacao::emUsoPorOutros(const QString &) const
{
    // On SQLite this always gives false. The argument is not consulted: any other user attachment
    // makes every table count as in use.
    if (m_banco.motor() != Motor::Firebird)
        return false;
    // Rebuilding an index waits, without a time limit the driver could set,
    // for every transaction of another station that touched the table: the
    // table counts as in use while another station is attached, as a table
    // open at another station could not be opened exclusively.
    return m_banco.existeLinha(QStringLiteral("select 1 from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> "
                                              "CURRENT_CONNECTION and MON$SYSTEM_FLAG = 0"));
}

void Reindexacao::reindexar(const QString &tabela)
{
    if (emUsoPorOutros(tabela))
        throw ErroBanco(ErroBanco::Tipo::Outro, QStringLiteral("tabela em uso"));
    // SQLite rebuilds all of the table's indexes with a single REINDEX.
    if (m_banco.motor() == Motor::SQLite) {
        m_banco.executar(QStringLiteral("REINDEX %1").arg(identificador(tabela)));
        return;
    }
    // Firebird: indexes of constraints cannot be switched off; they get
    // their statistics recomputed. The others are rebuilt by switching them
    // off and on in one transaction.
    QSqlQuery q = m_banco.executar(
        QStringLiteral("select trim(i.RDB$INDEX_NAME), case when c.RDB$CONSTRAINT_NAME is null then 0 else 1 end "
                       "from RDB$INDICES i left join RDB$RELATION_CONSTRAINTS c on c.RDB$INDEX_NAME = "
                       "i.RDB$INDEX_NAME where i.RDB$RELATION_NAME = ? and coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 "
                       "order by i.RDB$INDEX_NAME"),
        {tabela.toUpper()});
    // Index names come back trimmed because Firebird pads them to the column width. The table name
    // was upper-cased to match how Firebird stores unquoted names.
    QList<QPair<QString, bool>> indices;
    while (q.next())
        indices.append({q.value(0).toString(), q.value(1).toInt() == 1});
    // The result set is released before the transactions below start.
    q.finish();
    // Switching an index off and back on makes Firebird build it again; constraint indexes are
    // skipped in this pass.
    m_banco.transacao([&] {
        for (const auto &[indice, restricao] : std::as_const(indices)) {
            if (!restricao) {
                m_banco.executar(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(identificador(indice)));
                m_banco.executar(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(identificador(indice)));
            }
        }
    });
    // Statistics are recomputed in a second transaction for every index, including those just
    // rebuilt.
    m_banco.transacao([&] {
        for (const auto &par : std::as_const(indices))
            m_banco.executar(QStringLiteral("SET STATISTICS INDEX %1").arg(identificador(par.first)));
    });
}

bool Reindexacao::RestaurarTabela(const QString &nome, QString &linha)
{
    linha.clear();
    const QString maiusculo = nome.toUpper();
    // Only names in TabelasRestauraveis that the schema also knows can be restored. Any other name
    // returns false with an empty line and leaves m_ultimoErro unchanged.
    const bool conhecida = std::any_of(std::begin(TabelasRestauraveis), std::end(TabelasRestauraveis),
                                       [&](const char *n) { return maiusculo == QLatin1String(n); });
    const Esquema::Tabela *t = conhecida ? porArquivo(nome) : nullptr;
    if (!t)
        return false;
    try {
        if (!m_banco.existeTabela(t->nome))
            throw ErroBanco(ErroBanco::Tipo::Outro, QStringLiteral("tabela ausente"));
        if (emUsoPorOutros(t->nome))
            throw ErroBanco(ErroBanco::Tipo::Outro, QStringLiteral("tabela em uso"));
        EsperaCurta espera(m_banco, m_esperaMs);
        // This key step runs only on Firebird, when the schema names key columns and the table has
        // no primary key yet.
        if (m_banco.motor() == Motor::Firebird && !t->primaria.isEmpty() && !temChavePrimaria(t->nome)) {
            // Key columns must be NOT NULL, committed, before the key can be added.
            m_banco.transacao([&] {
                for (const QString &c : t->primaria) {
                    const QVariant nulo = m_banco.valor(
                        QStringLiteral("select coalesce(RDB$NULL_FLAG, 0) from RDB$RELATION_FIELDS where "
                                       "RDB$RELATION_NAME = ? and RDB$FIELD_NAME = ?"),
                        {t->nome.toUpper(), c.toUpper()});
                    // A flag of 0 means the column still accepts nulls; a column with no row in
                    // the catalogue also reads as 0.
                    if (nulo.toInt() == 0)
                        m_banco.executar(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL").arg(t->nome, c));
                }
            });
        }
        // The key and any missing indexes are added in one transaction.
        m_banco.transacao([&] { restaurar(t->nome); });
        linha = QStringLiteral("Tabela ") + t->arquivo + QStringLiteral(" restaurada com sucesso...");
        return true;
    } catch (const ErroBanco &e) {
        m_ultimoErro = e.texto();
        linha = QStringLiteral("Não foi possível restaurar a tabela ") + t->arquivo + QStringLiteral("...");
        return false;
    }
}

bool Reindexacao::existeIndice(const QString &nome) const
{
    // SQLite compares the names ignoring case, while Firebird matches the upper-cased name.
    if (m_banco.motor() == Motor::SQLite)
        return m_banco.existeLinha(
            QStringLiteral("select 1 from sqlite_master where type = 'index' and upper(name) = upper(?)"), {nome});
    return m_banco.existeLinha(QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME = ?"),
                               {nome.toUpper()});
}

bool Reindexacao::temChavePrimaria(const QString &tabela) const
{
    if (m_banco.motor() == Motor::SQLite) {
        QSqlQuery q = m_banco.executar(QStringLiteral("select pk from pragma_table_info(?)"), {tabela});
        while (q.next())
            if (q.value(0).toInt() > 0)
                return true;
        return false;
    }
    return m_banco.existeLinha(QStringLiteral("select 1 from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = ? "
                                              "and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
                               {tabela.toUpper()});
}

void Reindexacao::restaurar(const QString &tabela)
{
    // The caller passes a name that came from a schema entry, so this lookup finds it.
    const Esquema::Tabela &t = *Esquema::tabela(tabela);
    QStringList script = Esquema::scriptTabela(t, m_banco.motor());
    // The script's first statement is the table's CREATE TABLE; the remaining statements are
    // checked for indexes below.
    const QString criarTabela = script.takeFirst();
    if (!t.primaria.isEmpty() && !temChavePrimaria(t.nome)) {
        if (m_banco.motor() == Motor::Firebird) {
            m_banco.executar(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)")
                                 .arg(t.nome, t.primaria.join(QStringLiteral(", "))));
        } else {
            // SQLite adds a key only by building the table again: every row is
            // copied (duplicate keys make the copy fail, nothing is dropped).
            const QString nova = t.nome + QStringLiteral("_ZOR_NOVA");
            QString criar = criarTabela;
            // Only the name in the leading "CREATE TABLE name (" changes, so for GUIA the copy is
            // built as GUIA_ZOR_NOVA with the schema's key.
            criar.replace(QStringLiteral("CREATE TABLE %1 (").arg(t.nome), QStringLiteral("CREATE TABLE %1 (").arg(nova));
            QStringList colunas;
            for (const Esquema::Coluna &c : t.colunas)
                colunas << c.nome;
            const QString lista = colunas.join(QStringLiteral(", "));
            m_banco.executar(criar);
            // Only the schema's columns are copied, named the same way in both column lists.
            m_banco.executar(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(nova, lista, t.nome));
            m_banco.executar(QStringLiteral("DROP TABLE %1").arg(t.nome));
            m_banco.executar(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(nova, t.nome));
        }
    }
    for (const QString &sql : std::as_const(script)) {
        const QString indice = nomeIndice(sql);
        // Only statements recognised as CREATE INDEX run, and only for indexes not yet present, so
        // a second restore adds nothing.
        if (!indice.isEmpty() && !existeIndice(indice))
            m_banco.executar(sql);
    }
}
