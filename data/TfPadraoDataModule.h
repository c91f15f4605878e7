#pragma once

#include <QObject>
#include <QString>

// How to reach the database: the engine's driver and the values it needs.
struct ParametrosConexao {
    QString driver;  // Qt SQL driver: "QSQLITE" or "QIBASE"
    QString banco;   // SQLite file, or the database path on the server
    QString host;    // server host (client-server type only)
    QString usuario; // server account (client-server type only)
    QString senha;
    QString opcoes;  // driver connect options
};

// Base data module: knows how to turn six connection values into the
// parameters of a connection, and nothing about the tables.
//
// "PARADOX" (the local folder database) becomes one SQLite file in the folder
// ServerName; "INTRBASE" or "FIREBIRD" (any case) becomes a Firebird
// database ServerName on the server IPServer.
class TfPadraoDataModule : public QObject
{
    Q_OBJECT
public:
    static const QString ArquivoSQLite; // "Zelmora.sqlite"

    explicit TfPadraoDataModule(QObject *parent = nullptr);

    void setIPServer(const QString &v) { m_ipServer = v; }
    void setServerName(const QString &v) { m_serverName = v; }
    void setAliasName(const QString &v) { m_aliasName = v; }
    void setAliasType(const QString &v) { m_aliasType = v.toUpper(); }
    void setNetFileDir(const QString &v) { m_netFileDir = v; }
    void setPrivateDir(const QString &v) { m_privateDir = v; }
    // The server account of the client-server type (from the settings).
    void setUsuarioServidor(const QString &usuario, const QString &senha)
    {
        m_usuario = usuario;
        m_senha = senha;
    }

    const QString &IPServer() const { return m_ipServer; }
    const QString &ServerName() const { return m_serverName; }
    const QString &AliasName() const { return m_aliasName; }
    const QString &AliasType() const { return m_aliasType; }
    const QString &NetFileDir() const { return m_netFileDir; }
    const QString &PrivateDir() const { return m_privateDir; }

    // Builds the connection parameters from the six values. Returns false with
    // a message in erro() when a value needed is missing or the type is unknown.
    virtual bool ConfigurarAlias();
    const ParametrosConexao &parametros() const { return m_parametros; }
    QString erro() const { return m_erro; }

protected:
    QString m_ipServer, m_serverName, m_aliasName, m_aliasType, m_netFileDir, m_privateDir;
    QString m_usuario, m_senha;
    ParametrosConexao m_parametros;
    QString m_erro;
};
