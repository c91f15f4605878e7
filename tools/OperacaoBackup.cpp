/*
 * Runs backup, check and restore of the program's files through the archive engine m_motor, adding
 * database snapshots, locked temporary folders and a guarded replacement of databases in place. A
 * backup maps the Firebird item to a .fbk dump and lets the engine's list pass through
 * aoIniciarBackup. SQLite files are streamed through abrirFonte, and the backup is retried once
 * with plain copies if streaming fails. A restore first plans which stored names replace databases
 * (planejar), extracts those into a temporary folder, checks them and swaps them in after a safety
 * copy, then restores the rest while skipping the planned targets.
 */
#include "tools/OperacaoBackup.h"

#include "tools/FluxoSQLite.h"
#include "tools/PastaDestino.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folders of the copies taken for one backup start with this name. Archives
// of older versions stored their database copy under it, so a restore knows
// that copy among the stored names.
const QString PrefixoCopias = QStringLiteral("zelmora-copia-");

// Temporary folders of the operations, and the file inside each that is
// locked while the folder is in use.
const QStringList PrefixosTemporarios = {QStringLiteral("zelmora-backup-"), QStringLiteral("zelmora-restauracao-"),
                                         QStringLiteral("zelmora-verifica-")};
// Name of a mark file inside a temporary folder; LimparTemporarias treats a folder whose mark is
// still locked as in use.
const char Marca[] = ".em-uso";

// Absolute, cleaned path used as the key wherever targets are compared, so "a/./b" and "a/b"
// match.
QString limpo(const QString &caminho) { return QDir::cleanPath(QFileInfo(caminho).absoluteFilePath()); }

// Resolution is one second, so two safety copies made in the same second would share a name;
// substituirSQLite adds a counter in that case.
QString carimbo() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")); }

// The stored name out of a GetContents line ("name, date, size bytes").
QString nomeDaLinha(const QString &linha)
{
    // Drops the last two ", " fields, so "a, b, 5 bytes" gives "a" and "a, b, c, 5 bytes" gives
    // "a, b". A line with fewer than two separators is returned whole.
    qsizetype fim = linha.lastIndexOf(QLatin1String(", "));
    if (fim > 0)
        fim = linha.lastIndexOf(QLatin1String(", "), fim - 1);
    return fim > 0 ? linha.left(fim) : linha;
}

QString nomeArquivo(const QString &armazenado)
{
    CaminhoRestauracao::Nome n;
    // Last part of a stored name's path, or empty when CaminhoRestauracao cannot split it.
    return CaminhoRestauracao::decompor(armazenado, n) ? n.partes.last() : QString();
}

// Other attachments to the Firebird database than this connection's.
int outrasConexoes(const LocalBanco &banco, QString *erro)
{
    // A unique connection name for each call keeps this connection apart from every other
    // QSqlDatabase connection.
    const QString nome = QStringLiteral("zor_verifica_") + QUuid::createUuid().toString(QUuid::Id128);
    // -1 marks a failure, with the reason in *erro; substituirFirebird refuses on any count other
    // than 0.
    int quantidade = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        db.setHostName(banco.host);
        db.setDatabaseName(banco.arquivo);
        db.setUserName(banco.usuario);
        db.setPassword(banco.senha);
        if (!db.open()) {
            *erro = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // Counts user attachments other than this one; system attachments are excluded.
            if (q.exec(QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> "
                                      "CURRENT_CONNECTION and MON$SYSTEM_FLAG = 0")) &&
                q.next())
                quantidade = q.value(0).toInt();
            else
                *erro = q.lastError().text();
        }
        // db is closed and goes out of scope before removeDatabase, which Qt requires to have no
        // live handle to the connection.
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return quantidade;
}

// Missing tables of the schema in a Firebird database, or the reason it could not be opened.
QStringList ausentesFirebird(const LocalBanco &banco, const QString &caminho, QString *erro)
{
    const QString nome = QStringLiteral("zor_estrutura_") + QUuid::createUuid().toString(QUuid::Id128);
    QStringList ausentes;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        db.setHostName(banco.host);
        db.setDatabaseName(caminho);
        db.setUserName(banco.usuario);
        db.setPassword(banco.senha);
        // The table check looks the connection up by name, so it has to run while db is open.
        if (db.open())
            ausentes = CopiaBanco::tabelasAusentes(nome);
        else
            *erro = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return ausentes;
}

} // namespace

// A temporary folder held by a lock (flock) on the folder itself from the
// moment it exists: a folder whose lock nobody holds was left by an
// operation killed before its end, however early. A cleaner that took the
// folder between its creation and the lock has removed it; the lock is then
// taken on a new one.
class OperacaoBackup::PastaTemporaria
{
public:
    // Up to five tries: each one makes a new folder and keeps it only when the lock is held on the
    // very folder that the path still names.
    explicit PastaTemporaria(const QString &prefixo)
    {
        const QString modelo = QDir::tempPath() + QLatin1Char('/') + prefixo + QStringLiteral("XXXXXX");
        for (int tentativa = 0; tentativa < 5 && m_fd < 0; ++tentativa) {
            m_pasta = std::make_unique<QTemporaryDir>(modelo);
            // A creation failure ends the tries with valida() false and the QTemporaryDir error
            // kept for erro().
            if (!m_pasta->isValid())
                return;
            const QByteArray caminho = QFile::encodeName(m_pasta->path());
            // O_NOFOLLOW refuses a symbolic link put in the folder's place.
            const int fd = ::open(caminho.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0)
                return;
            struct stat aberta, atual;
            // The same device and inode through the descriptor and through the path show that the
            // path still names the locked folder. Otherwise the descriptor is closed, and the next
            // try replaces m_pasta.
            if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &aberta) == 0 && ::stat(caminho.constData(), &atual) == 0 &&
                aberta.st_ino == atual.st_ino && aberta.st_dev == atual.st_dev) {
                m_fd = fd;
            } else {
                ::close(fd);
            }
        }
    }
    ~PastaTemporaria()
    {
        // Removed while still locked: no cleaner can take it half gone.
        m_pasta.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Valid only when the folder exists and its lock is held.
    bool valida() const { return m_pasta && m_pasta->isValid() && m_fd >= 0; }
    QString erro() const { return m_pasta ? m_pasta->errorString() : QString(); }
    QString caminho() const { return m_pasta->path(); }
    QString filePath(const QString &nome) const { return m_pasta->filePath(nome); }

private:
    std::unique_ptr<QTemporaryDir> m_pasta;
    // Descriptor holding the lock on the folder; -1 while no lock is held.
    int m_fd = -1;
};

namespace {

// Creates an empty file readable by its owner only; SQLite then makes a
// database of it, its journals taking the same mode.
bool criarArquivoPrivado(const QString &arquivo)
{
    // With O_EXCL the call fails if anything already has this name, a symbolic link included,
    // instead of opening it.
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The companions SQLite keeps beside `arquivo` that exist now.
QStringList companheiros(const QString &arquivo)
{
    QStringList existentes;
    // Only these three suffixes are checked; for "db.sqlite", for example, an existing
    // "db.sqlite-wal" is returned.
    for (const char *sufixo : {"-wal", "-shm", "-journal"})
        if (QFileInfo::exists(arquivo + QLatin1String(sufixo)))
            existentes << arquivo + QLatin1String(sufixo);
    return existentes;
}

} // namespace

OperacaoBackup::OperacaoBackup(QObject *parent) : QObject(parent)
{
    // Direct connections, because the handlers fill in arguments passed by reference, and that
    // only works if the slot runs before the signal returns.
    connect(&m_motor, &TtxBackup::OnStartBackup, this,
            [this](const QString &, QChar, bool &acao, QStringList &lista) { aoIniciarBackup(lista, acao); },
            Qt::DirectConnection);
    connect(&m_motor, &TtxBackup::OnDisplayMessage, this,
            [this](const QString &msg, TtxBackup::TZOperation, bool &) {
                // Messages pile up one per line until the next operation clears m_erro.
                m_erro = m_erro.isEmpty() ? msg : m_erro + QLatin1Char('\n') + msg;
            },
            Qt::DirectConnection);
    // Every file the engine reads goes through abrirFonte, which may supply its own device.
    m_motor.definirFonte([this](const QString &arquivo, std::unique_ptr<QIODevice> &dispositivo) {
        return abrirFonte(arquivo, dispositivo);
    });
    // Each new object first removes the temporary folders and list files that ended operations
    // left behind.
    LimparTemporarias();
}

// Defined here, where PastaTemporaria is a complete type, so the unique_ptr member can delete it.
OperacaoBackup::~OperacaoBackup() = default;

void OperacaoBackup::LimparTemporarias()
{
    const QDir temporaria(QDir::tempPath());
    QStringList filtros;
    for (const QString &prefixo : PrefixosTemporarios)
        filtros << prefixo + QLatin1Char('*');
    const QFileInfoList pastas = temporaria.entryInfoList(filtros, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &pasta : pastas) {
        // Only real folders owned by this user are considered.
        if (pasta.isSymLink() || pasta.ownerId() != ::getuid())
            continue;
        const int fd = ::open(QFile::encodeName(pasta.absoluteFilePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        // A non-blocking lock that succeeds means that no running operation holds the folder.
        bool abandonada = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (abandonada) {
            // The previous version locked a mark inside instead: one still
            // held belongs to an operation of that version that is running.
            const int marca = ::open(QFile::encodeName(pasta.absoluteFilePath() + QLatin1Char('/') + QLatin1String(Marca)).constData(),
                                     O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            // When the mark cannot be opened, the folder is judged by its own lock alone.
            if (marca >= 0) {
                abandonada = ::flock(marca, LOCK_EX | LOCK_NB) == 0;
                ::close(marca);
            }
        }
        if (abandonada)
            QDir(pasta.absoluteFilePath()).removeRecursively();
        if (fd >= 0)
            ::close(fd);
    }
    // The list texts of the archive component, locked while their backup runs.
    const QFileInfoList listas =
        temporaria.entryInfoList({QStringLiteral("zelmora-lista-*.txt")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &lista : listas) {
        if (lista.isSymLink() || lista.ownerId() != ::getuid())
            continue;
        const int fd = ::open(QFile::encodeName(lista.absoluteFilePath()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // A list file whose lock is free belongs to no running backup, so it is deleted.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QFile::remove(lista.absoluteFilePath());
        ::close(fd);
    }
}

bool OperacaoBackup::criarTemporaria(std::unique_ptr<PastaTemporaria> &pasta, const QString &prefixo)
{
    // On failure, the error is read from the folder before it is dropped, and pasta is left null.
    pasta = std::make_unique<PastaTemporaria>(prefixo);
    if (pasta->valida())
        return true;
    m_erro = QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(pasta->erro());
    pasta.reset();
    return false;
}

QString OperacaoBackup::ItemFirebird(const LocalBanco &banco)
{
    // The database's designation stands as the single list entry for a Firebird database; it is
    // empty for SQLite or when no file is set.
    return banco.firebird && !banco.arquivo.isEmpty() ? banco.designacao() : QString();
}

QString OperacaoBackup::NomeFbk(const LocalBanco &banco)
{
    if (!banco.firebird || banco.arquivo.isEmpty())
        return QString();
    const QFileInfo info(banco.arquivo);
    // "/dados/base.fdb" gives "/dados/base.fbk"; completeBaseName keeps inner dots, so "a.b.fdb"
    // gives "a.b.fbk".
    return QDir::cleanPath(QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".fbk")));
}

QStringList OperacaoBackup::ListaPadrao(const QString &pastaDados, const LocalBanco &banco)
{
    QStringList lista;
    // The Firebird item comes first, followed by the data folder's files in name order.
    if (!ItemFirebird(banco).isEmpty())
        lista << ItemFirebird(banco);
    const QDir pasta(pastaDados.isEmpty() ? QDir::currentPath() : pastaDados);
    const QFileInfoList arquivos = pasta.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : arquivos) {
        const QString maiusculo = f.fileName().toUpper();
        // Files whose upper-cased names contain either marker are left out.
        if (maiusculo.contains(QLatin1String("PDOXUSRS.")) || maiusculo.contains(QLatin1String("PARADOX.")))
            continue;
        if (CopiaBanco::ehArquivoAuxiliar(f.fileName()))
            continue;
        lista << QDir::cleanPath(f.absoluteFilePath());
    }
    return lista;
}

void OperacaoBackup::aoIniciarBackup(QStringList &lista, bool &acao)
{
    // Lists are filtered only while Backup runs; other engine calls leave the list unchanged.
    if (!m_emBackup)
        return;
    QStringList saida;
    for (const QString &nome : std::as_const(lista)) {
        // A cancel during filtering stops the engine through acao and leaves the list as it was.
        if (m_cancelado) {
            acao = false;
            return;
        }
        if (CopiaBanco::ehArquivoAuxiliar(nome)) {
            // The companion of a database is never archived: its content is in the snapshot.
            QString base = nome;
            // Cutting at the last '-' turns "db.sqlite-wal" into "db.sqlite", and the companion is
            // dropped only when that base is an SQLite database.
            base.truncate(base.lastIndexOf(QLatin1Char('-')));
            if (QFileInfo(base).isFile() && CopiaBanco::ehSQLite(base))
                continue;
        }
        saida << nome;
    }
    lista = saida;
    // An empty list after filtering stops the backup with its own message.
    if (lista.isEmpty()) {
        m_erro = QStringLiteral("Nenhum arquivo encontrado para o backup.");
        acao = false;
    }
}

bool OperacaoBackup::abrirFonte(const QString &arquivo, std::unique_ptr<QIODevice> &dispositivo)
{
    // Runs on the archive component's working thread; nothing else uses
    // these connections meanwhile.
    if (m_cancelado || !CopiaBanco::ehSQLite(arquivo))
        return !m_cancelado;
    QString erro;
    if (!m_copiarBancos) {
        // First the database is streamed; a problem the stream meets later arrives through the
        // warning and makes Backup retry with copies.
        std::unique_ptr<FluxoSQLite> fluxo = FluxoSQLite::abrir(arquivo, &erro);
        if (fluxo) {
            fluxo->definirAviso([this](const QString &motivo) { m_erroFluxo = motivo; });
            dispositivo = std::move(fluxo);
            return true;
        }
    }
    // The copy of older versions: one read transaction into a temporary file.
    m_copiou = true;
    if (!m_temporaria && !criarTemporaria(m_temporaria, PrefixosTemporarios.first()))
        return false;
    // Each copy gets its own numbered subfolder, so two databases with the same file name do not
    // clash.
    const QString pasta = m_temporaria->filePath(PrefixoCopias + QString::number(m_copias++));
    QDir().mkpath(pasta);
    const QString copia = QDir(pasta).filePath(QFileInfo(arquivo).fileName());
    if (!CopiaBanco::copiarSQLite(arquivo, copia, &erro, false)) {
        m_erro = erro;
        return false;
    }
    auto arquivoCopia = std::make_unique<QFile>(copia);
    if (!arquivoCopia->open(QIODevice::ReadOnly))
        return false;
    dispositivo = std::move(arquivoCopia);
    return true;
}

bool OperacaoBackup::Backup(const QStringList &lista)
{
    // Every per-backup flag and the copy folder are reset, so each backup starts from a clean
    // state.
    m_erro.clear();
    m_erroFluxo.clear();
    m_cancelado = false;
    m_copiarBancos = false;
    m_copiou = false;
    m_copias = 0;
    m_temporaria.reset();
    // The default destination is made when missing, for its owner only.
    const QString pastaArquivo = QFileInfo(m_motor.FullArchiveName()).absolutePath();
    // A missing folder is created here only when it is both the configured default destination and
    // the archive's folder; any other missing folder is left to the engine.
    if (!m_destinoPadrao.isEmpty() && !QFileInfo(pastaArquivo).isDir() &&
        QDir::cleanPath(QDir(m_destinoPadrao).absolutePath()) == QDir::cleanPath(pastaArquivo) &&
        !PastaDestino::criarPrivada(pastaArquivo)) {
        m_erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(pastaArquivo);
        return false;
    }
    QStringList itens;
    const QString firebird = ItemFirebird(m_banco);
    for (const QString &item : lista) {
        if (!firebird.isEmpty() && item.compare(firebird, Qt::CaseInsensitive) == 0) {
            // The Firebird database is dumped to a .fbk inside the locked temporary folder, which
            // lasts until the backup ends.
            if (!m_temporaria && !criarTemporaria(m_temporaria, PrefixosTemporarios.first()))
                return false;
            const QString pasta = m_temporaria->filePath(PrefixoCopias + QStringLiteral("fb"));
            QDir().mkpath(pasta);
            const QString fbk =
                QDir(pasta).filePath(QFileInfo(m_banco.arquivo).completeBaseName() + QStringLiteral(".fbk"));
            QString erro;
            if (!CopiaBanco::copiarFirebird(m_banco, fbk, &erro)) {
                m_erro = QStringLiteral("Não foi possível copiar o banco de dados %1: %2").arg(firebird, erro);
                return false;
            }
            itens << fbk;
            // Stored under the database's own name, not the temporary folder's.
            m_motor.definirNomesArquivados({{fbk, NomeFbk(m_banco)}});
        } else {
            itens << item;
        }
    }
    m_emBackup = true;
    // Setting m_emBackup before this call limits aoIniciarBackup's filtering to this backup.
    bool ok = m_motor.Backup(itens);
    // A snapshot that could not be streamed (SQLite wrote its pages in an
    // order the reader does not know) is taken again as a copy.
    if (!ok && !m_cancelado && !m_erroFluxo.isEmpty()) {
        // The error and the stream warning are cleared and copies are forced, so the second run
        // takes every database through copiarSQLite.
        m_erro.clear();
        m_erroFluxo.clear();
        m_copiarBancos = true;
        ok = m_motor.Backup(itens);
    }
    m_emBackup = false;
    m_motor.definirNomesArquivados({});
    m_temporaria.reset();
    // A failure with no message and no engine error code is counted as a cancel.
    if (m_cancelado || (!ok && m_erro.isEmpty() && m_motor.ErrorCode() == 0))
        m_cancelado = true;
    if (ok) {
        m_erro.clear();
        // Archives hold the users' password hashes: readable by their owner only.
        QFile::setPermissions(m_motor.FullArchiveName(), QFile::ReadOwner | QFile::WriteOwner);
        // Extra volumes are numbered from 2, and the loop stops at the first missing one or at
        // 999.
        for (int v = 2; v <= 999; ++v) {
            const QString volume = TtxBackup::NomeVolume(m_motor.FullArchiveName(), v);
            if (!QFile::exists(volume))
                break;
            QFile::setPermissions(volume, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    return ok && !m_cancelado;
}

QStringList OperacaoBackup::NomesArquivados()
{
    QStringList linhas;
    m_erro.clear();
    m_motor.GetContents(linhas);
    QStringList nomes;
    // An engine error gives an empty list; Restore checks ErrorCode to tell this apart from an
    // empty archive.
    if (m_motor.ErrorCode() != 0)
        return nomes;
    for (const QString &linha : std::as_const(linhas))
        nomes << nomeDaLinha(linha);
    return nomes;
}

bool OperacaoBackup::ehCopiaAntiga(const QString &nome) const
{
    // Older versions archived the database's copy under its temporary folder.
    if (m_banco.arquivo.isEmpty() || !nome.contains(QLatin1Char('/') + PrefixoCopias))
        return false;
    const QString arquivo = nomeArquivo(nome);
    if (m_banco.firebird)
        return arquivo.endsWith(QLatin1String(".fbk"), Qt::CaseInsensitive);
    return arquivo == QFileInfo(m_banco.arquivo).fileName();
}

CaminhoRestauracao::Modo OperacaoBackup::modo() const
{
    // Maps the engine's path setting to a restore mode; any other value means the original paths.
    if (m_motor.RestorePath() == TtxBackup::rpRelative)
        return CaminhoRestauracao::Modo::Relativo;
    if (m_motor.RestorePath() == TtxBackup::rpAbsolute)
        return CaminhoRestauracao::Modo::Absoluto;
    return CaminhoRestauracao::Modo::Original;
}

bool OperacaoBackup::ContemBanco(const QString &pastaAlternativa)
{
    const Plano plano = planejar(NomesArquivados(), pastaAlternativa);
    // True when the plan would replace the live database.
    return std::any_of(plano.substituicoes.cbegin(), plano.substituicoes.cend(),
                       [](const Substituicao &s) { return s.vivo; });
}

QStringList OperacaoBackup::Destinos(const QString &pastaAlternativa)
{
    const QStringList nomes = NomesArquivados();
    const Plano plano = planejar(nomes, pastaAlternativa);
    QStringList destinos;
    // Planned replacement targets come first, then every other target that is not skipped, without
    // repeats.
    for (const Substituicao &s : plano.substituicoes)
        destinos << s.destino;
    for (const QString &nome : nomes) {
        const QString alvo = limpo(CaminhoRestauracao::destino(nome, modo(), pastaAlternativa));
        if (!plano.pular.contains(alvo) && !destinos.contains(alvo))
            destinos << alvo;
    }
    return destinos;
}

OperacaoBackup::Plano OperacaoBackup::planejar(const QStringList &nomes, const QString &pastaAlternativa) const
{
    Plano plano;
    // The live database, in the same form as the targets it is compared with: the Firebird
    // designation or the cleaned SQLite path.
    const QString vivo = m_banco.arquivo.isEmpty() ? QString()
                         : m_banco.firebird        ? m_banco.designacao()
                                                   : limpo(m_banco.arquivo);
    QStringList companheirosArquivados;
    for (const QString &nome : nomes) {
        const QString destino = CaminhoRestauracao::destino(nome, modo(), pastaAlternativa);
        if (destino.isEmpty())
            continue; // an unsafe name: the archive component refuses it
        const QString alvo = limpo(destino);
        // Companions are set aside until every database is known, since their database may come
        // later in the list.
        if (CopiaBanco::ehArquivoAuxiliar(alvo)) {
            companheirosArquivados << nome;
            continue;
        }
        Substituicao s;
        s.armazenado = nome;
        s.extrair = {nome};
        // A database copy stored under a temporary folder, or the Firebird .fbk name, replaces the
        // live database only when restoring to the original paths.
        if ((ehCopiaAntiga(nome) || (m_banco.firebird && QDir::cleanPath(nome) == NomeFbk(m_banco))) &&
            modo() == CaminhoRestauracao::Modo::Original) {
            s.destino = vivo;
            s.vivo = true;
        } else if (!m_banco.firebird && !vivo.isEmpty() && alvo == vivo) {
            s.destino = vivo;
            s.vivo = true;
        } else if (QFileInfo(alvo).isFile() && CopiaBanco::ehSQLite(alvo)) {
            // Any other database in place is replaced the same safe way.
            s.destino = alvo;
        } else {
            // A new file beside the journal of a database that is gone would
            // be read with that journal's pages.
            if (!QFileInfo::exists(alvo) && !companheiros(alvo).isEmpty() && plano.recusa.isEmpty())
                plano.recusa = QStringLiteral("Há arquivos de controle do SQLite (%1) sem o seu banco de dados; remova-os "
                                              "ou restaure em outra pasta. Nada foi alterado.")
                                   .arg(companheiros(alvo).join(QStringLiteral(", ")));
            // Plain files get no plan here; the second pass of Restore writes them.
            continue;
        }
        // Planned targets are skipped by the second pass of Restore, so it does not overwrite
        // them.
        plano.pular.insert(alvo);
        plano.substituicoes << s;
    }
    // Companions of the databases from older archives: the WAL goes with its
    // database into the check; the shared-memory file never. Companions of
    // other files are restored as they are, unless they would land beside a
    // database being replaced.
    for (const QString &nome : std::as_const(companheirosArquivados)) {
        const QString alvo = limpo(CaminhoRestauracao::destino(nome, modo(), pastaAlternativa));
        for (Substituicao &s : plano.substituicoes) {
            // The base is cut at the last '-', so "dir/db.sqlite-wal" belongs to the replacement
            // stored as "dir/db.sqlite".
            const QString base = nome.left(nome.lastIndexOf(QLatin1Char('-')));
            if (base == s.armazenado) {
                if (!nome.endsWith(QLatin1String("-shm"), Qt::CaseInsensitive))
                    s.extrair << nome;
                plano.pular.insert(alvo);
            }
        }
        // Never over the journal of a database in place, live or not.
        const QString baseAlvo = alvo.left(alvo.lastIndexOf(QLatin1Char('-')));
        if ((!vivo.isEmpty() && baseAlvo == vivo) || (QFileInfo(baseAlvo).isFile() && CopiaBanco::ehSQLite(baseAlvo)))
            plano.pular.insert(alvo);
    }
    return plano;
}

bool OperacaoBackup::Verificar()
{
    m_erro.clear();
    m_cancelado = false;
    // A private scratch folder with the check prefix; everything in it is deleted when vazia is
    // destroyed.
    std::unique_ptr<PastaTemporaria> vazia;
    if (!criarTemporaria(vazia, PrefixosTemporarios.at(2)))
        return false;
    const TtxBackup::TZRestorePath caminho = m_motor.RestorePath();
    const TtxBackup::TZRestoreOption opcao = m_motor.RestoreOption();
    // Relative paths with overwrite put every file under the scratch folder; the user's settings
    // are restored right after.
    m_motor.setRestorePath(TtxBackup::rpRelative);
    m_motor.setRestoreOption(TtxBackup::roOverride);
    // Every file is expanded into a scratch folder, each one checked as a
    // restore does: the blocks read and expanded, every database through
    // SQLite's integrity check; then everything is dropped.
    QStringList escritos;
    const auto anotar = connect(
        &m_motor, &TtxBackup::OnDecompressFile, this, [&escritos](const QString &alvo, bool &) { escritos << alvo; },
        Qt::DirectConnection);
    // Extraction checks the blocks, and a failure that brought no message is reported as a damaged
    // archive.
    bool ok = m_motor.Restore(vazia->caminho());
    disconnect(anotar);
    m_motor.setRestoreOption(opcao);
    m_motor.setRestorePath(caminho);
    if (!ok && m_erro.isEmpty())
        m_erro = QStringLiteral("O arquivo de backup %1 está danificado.").arg(m_motor.FullArchiveName());
    if (ok) {
        for (const QString &alvo : std::as_const(escritos)) {
            QString erro;
            if (QFileInfo(alvo).isFile() && CopiaBanco::ehSQLite(alvo) && !CopiaBanco::verificarSQLite(alvo, &erro)) {
                // Named as the archive stores it, not by the scratch folder.
                const QString armazenado = alvo.mid(vazia->caminho().size());
                erro.replace(QStringLiteral("O banco de dados %1 está").arg(alvo),
                             QStringLiteral("O banco de dados %1 do backup está").arg(armazenado));
                m_erro += (m_erro.isEmpty() ? QString() : QStringLiteral("\n")) + erro;
                ok = false;
            }
        }
    }
    return ok;
}

void OperacaoBackup::Cancel()
{
    // The flag is set first, so callbacks already running see the cancel, and then the engine is
    // told.
    m_cancelado = true;
    m_motor.Cancel();
}

bool OperacaoBackup::Restore(const QString &pastaAlternativa)
{
    m_erro.clear();
    m_cancelado = false;
    m_bancoSubstituido = false;
    m_substituidos = 0;
    m_copiaSeguranca.clear();
    const TtxBackup::TZRestorePath modoUsuario = m_motor.RestorePath();
    const TtxBackup::TZRestoreOption opcaoUsuario = m_motor.RestoreOption();
    const QStringList nomes = NomesArquivados();
    // Reading the contents failed; m_erro holds any messages the engine sent.
    if (m_motor.ErrorCode() != 0)
        return false;
    Plano plano = planejar(nomes, pastaAlternativa);
    if (!plano.recusa.isEmpty()) {
        m_erro = plano.recusa;
        return false;
    }
    // "Only existing files": a database that is not there is not replaced.
    if (opcaoUsuario == TtxBackup::roUpdate)
        plano.substituicoes.removeIf(
            [this](const Substituicao &s) { return !(s.vivo && m_banco.firebird) && !QFileInfo::exists(s.destino); });

    // 1. The databases into a temporary folder, checked, then in place.
    if (!plano.substituicoes.isEmpty()) {
        std::unique_ptr<PastaTemporaria> temporaria;
        if (!criarTemporaria(temporaria, PrefixosTemporarios.at(1)))
            return false;
        // The stored names to extract, as their cleaned paths under the temporary folder.
        QSet<QString> extrair;
        for (const Substituicao &s : std::as_const(plano.substituicoes))
            for (const QString &nome : s.extrair)
                extrair.insert(limpo(CaminhoRestauracao::destino(nome, CaminhoRestauracao::Modo::Relativo,
                                                                 temporaria->caminho())));
        m_motor.setRestorePath(TtxBackup::rpRelative);
        m_motor.setRestoreOption(TtxBackup::roOverride);
        const auto filtro = connect(
            &m_motor, &TtxBackup::OnDecompressFile, this,
            [&extrair](const QString &alvo, bool &acao) { acao = extrair.contains(limpo(alvo)); },
            Qt::DirectConnection);
        const bool ok = m_motor.Restore(temporaria->caminho());
        disconnect(filtro);
        m_motor.setRestorePath(modoUsuario);
        m_motor.setRestoreOption(opcaoUsuario);
        // A failure that brought no message is treated as a cancel.
        if (!ok || m_cancelado) {
            if (m_erro.isEmpty())
                m_cancelado = true;
            return false;
        }
        for (const Substituicao &s : std::as_const(plano.substituicoes)) {
            // The extracted path is computed the same way as in the filter, so a name the engine
            // did not write is found missing.
            const QString extraido = limpo(CaminhoRestauracao::destino(s.armazenado, CaminhoRestauracao::Modo::Relativo,
                                                                       temporaria->caminho()));
            if (!QFileInfo::exists(extraido)) {
                m_erro = QStringLiteral("O banco de dados não foi encontrado no arquivo de backup.");
                return false;
            }
            // The live Firebird database is rebuilt from its .fbk; every other target goes through
            // the SQLite replacement with its safety copy.
            const bool feito = s.vivo && m_banco.firebird ? substituirFirebird(extraido) : substituirSQLite(extraido, s);
            if (!feito)
                return false;
            ++m_substituidos;
            // A cancel between databases stops before the next one; databases already replaced
            // stay replaced and are counted in m_substituidos.
            if (m_cancelado)
                return false;
        }
    }

    // 2. Everything else, where the user asked; then every database written is checked.
    QStringList escritos;
    const auto filtro = connect(
        &m_motor, &TtxBackup::OnDecompressFile, this,
        [&plano, &escritos](const QString &alvo, bool &acao) {
            // The second pass uses the user's own path mode and option and restores everything
            // except the planned targets; only the files it writes are checked.
            acao = !plano.pular.contains(limpo(alvo));
            if (acao)
                escritos << alvo;
        },
        Qt::DirectConnection);
    const bool ok = m_motor.Restore(pastaAlternativa);
    disconnect(filtro);
    if (!ok && m_erro.isEmpty())
        m_cancelado = true;
    // The check is called first in the expression, so it runs even after a failure and its
    // problems are reported too.
    return verificarRestaurados(escritos) && ok && !m_cancelado;
}

bool OperacaoBackup::verificarRestaurados(const QStringList &escritos)
{
    bool ok = true;
    for (const QString &alvo : escritos) {
        // Only SQLite databases are checked; other files pass.
        if (!QFileInfo(alvo).isFile() || !CopiaBanco::ehSQLite(alvo))
            continue;
        // A database written here is new: readable by its owner only.
        QFile::setPermissions(alvo, QFile::ReadOwner | QFile::WriteOwner);
        QString erro;
        if (!CopiaBanco::verificarSQLite(alvo, &erro)) {
            m_erro += (m_erro.isEmpty() ? QString() : QStringLiteral("\n")) + erro;
            ok = false;
        }
    }
    return ok;
}

bool OperacaoBackup::substituirSQLite(const QString &extraido, const Substituicao &s)
{
    QString erro;
    if (!CopiaBanco::verificarSQLite(extraido, &erro)) {
        m_erro = QStringLiteral("O banco de dados do backup não passou na verificação; nada foi alterado.\n") + erro;
        return false;
    }
    // By default, the safety copies go in a Seguranca folder beside the target database.
    const QString pasta = m_pastaSeguranca.isEmpty()
                              ? QFileInfo(s.destino).absolutePath() + QStringLiteral("/Seguranca")
                              : m_pastaSeguranca;
    if (!PastaDestino::criarPrivada(pasta)) {
        m_erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta);
        return false;
    }
    const bool existe = QFileInfo::exists(s.destino);
    // A missing database with journal files left beside it is refused before anything is written.
    if (!existe && !companheiros(s.destino).isEmpty()) {
        m_erro = QStringLiteral("Há arquivos de controle do SQLite (%1) sem o seu banco de dados; remova-os ou "
                                "restaure em outra pasta. Nada foi alterado.")
                     .arg(companheiros(s.destino).join(QStringLiteral(", ")));
        return false;
    }
    QString seguranca;
    if (existe) {
        // The safety copy is whole before the replacement starts.
        const QString base = QFileInfo(s.destino).completeBaseName();
        seguranca = QDir(pasta).filePath(base + QLatin1Char('-') + carimbo() + QStringLiteral(".sqlite"));
        // A name already taken gets a counter, so the second copy in the same second becomes
        // base-STAMP-2.sqlite.
        for (int n = 2; QFileInfo::exists(seguranca); ++n)
            seguranca = QDir(pasta).filePath(base + QLatin1Char('-') + carimbo() + QLatin1Char('-') +
                                             QString::number(n) + QStringLiteral(".sqlite"));
        if (!CopiaBanco::copiarSQLite(s.destino, seguranca, &erro, false)) {
            m_erro = QStringLiteral("Não foi possível guardar uma cópia do banco de dados atual; nada foi "
                                    "alterado.\n") + erro;
            QFile::remove(seguranca);
            return false;
        }
        // The live database's copy takes precedence for m_copiaSeguranca; otherwise the first copy
        // made is kept.
        if (s.vivo || m_copiaSeguranca.isEmpty())
            m_copiaSeguranca = seguranca;
    } else if (!criarArquivoPrivado(s.destino)) {
        m_erro = QStringLiteral("Não foi possível gravar o banco de dados %1.").arg(s.destino);
        return false;
    }
    // The before and after signals bracket only the swap of the live database, and the after
    // signal is sent whether or not the swap worked.
    if (s.vivo)
        emit antesSubstituirBanco();
    const bool ok = CopiaBanco::substituirSQLite(extraido, s.destino, &erro) &&
                    CopiaBanco::verificarSQLite(s.destino, &erro);
    if (s.vivo)
        emit depoisSubstituirBanco();
    if (!ok) {
        m_erro = erro;
        if (!seguranca.isEmpty())
            m_erro += QStringLiteral("\nA cópia do banco de dados anterior está em %1.").arg(seguranca);
        return false;
    }
    if (s.vivo)
        m_bancoSubstituido = true;
    return true;
}

bool OperacaoBackup::substituirFirebird(const QString &extraido)
{
    QString erro;
    // By default, Firebird safety copies go in the database's own folder, not in a Seguranca
    // subfolder.
    const QString pasta = m_pastaSeguranca.isEmpty() ? QFileInfo(m_banco.arquivo).absolutePath() : m_pastaSeguranca;
    if (!QDir().mkpath(pasta)) {
        m_erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta);
        return false;
    }
    const QString base = QFileInfo(m_banco.arquivo).completeBaseName();
    // Firebird: the backup must build a whole database before the live one is touched.
    LocalBanco verificacao = m_banco;
    // A trial database beside the live one, such as "base.fdb.verifica-STAMP.fdb", is rebuilt from
    // the .fbk to show that it restores.
    verificacao.arquivo = m_banco.arquivo + QStringLiteral(".verifica-") + carimbo() + QStringLiteral(".fdb");
    if (!CopiaBanco::criarFirebird(m_banco, extraido, verificacao.arquivo, &erro)) {
        m_erro = QStringLiteral("O banco de dados do backup não pôde ser recriado; nada foi alterado.\n") + erro;
        return false;
    }
    QString erroEstrutura;
    const QStringList ausentes = ausentesFirebird(m_banco, verificacao.arquivo, &erroEstrutura);
    QString ignorado;
    // The trial database is deleted whatever the check found, and any error from the deletion is
    // ignored.
    CopiaBanco::apagarFirebird(verificacao, &ignorado);
    if (!erroEstrutura.isEmpty() || !ausentes.isEmpty()) {
        m_erro = QStringLiteral("O banco de dados do backup não tem a estrutura do sistema; nada foi alterado.\n") +
                 (erroEstrutura.isEmpty() ? QStringLiteral("Tabelas ausentes: ") + ausentes.join(QStringLiteral(", "))
                                          : erroEstrutura);
        return false;
    }
    m_copiaSeguranca = QDir(pasta).filePath(base + QLatin1Char('-') + carimbo() + QStringLiteral(".fbk"));
    // A fresh dump of the live database becomes the safety copy, made only after the archived one
    // has passed the check.
    if (!CopiaBanco::copiarFirebird(m_banco, m_copiaSeguranca, &erro)) {
        m_erro = QStringLiteral("Não foi possível guardar uma cópia do banco de dados atual; nada foi alterado.\n") +
                 erro;
        m_copiaSeguranca.clear();
        return false;
    }
    QFile::setPermissions(m_copiaSeguranca, QFile::ReadOwner | QFile::WriteOwner);
    emit antesSubstituirBanco();
    // Counted after antesSubstituirBanco has been emitted; any other attachment, or a failed count
    // of -1 with its reason in erro, stops the replacement.
    const int outras = outrasConexoes(m_banco, &erro);
    bool ok = false;
    if (outras != 0) {
        m_erro = outras > 0 ? QStringLiteral("Há outras estações conectadas ao banco de dados (%1). Peça que saiam do "
                                             "sistema e tente novamente; nada foi alterado.")
                                  .arg(outras)
                            : erro;
    } else if (!CopiaBanco::substituirFirebird(m_banco, extraido, &erro)) {
        m_erro = erro + QStringLiteral("\nA cópia do banco de dados anterior está em %1.").arg(m_copiaSeguranca);
    } else {
        ok = true;
    }
    // Emitted on every path after antesSubstituirBanco, refusals included.
    emit depoisSubstituirBanco();
    // True only after a successful replacement, so a refusal or failure leaves it false.
    m_bancoSubstituido = ok;
    return ok;
}
