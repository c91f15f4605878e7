#pragma once

#include "tools/CaminhoRestauracao.h"
#include "tools/CopiaBanco.h"
#include "tools/TtxBackup.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

// Backups and restores of the program's data through the archive component,
// shared by the backup window and zelmora-cli.
//
// Backup: every SQLite database among the files goes into the archive under
// its own name as a consistent snapshot, read through SQLite in one read
// transaction and streamed into the archive (its -wal, -shm and -journal
// never go); the list item that names the Firebird database (ItemFirebird)
// becomes a gbak backup, archived as a ".fbk" named after the database
// (NomeFbk: its folder and name, with ".fbk").
//
// Restore: every database the archive would put over an existing database
// (the program's own, or any other SQLite file; a ".fbk" on Firebird) is
// first extracted to a temporary folder and checked; the current database
// is kept as a safety copy (mode 0600); then its content is replaced in
// place (SQLite's online backup API, or gbak on a server without other
// stations), never its file. The other files are restored as the archive
// component places them, and every database among them is checked before
// the restore says it is done. Stale -wal/-shm/-journal files of older
// archives are skipped.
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
    // Folder of the safety copies made before a restore replaces a database
    // (by default "Seguranca" in the database's folder).
    void definirPastaSeguranca(const QString &pasta) { m_pastaSeguranca = pasta; }

    // Removes the temporary folders that backups, restores and checks killed
    // before their end left behind (those of running operations stay).
    static void LimparTemporarias();

    // The list item that stands for the Firebird database.
    static QString ItemFirebird(const LocalBanco &banco);
    static QString NomeFbk(const LocalBanco &banco);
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
    // True when the last backup could not stream a database and copied it.
    bool copiouBancos() const { return m_copiou; }
    // True when the last restore replaced the program's database.
    bool bancoSubstituido() const { return m_bancoSubstituido; }
    // Files the last restore wrote, databases replaced in place included.
    int Copiados() const { return m_motor.Copied() + m_substituidos; }
    // A missing archive folder equal to this one is created (mode 0700)
    // before a backup: the default destination never fails for lack of it.
    void definirDestinoPadrao(const QString &pasta) { m_destinoPadrao = pasta; }

signals:
    // Before the database is replaced (the data module closes its
    // connection on Firebird) and after (it reopens it).
    void antesSubstituirBanco();
    void depoisSubstituirBanco();

private:
    class PastaTemporaria;
    // A database the restore replaces in place: the stored names to extract
    // (the database and the WAL of older archives) and its target.
    struct Substituicao {
        QString armazenado;
        QStringList extrair;
        QString destino;
        bool vivo = false;
    };
    struct Plano {
        QList<Substituicao> substituicoes;
        QSet<QString> pular; // targets the plain restore leaves out
        QString recusa;      // why nothing may be restored
    };

    void aoIniciarBackup(QStringList &lista, bool &acao);
    bool abrirFonte(const QString &arquivo, std::unique_ptr<QIODevice> &dispositivo);
    bool criarTemporaria(std::unique_ptr<PastaTemporaria> &pasta, const QString &prefixo);
    bool ehCopiaAntiga(const QString &nome) const;
    CaminhoRestauracao::Modo modo() const;
    Plano planejar(const QStringList &nomes, const QString &pastaAlternativa) const;
    bool substituirSQLite(const QString &extraido, const Substituicao &s);
    bool substituirFirebird(const QString &extraido);
    bool verificarRestaurados(const QStringList &escritos);

    TtxBackup m_motor;
    LocalBanco m_banco;
    QString m_pastaSeguranca;
    QString m_destinoPadrao;
    std::unique_ptr<PastaTemporaria> m_temporaria;
    bool m_cancelado = false;
    bool m_emBackup = false;
    bool m_copiarBancos = false;
    bool m_copiou = false;
    bool m_bancoSubstituido = false;
    int m_substituidos = 0;
    int m_copias = 0;
    QString m_erro;
    QString m_erroFluxo;
    QString m_copiaSeguranca;
};
