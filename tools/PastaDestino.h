#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

// A folder of a restore held by its handle. Its subfolders are opened one
// name at a time without following links, and files are created, replaced
// and removed relative to the handle: a folder swapped for a link after it
// was opened cannot send a file elsewhere.
class PastaDestino
{
public:
    enum class Resultado {
        Aberta,
        NaoCriada, // a missing folder that could not be made, or a file in its place
        Elo,       // a symbolic link where a folder was expected
    };

    // Creates `pasta` and its missing parents, readable by their owner
    // only (archives hold the users' password hashes). True when it exists
    // as a folder afterwards.
    static bool criarPrivada(const QString &pasta);

    PastaDestino() = default;
    ~PastaDestino();
    PastaDestino(const PastaDestino &) = delete;
    PastaDestino &operator=(const PastaDestino &) = delete;
    PastaDestino(PastaDestino &&outra) noexcept;
    PastaDestino &operator=(PastaDestino &&outra) noexcept;

    // Opens `base` (created when missing; links in it are the user's own
    // choice and are followed), then each of `subpastas` below it, creating
    // the missing ones, never following a link.
    Resultado abrir(const QString &base, const QStringList &subpastas);
    bool aberta() const { return m_fd >= 0; }
    void fechar();

    // What `nome` in this folder is, the link itself for a link.
    bool estado(const QByteArray &nome, struct stat &info) const;
    bool gravavel(const QByteArray &nome) const;
    // Creates a new file with a hidden name made from `nome`; the descriptor,
    // or -1. Never opens an existing name. The file is locked (flock) while
    // the descriptor stays open, so a run killed midway leaves it unlocked.
    int criarTemporario(const QByteArray &nome, QByteArray &temporario) const;
    // Removes the hidden files made from `nome` by runs killed before their
    // end: this user's own regular files nobody holds locked.
    void removerAbandonados(const QByteArray &nome) const;
    // The same for a file given by its path (the archive written beside its name).
    static void removerAbandonados(const QString &arquivo);
    bool substituir(const QByteArray &temporario, const QByteArray &nome) const;
    void remover(const QByteArray &temporario) const;

private:
    int m_fd = -1;
};
