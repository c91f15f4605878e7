#pragma once

#include "tools/CopiaBanco.h"
#include "tools/TtxBackup.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Backups and restores of the program's data through the archive component,
// shared by the backup window and zelmora-cli.
//
// Backup: every SQLite database among the files goes into the archive as a
// consistent copy taken at the start (its -wal, -shm and -journal never go);
// the list item that names the Firebird database (ItemFirebird) becomes a
// gbak backup, archived as a ".fbk".
//
// Restore: when the archive holds the program's database (the live file's
// name, or a ".fbk" on Firebird), that file is first extracted to a
// temporary folder and checked; the current database is kept as a safety
// copy; then its content is replaced in place (SQLite's online backup API,
// or gbak on a server without other stations). The other files are restored
// as the archive component places them; stale -wal/-shm/-journal files of
// older archives are skipped.
class OperacaoBackup : public QObject
{
    Q_OBJECT
public:
    explicit OperacaoBackup(QObject *parent = nullptr);
    ~OperacaoBackup() override;

    // The archive component: its properties, events and Cancel.
    TtxBackup &motor() { return m_motor; }

    // The program's database (empty `arquivo`: no database of its own).
    void definirBanco(const LocalBanco &banco) { m_banco = banco; }
    const LocalBanco &banco() const { return m_banco; }
    // Folder of the safety copies made before a restore replaces the database.
    void definirPastaSeguranca(const QString &pasta) { m_pastaSeguranca = pasta; }

    // The list item that stands for the Firebird database.
    static QString ItemFirebird(const LocalBanco &banco);
    // The full names of the plain files of the data folder (no subfolders, no
    // hidden files, no PDOXUSRS./PARADOX. lock files, no SQLite companions),
    // with the Firebird item first on that engine.
    static QStringList ListaPadrao(const QString &pastaDados, const LocalBanco &banco);

    // Runs the backup of `lista`. True when the archive was written whole.
    bool Backup(const QStringList &lista);
    // Restores the archive (ArchiveName/ArchivePath of motor()). True when
    // everything restored; false when it failed or was stopped (erro()).
    bool Restore(const QString &pastaAlternativa = {});
    // The stored names of the archive; empty with erro() on failure.
    QStringList NomesArquivados();
    // True when a restore with the placement of motor() would replace the
    // program's database.
    bool ContemBanco(const QString &pastaAlternativa = {});
    // Where each archived file would be restored (stored names for "Original").
    QStringList Destinos(const QString &pastaAlternativa = {});
    // Reads every block of the archive back without writing any file. True
    // when the archive is whole; false with the damage in erro().
    bool Verificar();

    // Stops the running step (copy or archive).
    void Cancel();
    bool cancelado() const { return m_cancelado; }
    // The reason of the last failure: the copy, the check or the archive
    // component's message. Empty after success.
    QString erro() const { return m_erro; }
    // Where the current database was kept before the last restore replaced it.
    QString copiaSeguranca() const { return m_copiaSeguranca; }
    // True when the last restore replaced the program's database.
    bool bancoSubstituido() const { return m_bancoSubstituido; }

signals:
    // Before the database is replaced (the data module closes its
    // connection on Firebird) and after (it reopens it).
    void antesSubstituirBanco();
    void depoisSubstituirBanco();

private:
    void aoIniciarBackup(QStringList &lista, bool &acao);
    bool ehBancoArquivado(const QString &nome) const;
    // Targets the plain restore leaves out, and the file names to extract and
    // check first, for the stored names `nomes`.
    void planejar(const QStringList &nomes, const QString &pastaAlternativa, QSet<QString> &pular,
                  QSet<QString> &doBanco) const;
    bool substituirBanco(const QString &extraido);

    TtxBackup m_motor;
    LocalBanco m_banco;
    QString m_pastaSeguranca;
    std::unique_ptr<QTemporaryDir> m_temporaria;
    bool m_cancelado = false;
    bool m_emBackup = false;
    bool m_bancoSubstituido = false;
    QString m_erro;
    QString m_copiaSeguranca;
};
