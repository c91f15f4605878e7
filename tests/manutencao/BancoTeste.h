#pragma once

#include "core/Banco.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A database with the program's schema on one engine, for the maintenance
// tests: SQLite in a temporary folder, or a fresh Firebird database.
class BancoTeste
{
public:
    // `nome` distinguishes Firebird databases of different tests.
    BancoTeste(Motor motor, const QString &nome);
    ~BancoTeste();

    // False with the reason in erro() when the database could not be made.
    bool preparar();
    QString erro() const { return m_erro; }
    Banco &banco() { return *m_banco; }
    QString conexao() const { return m_conexao; }
    // A second connection to the same database (another station).
    QSqlDatabase outraConexao(const QString &nome);
    QString arquivo() const { return m_arquivo; }
    Motor motor() const { return m_motor; }

private:
    Motor m_motor;
    QString m_nome;
    QString m_conexao;
    QString m_arquivo;
    QTemporaryDir m_pasta;
    std::unique_ptr<Banco> m_banco;
    QStringList m_outras;
    QString m_erro;
};
