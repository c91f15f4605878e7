#pragma once

#include "core/ErroBanco.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>

// The database engines the program speaks to.
enum class Motor { SQLite, Firebird };

// A named connection with the few ways the data operations use it: run a
// statement with bound values, read one value, run a group of statements in
// one transaction. Every failure is thrown as ErroBanco.
class Banco
{
public:
    Banco(QString nomeConexao, Motor motor);

    QSqlDatabase db() const;
    const QString &nomeConexao() const { return m_nome; }
    Motor motor() const { return m_motor; }

    // Prepares `sql` ("?" placeholders), binds `valores` in order and executes it.
    QSqlQuery executar(const QString &sql, const QVariantList &valores = {}) const;
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant valor(const QString &sql, const QVariantList &valores = {}) const;
    bool existeLinha(const QString &sql, const QVariantList &valores = {}) const;

    // Runs `trabalho` inside one transaction: committed when it returns,
    // rolled back when it throws (the exception goes on). Nested calls join
    // the outer transaction.
    void transacao(const std::function<void()> &trabalho);
    bool emTransacao() const { return m_profundidade > 0; }

    // True when the table exists (case-insensitive name).
    bool existeTabela(const QString &tabela) const;

private:
    QString m_nome;
    Motor m_motor;
    int m_profundidade = 0;
};
