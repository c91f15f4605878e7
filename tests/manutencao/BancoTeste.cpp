/*
 * Builds a throwaway database with the program's schema on either engine for the maintenance
 * tests, and tears down every connection it opened. The constructor only names the connection, so
 * preparar() must run before banco(), outraConexao() or arquivo() are used. preparar() opens a
 * SQLite file in the object's temporary folder, or a Firebird database made by BancoFirebirdTeste,
 * wraps that connection in a Banco and runs the schema script. outraConexao() records each extra
 * connection name so the destructor closes and removes it along with the main one.
 */
#include "BancoTeste.h"

#include "BancoFirebirdTeste.h"
#include "data/Esquema.h"
#include "data/FuncoesSQLite.h"

#include <QSqlError>

BancoTeste::BancoTeste(Motor motor, const QString &nome)
    : m_motor(motor), m_nome(nome), m_conexao(QStringLiteral("teste_") + nome)
{
}

BancoTeste::~BancoTeste()
{
    // The Banco goes first, so it no longer holds the main connection when that connection is
    // removed below.
    m_banco.reset();
    for (const QString &c : std::as_const(m_outras) + QStringList{m_conexao}) {
        if (QSqlDatabase::contains(c)) {
            QSqlDatabase::database(c, false).close();
            QSqlDatabase::removeDatabase(c);
        }
    }
}

bool BancoTeste::preparar()
{
    if (m_motor == Motor::SQLite) {
        m_arquivo = m_pasta.filePath(QStringLiteral("Zelmora.sqlite"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conexao);
        db.setDatabaseName(m_arquivo);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        // m_erro may already hold the function registration's reason; the driver's last error is
        // appended after it.
        if (!db.open() || !registrarFuncoesSQLite(db, &m_erro)) {
            m_erro += db.lastError().text();
            return false;
        }
    } else {
        m_arquivo = BancoFirebirdTeste::criar(m_nome, &m_erro);
        if (m_arquivo.isEmpty())
            return false;
        QSqlDatabase db = BancoFirebirdTeste::abrir(m_arquivo, m_conexao, &m_erro);
        if (!db.isOpen())
            return false;
    }
    m_banco = std::make_unique<Banco>(m_conexao, m_motor);
    try {
        if (m_motor == Motor::SQLite)
            m_banco->executar(QStringLiteral("PRAGMA journal_mode=WAL"));
        for (const QString &sql : Esquema::scriptCriacao(m_motor))
            m_banco->executar(sql);
    } catch (const ErroBanco &e) {
        m_erro = e.texto();
        return false;
    }
    return true;
}

QSqlDatabase BancoTeste::outraConexao(const QString &nome)
{
    m_outras << nome;
    if (m_motor == Motor::SQLite) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(m_arquivo);
        db.open();
        registrarFuncoesSQLite(db);
        return db;
    }
    QString erro;
    return BancoFirebirdTeste::abrir(m_arquivo, nome, &erro);
}
