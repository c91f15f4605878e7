#pragma once

#include "core/ErroBanco.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class VigiaEspera;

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
    // Executes a query already prepared on this connection (values bound),
    // under the same wait for locks; ErroBanco on failure.
    void executarPreparada(QSqlQuery &q, const QString &sql = {}) const;

    // How long a statement waits for a lock another station holds before it
    // fails with ErroBanco::Tipo::Ocupado. SQLite waits through the
    // connection's busy timeout; Firebird's transactions wait without limit,
    // so a statement still waiting at the end is cancelled. 0: no limit.
    void definirEspera(int milissegundos);
    int espera() const { return m_espera; }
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
    int m_espera = 0;
    std::shared_ptr<VigiaEspera> m_vigia; // Firebird only; shared by copies
};
