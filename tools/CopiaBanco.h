#pragma once

#include <QString>
#include <QStringList>

struct ParametrosConexao;

// Where the program's database lives, as the settings describe it.
struct LocalBanco {
    bool firebird = false;
    QString arquivo; // SQLite file, or the database path on the server
    QString host;    // Firebird server
    QString usuario; // Firebird account (passed to the tools in the environment)
    QString senha;

    // The database of a data module's connection parameters.
    static LocalBanco de(const ParametrosConexao &parametros);
    // "host:path", as the Firebird tools name a database.
    QString designacao() const;
};

// Consistent copies of a database and their checks. A live SQLite database
// (with its -wal and -shm beside it, written by other stations meanwhile) is
// never copied file by file: the copy is read through SQLite in one read
// transaction, so it holds every transaction committed before it began and
// none after.
namespace CopiaBanco {

// The first `tamanho` bytes of a file (at least 100 must exist), read through
// SQLite's file layer, never by a descriptor of our own: closing one would
// drop the locks SQLite holds on that file in this process.
bool lerCabecalho(const QString &arquivo, QByteArray &cabecalho, int tamanho = 100);
// True when the file starts with the SQLite header (read as above).
bool ehSQLite(const QString &arquivo);
// The companion files SQLite keeps beside a database (-wal, -shm, -journal).
bool ehArquivoAuxiliar(const QString &arquivo);

// Copies the database `origem` into the new file `destino` (mode 0600) with
// SQLite's online backup API (rollback-journal mode, ready to be opened
// alone), then, with `verificar`, checks the copy. False with the reason in
// *erro.
bool copiarSQLite(const QString &origem, const QString &destino, QString *erro, bool verificar = true);
// PRAGMA integrity_check answers "ok" (the -wal beside it, if any, is applied).
bool verificarSQLite(const QString &arquivo, QString *erro);
// Replaces the content of the live database `destino` with that of the
// checked copy `origem` through the online backup API: open connections of
// this and other programs see the new content at their next statement, and a
// WAL beside the live file is rewritten by SQLite itself. Waits up to
// `esperaMs` for other writers to finish.
bool substituirSQLite(const QString &origem, const QString &destino, QString *erro, int esperaMs = 10000);

// gbak backup of the server's database into the local file `fbk`.
bool copiarFirebird(const LocalBanco &banco, const QString &fbk, QString *erro);
// gbak -c of `fbk` into the new database `caminho` on the same server.
bool criarFirebird(const LocalBanco &banco, const QString &fbk, const QString &caminho, QString *erro);
// gbak -rep of `fbk` over the database of `banco`.
bool substituirFirebird(const LocalBanco &banco, const QString &fbk, QString *erro);
// Drops a database of the server (a scratch database of a check).
bool apagarFirebird(const LocalBanco &banco, QString *erro);

// Missing tables of the schema in the database reached by the open connection `conexao`.
QStringList tabelasAusentes(const QString &conexao);

} // namespace CopiaBanco
