#pragma once

#include <QSqlDatabase>
#include <QString>

class IniArquivo;

// Fresh Firebird databases for tests, on the server scripts/start-firebird.sh
// prepares. Everything comes from the environment:
//   ZOR_FB_DIR       folder (as the server sees it) where test databases live
//   ZOR_FB_HOST      server address (default 127.0.0.1)
//   ZOR_FB_USER      user that creates and uses the databases (default ZODGNI)
//   ZOR_FB_PASSWORD  its password (no default here: passwords stay out of the code)
// Tests call disponivel() and QSKIP with motivoIndisponivel() when it is false.
class BancoFirebirdTeste
{
public:
    // True when ZOR_FB_DIR is set, the QIBASE driver and isql-fb are present
    // and the server accepts connections on host():3050.
    static bool disponivel();
    // Why disponivel() is false; empty when it is true.
    static QString motivoIndisponivel();

    // Creates an empty UTF8 database <ZOR_FB_DIR>/<nome>.fdb owned by
    // usuario(), dropping an older database of that name first. nome holds
    // letters, digits, '_' and '-' only. Returns the database path to give a
    // QIBASE connection (with host(), usuario(), senha()), or an empty string
    // with the reason in *erro.
    static QString criar(const QString &nome, QString *erro);

    // Drops the database at caminho (made by criar); true when it is gone.
    static bool apagar(const QString &caminho);

    // Opens a QIBASE connection named conexao on the database at caminho.
    // On failure the connection stays registered (closed) and *erro says why.
    static QSqlDatabase abrir(const QString &caminho, const QString &conexao, QString *erro);

    // Points a settings file at the database `caminho` on this server, as an
    // installation on Firebird would (the caller saves the file).
    static void configurar(IniArquivo &ini, const QString &caminho);

    static QString pasta();
    static QString host();
    static QString usuario();
    static QString senha();
    static constexpr int porta = 3050;
};
