/*
 * Opens a restore target folder as a descriptor, then walks its subfolders one name at a time with
 * openat and O_NOFOLLOW, so later stat, access, create, rename and unlink calls all act relative
 * to that descriptor. abrir must succeed first; until then every other member returns false or -1,
 * or does nothing. A file is written through a hidden temporary that criarTemporario creates
 * exclusively and locks with flock; substituir renames it over the real name, and remover deletes
 * it. removerAbandonados deletes temporaries that no open descriptor still locks. criarPrivada is
 * separate and builds a folder chain with mode 0700.
 */
#include "tools/PastaDestino.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// O_DIRECTORY makes a regular file fail to open here, so a name that is not a folder never becomes
// a folder handle.
constexpr int FlagsPasta = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Returns -1 with errno set when `nome` is a link (O_NOFOLLOW in its last component), missing or
// not a folder; an interrupted call is retried.
int abrirSubpasta(int pai, const QByteArray &nome)
{
    int fd;
    do
        fd = ::openat(pai, nome.constData(), FlagsPasta | O_NOFOLLOW);
    while (fd < 0 && errno == EINTR);
    return fd;
}
} // namespace

bool PastaDestino::criarPrivada(const QString &pasta)
{
    const QString completa = QDir::cleanPath(QDir(pasta).absolutePath());
    // An existing folder, even one reached through a link, is accepted as is and its modes are
    // left alone.
    if (QFileInfo(completa).isDir())
        return true;
    // Each missing folder is made with the owner's modes; existing ones keep theirs.
    const QStringList partes = completa.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString caminho;
    for (const QString &parte : partes) {
        // The path is rebuilt from the root: "/home/u/bk" tries "/home", then "/home/u", then
        // "/home/u/bk", and EEXIST on existing parts is ignored.
        caminho += QLatin1Char('/') + parte;
        if (::mkdir(QFile::encodeName(caminho).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // A regular file in the way also gives EEXIST in the loop, so this final check decides.
    return QFileInfo(completa).isDir();
}

PastaDestino::~PastaDestino()
{
    fechar();
}

PastaDestino::PastaDestino(PastaDestino &&outra) noexcept : m_fd(outra.m_fd)
{
    // The source is left at -1 so that its destructor does not close the moved descriptor.
    outra.m_fd = -1;
}

PastaDestino &PastaDestino::operator=(PastaDestino &&outra) noexcept
{
    if (this != &outra) {
        fechar();
        m_fd = outra.m_fd;
        outra.m_fd = -1;
    }
    return *this;
}

void PastaDestino::fechar()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

PastaDestino::Resultado PastaDestino::abrir(const QString &base, const QStringList &subpastas)
{
    // The previous handle is closed first, so opening again does not leak it.
    fechar();
    // The result of mkpath is ignored; a failure shows up when open fails, and `base` follows
    // links.
    QDir().mkpath(base);
    int fd = ::open(QFile::encodeName(base).constData(), FlagsPasta);
    if (fd < 0)
        return Resultado::NaoCriada;
    for (const QString &parte : subpastas) {
        const QByteArray nome = QFile::encodeName(parte);
        int filha = abrirSubpasta(fd, nome);
        // Only a missing name is created; a link (ELOOP) or a non-folder goes straight to the
        // failure check below.
        if (filha < 0 && errno == ENOENT) {
            // Another process may make it at the same moment: open what is there.
            if (::mkdirat(fd, nome.constData(), 0777) == 0 || errno == EEXIST)
                filha = abrirSubpasta(fd, nome);
        }
        // fstatat without following links tells a link (Elo) apart from any other failure; m_fd
        // stays -1 in both cases.
        if (filha < 0) {
            struct stat info;
            const bool elo =
                ::fstatat(fd, nome.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
            ::close(fd);
            return elo ? Resultado::Elo : Resultado::NaoCriada;
        }
        ::close(fd);
        fd = filha;
    }
    m_fd = fd;
    return Resultado::Aberta;
}

bool PastaDestino::estado(const QByteArray &nome, struct stat &info) const
{
    return m_fd >= 0 && ::fstatat(m_fd, nome.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool PastaDestino::gravavel(const QByteArray &nome) const
{
    // With flags 0, faccessat follows a link and checks access with the real user and group ids.
    return m_fd >= 0 && ::faccessat(m_fd, nome.constData(), W_OK, 0) == 0;
}

int PastaDestino::criarTemporario(const QByteArray &nome, QByteArray &temporario) const
{
    if (m_fd < 0)
        return -1;
    for (int tentativa = 0; tentativa < 8; ++tentativa) {
        // For `nome` "dados.db" this gives ".dados.db.<random base-36 number>.tmp", the form
        // removerAbandonados looks for.
        temporario =
            '.' + nome + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        const int fd = ::openat(m_fd, temporario.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // The flock result is not checked: the descriptor is returned even when locking fails.
        if (fd >= 0)
            ::flock(fd, LOCK_EX | LOCK_NB);
        // A name collision or an interruption tries a new name, up to 8 times; any other error
        // returns -1 at once.
        if (fd >= 0 || (errno != EEXIST && errno != EINTR))
            return fd;
    }
    return -1;
}

bool PastaDestino::substituir(const QByteArray &temporario, const QByteArray &nome) const
{
    // Both names are relative to the same descriptor, so the rename stays inside this folder and
    // replaces `nome` in one step.
    return m_fd >= 0 && ::renameat(m_fd, temporario.constData(), m_fd, nome.constData()) == 0;
}

void PastaDestino::removerAbandonados(const QByteArray &nome) const
{
    if (m_fd < 0 || nome.isEmpty())
        return;
    // fdopendir takes ownership of the descriptor it gets and closedir closes it, so it gets its
    // own copy and m_fd stays open.
    const int copia = ::openat(m_fd, ".", FlagsPasta);
    DIR *pasta = copia >= 0 ? ::fdopendir(copia) : nullptr;
    if (!pasta) {
        if (copia >= 0)
            ::close(copia);
        return;
    }
    const QByteArray prefixo = '.' + nome + '.';
    QList<QByteArray> abandonados;
    while (const dirent *e = ::readdir(pasta)) {
        const QByteArray n(e->d_name);
        // At least one character must lie between the prefix and ".tmp", so a name that is only
        // ".<nome>..tmp" is skipped.
        if (!n.startsWith(prefixo) || !n.endsWith(".tmp") || n.size() <= prefixo.size() + 4)
            continue;
        // O_NONBLOCK keeps a FIFO with a matching name from blocking the open; O_NOFOLLOW skips
        // links.
        const int fd = ::openat(m_fd, n.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info;
        // Only this user's regular files, and only when no running copy holds them.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            abandonados << n;
        ::close(fd);
    }
    ::closedir(pasta);
    // Names are deleted only after the listing is closed, so the folder is not changed while it is
    // being read.
    for (const QByteArray &n : std::as_const(abandonados))
        ::unlinkat(m_fd, n.constData(), 0);
}

void PastaDestino::removerAbandonados(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    PastaDestino pasta;
    // When the folder cannot be opened, m_fd stays -1 and the call below does nothing; the
    // destructor closes the descriptor.
    pasta.m_fd = ::open(QFile::encodeName(info.absolutePath()).constData(), FlagsPasta);
    pasta.removerAbandonados(QFile::encodeName(info.fileName()));
}

void PastaDestino::remover(const QByteArray &temporario) const
{
    if (m_fd >= 0 && !temporario.isEmpty())
        ::unlinkat(m_fd, temporario.constData(), 0);
}
