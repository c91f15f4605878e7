/*
 * Turns the six connection values held by the base data module into a Qt SQL driver, a database
 * file or server path, a host, an account and connect options, or into a readable reason why the
 * program cannot continue.
 */
#include "data/TfPadraoDataModule.h"

#include "core/Utilitarios.h"

#include <QDir>

const QString TfPadraoDataModule::ArquivoSQLite = QStringLiteral("Zelmora.sqlite");

TfPadraoDataModule::TfPadraoDataModule(QObject *parent) : QObject(parent) {}

bool TfPadraoDataModule::ConfigurarAlias()
{
    // Both are cleared first, so a failed call leaves empty parameters and never those of an
    // earlier success.
    m_parametros = {};
    m_erro.clear();
    if (m_serverName.trimmed().isEmpty()) {
        m_erro = QStringLiteral("O arquivo de configuração não informa a pasta do banco de dados "
                                "(chave \"ServerName\" da seção \"CurrentVersion\"). O programa não pode continuar.");
        return false;
    }
    if (m_aliasName.isEmpty() || m_aliasType.isEmpty()) {
        m_erro = QStringLiteral("O arquivo de configuração não informa o nome ou o tipo do banco de dados. "
                                "O programa não pode continuar.");
        return false;
    }
    // setAliasType already upper-cased the value, so "firebird" arrives as "FIREBIRD" and takes
    // the same branch as "INTRBASE".
    const QString tipo = m_aliasType == QLatin1String("FIREBIRD") ? QStringLiteral("INTRBASE") : m_aliasType;
    if (tipo == QLatin1String("PARADOX")) {
        // The empty folders are filled in for callers that read them back. The connection uses
        // only the file inside the trimmed ServerName: " /dados " gives "/dados/Zelmora.sqlite".
        if (m_netFileDir.isEmpty())
            m_netFileDir = m_serverName;
        if (m_privateDir.isEmpty())
            m_privateDir = PastaTemporaria();
        m_parametros.driver = QStringLiteral("QSQLITE");
        m_parametros.banco = QDir(m_serverName.trimmed()).filePath(ArquivoSQLite);
        // When another connection holds the file locked, the driver waits up to 10000 ms before it
        // fails.
        m_parametros.opcoes = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
        return true;
    }
    if (tipo == QLatin1String("INTRBASE")) {
        m_parametros.driver = QStringLiteral("QIBASE");
        // An empty IPServer means the server runs on this machine.
        m_parametros.host = m_ipServer.isEmpty() ? QStringLiteral("localhost") : m_ipServer;
        m_parametros.banco = m_serverName.trimmed();
        m_parametros.usuario = m_usuario;
        m_parametros.senha = m_senha;
        m_parametros.opcoes = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
        return true;
    }
    m_erro = QStringLiteral("Tipo de banco de dados desconhecido: \"%1\". Use PARADOX ou FIREBIRD.").arg(m_aliasType);
    return false;
}
