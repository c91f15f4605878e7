/*
 * Makes and checks consistent copies of the program's database. SQLite files are handled through
 * the sqlite3 C API, and Firebird databases through the gbak and isql-fb command-line tools.
 * SQLite copies and replacements both go through copiarPaginas, which drives SQLite's online
 * backup API over a Conexao that carries the program's registered functions. Every Firebird
 * operation goes through executarFerramenta, which passes the account in the environment and turns
 * a failed exit into an error text. Header reads go through SQLite's own file layer, so that this
 * process keeps its locks on a live file.
 */
#include "tools/CopiaBanco.h"

#include "data/Esquema.h"
#include "data/FuncoesSQLite.h"
#include "data/TfPadraoDataModule.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QThread>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

LocalBanco LocalBanco::de(const ParametrosConexao &p)
{
    LocalBanco b;
    // Any driver other than "QIBASE" is taken as an SQLite file, and `arquivo` is then that file's
    // path.
    b.firebird = p.driver == QLatin1String("QIBASE");
    b.arquivo = p.banco;
    b.host = p.host;
    b.usuario = p.usuario;
    b.senha = p.senha;
    return b;
}

QString LocalBanco::designacao() const
{
    // An empty host falls back to the local server, e.g. host "" and arquivo "/dados/z.fdb" give
    // "localhost:/dados/z.fdb".
    return (host.isEmpty() ? QStringLiteral("localhost") : host) + QLatin1Char(':') + arquivo;
}

namespace CopiaBanco {

namespace {

// One sqlite3 connection, closed when it goes out of scope.
struct Conexao {
    sqlite3 *db = nullptr;
    // sqlite3_close_v2 on a null handle does nothing, so a Conexao that never opened is harmless
    // to destroy.
    ~Conexao() { sqlite3_close_v2(db); }
    bool abrir(const QString &arquivo, int modo, QString *erro)
    {
        // sqlite3_open_v2 can hand back a handle even when it fails, which is why the message
        // below prefers that handle's text and the destructor still closes it.
        const int rc = sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &db, modo, nullptr);
        if (rc != SQLITE_OK) {
            if (erro)
                *erro = QStringLiteral("Não foi possível abrir %1: %2")
                            .arg(arquivo, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
            return false;
        }
        sqlite3_extended_result_codes(db, 1);
        // The program's collation and functions: indexes use them.
        QString motivo;
        // On failure the handle stays open and is closed by the destructor.
        if (!registrarFuncoesSQLite(db, &motivo)) {
            if (erro)
                *erro = motivo;
            return false;
        }
        return true;
    }
    QString erro() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
    bool executar(const char *sql)
    {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
};

// Copies `origem` into `destino` page by page, in one step so that the copy
// is one read transaction of the source.
bool copiarPaginas(sqlite3 *origem, sqlite3 *destino, int esperaMs, QString *motivo)
{
    // sqlite3_backup_init reports its errors on the destination connection, so the reason is read
    // from `destino`.
    sqlite3_backup *b = sqlite3_backup_init(destino, "main", origem, "main");
    if (!b) {
        *motivo = QString::fromUtf8(sqlite3_errmsg(destino));
        return false;
    }
    const QDeadlineTimer prazo(esperaMs);
    int rc;
    for (;;) {
        // -1 copies every page in one call, so the whole copy is a single read transaction of the
        // source.
        rc = sqlite3_backup_step(b, -1);
        // Busy or locked is retried every 20 ms until the deadline, e.g. 30000 ms allows about
        // 1500 tries. After that, rc keeps the busy code and becomes the reason.
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !prazo.hasExpired()) {
            QThread::msleep(20);
            continue;
        }
        break;
    }
    // Finish is called on every path; the success of the copy is judged by the last step's code.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        *motivo = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    return true;
}

// Empty when gbak is not on PATH, which executarFerramenta reports as the tools not being
// installed.
QString gbak() { return QStandardPaths::findExecutable(QStringLiteral("gbak")); }

// Runs a Firebird tool with the account in the environment (never on its
// command line, where other users of the computer could read it).
bool executarFerramenta(const QString &programa, const QStringList &argumentos, const LocalBanco &banco,
                        const QByteArray &entrada, QString *erro)
{
    if (programa.isEmpty()) {
        *erro = QStringLiteral("As ferramentas do Firebird (gbak, isql-fb) não estão instaladas neste computador.");
        return false;
    }
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ISC_USER"), banco.usuario);
    ambiente.insert(QStringLiteral("ISC_PASSWORD"), banco.senha);
    // The account is given only by ISC_USER and ISC_PASSWORD, so no role inherited from the
    // caller's environment applies.
    ambiente.remove(QStringLiteral("ISC_ROLE"));
    processo.setProcessEnvironment(ambiente);
    // stderr is merged into stdout so the tool's own error text reaches *erro.
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(programa, argumentos);
    if (!processo.waitForStarted()) {
        *erro = QStringLiteral("%1 não iniciou: %2").arg(QFileInfo(programa).fileName(), processo.errorString());
        return false;
    }
    if (!entrada.isEmpty())
        processo.write(entrada);
    // Closing stdin lets a tool reading a script (isql-fb) see the end of its input.
    processo.closeWriteChannel();
    // No time limit: a long gbak run is waited for.
    processo.waitForFinished(-1);
    const QString saida = QString::fromLocal8Bit(processo.readAll()).trimmed();
    // A crash and a nonzero exit code are both failures, reported with the tool's output or a
    // generic message when it printed nothing.
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0) {
        *erro = saida.isEmpty() ? QStringLiteral("%1 terminou com erro.").arg(QFileInfo(programa).fileName())
                                : saida;
        return false;
    }
    return true;
}

} // namespace

bool lerCabecalho(const QString &arquivo, QByteArray &cabecalho, int tamanho)
{
    cabecalho.clear();
    // stat() opens nothing; an empty file is no database.
    const QFileInfo info(arquivo);
    // The SQLite header is 100 bytes, so a smaller file or a non-file is rejected before any open.
    if (!info.isFile() || info.size() < 100)
        return false;
    // The bytes are read through SQLite's own file layer: when this process
    // holds the file open in another connection, SQLite keeps the descriptor
    // of this one open until those locks go, instead of a close() that would
    // drop them.
    sqlite3 *db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_file *f = nullptr;
        // The file pointer is SQLite's own handle on the main database, so the read below shares
        // its descriptor.
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods) {
            // At most the file's size, e.g. tamanho 16 on a 4096-byte file reads 16 bytes.
            cabecalho.resize(int(qMin<qint64>(tamanho, info.size())));
            ok = f->pMethods->xRead(f, cabecalho.data(), int(cabecalho.size()), 0) == SQLITE_OK;
        }
    }
    // Closed even when the open failed, since a handle may still have been allocated.
    sqlite3_close_v2(db);
    if (!ok)
        cabecalho.clear();
    return ok;
}

bool ehSQLite(const QString &arquivo)
{
    QByteArray cabecalho;
    // The explicit length keeps the trailing NUL, so all 16 header bytes are compared.
    return lerCabecalho(arquivo, cabecalho, 16) && cabecalho == QByteArray("SQLite format 3\0", 16);
}

bool ehArquivoAuxiliar(const QString &arquivo)
{
    const QString nome = QFileInfo(arquivo).fileName();
    for (const char *sufixo : {"-wal", "-shm", "-journal"}) {
        // Case is ignored, and the name must be longer than the suffix: "dados.db-WAL" counts,
        // while a file named just "-wal" does not.
        if (nome.endsWith(QLatin1String(sufixo), Qt::CaseInsensitive) && nome.size() > int(strlen(sufixo)))
            return true;
    }
    return false;
}

bool verificarSQLite(const QString &arquivo, QString *erro)
{
    QString motivo;
    Conexao c;
    if (!c.abrir(arquivo, SQLITE_OPEN_READWRITE, &motivo)) {
        if (erro)
            *erro = motivo;
        return false;
    }
    // Waits up to 10 s for another connection's lock before the check fails.
    sqlite3_busy_timeout(c.db, 10000);
    sqlite3_stmt *st = nullptr;
    QStringList respostas;
    if (sqlite3_prepare_v2(c.db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            respostas << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    // Only a single "ok" row passes. Any problem rows, or no rows at all because prepare or step
    // failed, count as damage.
    if (respostas != QStringList{QStringLiteral("ok")}) {
        if (erro)
            *erro = QStringLiteral("O banco de dados %1 está danificado: %2")
                        .arg(arquivo, respostas.isEmpty() ? c.erro() : respostas.mid(0, 3).join(QStringLiteral("; ")));
        return false;
    }
    return true;
}

bool copiarSQLite(const QString &origem, const QString &destino, QString *erro, bool verificar)
{
    QString motivo;
    // Removing any old file first lets O_EXCL create a fresh one; O_NOFOLLOW refuses a symlink in
    // the last path component.
    QFile::remove(destino);
    // Copies hold the users' password hashes: readable by their owner only,
    // from the first byte (SQLite gives its journal the same mode).
    const int fd = ::open(QFile::encodeName(destino).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          0600);
    if (fd < 0) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar o arquivo %1.").arg(destino);
        return false;
    }
    ::close(fd);
    {
        Conexao o, d;
        if (!o.abrir(origem, SQLITE_OPEN_READONLY, &motivo) ||
            !d.abrir(destino, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &motivo)) {
            if (erro)
                *erro = motivo;
            return false;
        }
        // Source waits on locks up to 10 s per attempt, on top of the 30 s retry loop in
        // copiarPaginas.
        sqlite3_busy_timeout(o.db, 10000);
        if (!copiarPaginas(o.db, d.db, 30000, &motivo)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível copiar o banco de dados %1: %2").arg(origem, motivo);
            return false;
        }
        // The copy stands alone: no WAL beside it.
        d.executar("PRAGMA journal_mode=DELETE");
    }
    // The block above has closed both connections, so the check opens the copy alone.
    return !verificar || verificarSQLite(destino, erro);
}

bool substituirSQLite(const QString &origem, const QString &destino, QString *erro, int esperaMs)
{
    QString motivo;
    Conexao o, d;
    if (!o.abrir(origem, SQLITE_OPEN_READONLY, &motivo) || !d.abrir(destino, SQLITE_OPEN_READWRITE, &motivo)) {
        if (erro)
            *erro = motivo;
        return false;
    }
    // A short wait per step keeps each attempt brief, while copiarPaginas keeps retrying until
    // `esperaMs` runs out.
    sqlite3_busy_timeout(d.db, 200);
    if (!copiarPaginas(o.db, d.db, esperaMs, &motivo)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível substituir o banco de dados %1: %2").arg(destino, motivo);
        return false;
    }
    return true;
}

bool copiarFirebird(const LocalBanco &banco, const QString &fbk, QString *erro)
{
    // An older fbk of the same name is removed before gbak writes the backup.
    QFile::remove(fbk);
    return executarFerramenta(gbak(), {QStringLiteral("-b"), QStringLiteral("-g"), banco.designacao(), fbk}, banco,
                              {}, erro);
}

bool criarFirebird(const LocalBanco &banco, const QString &fbk, const QString &caminho, QString *erro)
{
    // Same host and account, only the database path changes; the original `banco` still supplies
    // the credentials.
    LocalBanco novo = banco;
    novo.arquivo = caminho;
    return executarFerramenta(gbak(), {QStringLiteral("-c"), fbk, novo.designacao()}, banco, {}, erro);
}

bool substituirFirebird(const LocalBanco &banco, const QString &fbk, QString *erro)
{
    return executarFerramenta(gbak(), {QStringLiteral("-rep"), fbk, banco.designacao()}, banco, {}, erro);
}

bool apagarFirebird(const LocalBanco &banco, QString *erro)
{
    QString nome = banco.designacao();
    // Single quotes are doubled so the name stays inside the script's quoted string, e.g. o'x.fdb
    // becomes o''x.fdb.
    const QByteArray script =
        QStringLiteral("CONNECT '%1';\nDROP DATABASE;\n").arg(nome.replace(QLatin1Char('\''), QStringLiteral("''"))).toUtf8();
    // -bail makes isql-fb stop at the first failing statement, so a failed CONNECT never reaches
    // DROP.
    return executarFerramenta(QStandardPaths::findExecutable(QStringLiteral("isql-fb")),
                              {QStringLiteral("-q"), QStringLiteral("-bail")}, banco, script, erro);
}

QStringList tabelasAusentes(const QString &conexao)
{
    // Takes the already registered connection without opening it.
    const QSqlDatabase db = QSqlDatabase::database(conexao, false);
    QStringList existentes;
    // Both sides are uppercased, so the match ignores case; the result keeps the schema's own
    // spelling.
    for (const QString &t : db.tables())
        existentes << t.toUpper();
    QStringList ausentes;
    for (const Esquema::Tabela &t : Esquema::tabelas())
        if (!existentes.contains(t.nome.toUpper()))
            ausentes << t.nome;
    return ausentes;
}

} // namespace CopiaBanco
