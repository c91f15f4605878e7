#include "core/Banco.h"

#include <QSqlError>
#include <QStringList>

Banco::Banco(QString nomeConexao, Motor motor) : m_nome(std::move(nomeConexao)), m_motor(motor) {}

QSqlDatabase Banco::db() const { return QSqlDatabase::database(m_nome, false); }

QSqlQuery Banco::executar(const QString &sql, const QVariantList &valores) const
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroBanco::deQSqlError(q.lastError(), sql);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec())
        throw ErroBanco::deQSqlError(q.lastError(), sql);
    return q;
}

QVariant Banco::valor(const QString &sql, const QVariantList &valores) const
{
    QSqlQuery q = executar(sql, valores);
    if (!q.next())
        return {};
    return q.value(0);
}

bool Banco::existeLinha(const QString &sql, const QVariantList &valores) const
{
    QSqlQuery q = executar(sql, valores);
    return q.next();
}

void Banco::transacao(const std::function<void()> &trabalho)
{
    if (m_profundidade > 0) {
        ++m_profundidade;
        try {
            trabalho();
        } catch (...) {
            --m_profundidade;
            throw;
        }
        --m_profundidade;
        return;
    }
    QSqlDatabase conexao = db();
    // SQLite: take the write lock at the start. A deferred transaction that
    // reads first and writes later fails at once when another station wrote
    // in between; an immediate one waits for the lock instead.
    const bool sqlite = m_motor == Motor::SQLite;
    if (sqlite)
        executar(QStringLiteral("BEGIN IMMEDIATE"));
    else if (!conexao.transaction())
        throw ErroBanco::deQSqlError(conexao.lastError(), QStringLiteral("begin transaction"));
    m_profundidade = 1;
    const auto desfazer = [&] {
        if (sqlite) {
            QSqlQuery q(conexao);
            q.exec(QStringLiteral("ROLLBACK"));
        } else {
            conexao.rollback();
        }
    };
    try {
        trabalho();
    } catch (...) {
        m_profundidade = 0;
        desfazer();
        throw;
    }
    m_profundidade = 0;
    if (sqlite) {
        QSqlQuery q(conexao);
        if (!q.exec(QStringLiteral("COMMIT"))) {
            const QSqlError erro = q.lastError();
            desfazer();
            throw ErroBanco::deQSqlError(erro, QStringLiteral("COMMIT"));
        }
    } else if (!conexao.commit()) {
        const QSqlError erro = conexao.lastError();
        conexao.rollback();
        throw ErroBanco::deQSqlError(erro, QStringLiteral("commit"));
    }
}

bool Banco::existeTabela(const QString &tabela) const
{
    const QStringList tabelas = db().tables(QSql::Tables);
    for (const QString &t : tabelas)
        if (t.compare(tabela, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
