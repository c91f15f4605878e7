#pragma once

#include <QObject>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFile;
class QIODevice;
class QMetaMethod;
class GravadorArquivoBackup;
class LeitorArquivoBackup;
class TrabalhoEmSegundoPlano;

// The archive component: copies a list of files and masks into one compressed
// archive (optionally spread over numbered volume files), lists an archive's
// contents and restores it.
//
// Backup and Restore return when the work is done. The start event
// (OnStartBackup, OnStartRestore, the first disk) is raised on the calling
// thread before the work begins, and the finish event (the last progress, the
// failure's message, OnFinishBackup, OnFinishRestore) after it ended. The work
// in between runs on a worker thread while the calling thread keeps processing
// its events, so a window stays responsive and its Cancel button works: its
// progress reaches the component's thread as queued signals, and the questions
// it asks on the way (OnDecompressFile, OnExpectDisk, OnDisplayMessage) run on
// the component's thread while the work waits for the answer. Connect the
// events directly (the Action flags are references). Blocks are compressed on
// all cores; the archive written is the same byte for byte whatever the number
// of threads.
//
// A handler may destroy the component during a run: the destructor stops the
// worker and waits for it, and no event is raised after that. When the
// application quits during a run, the operation stops and its last events are
// raised before Backup or Restore returns. An exception on the worker ends the
// operation with an error code (100 for a backup, 101 for a restore).
class TtxBackup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ArchiveName READ ArchiveName WRITE setArchiveName)
    Q_PROPERTY(QString ArchivePath READ ArchivePath WRITE setArchivePath)
    Q_PROPERTY(TZBackupOption BackupOption READ BackupOption WRITE setBackupOption)
    Q_PROPERTY(TZRestoreOption RestoreOption READ RestoreOption WRITE setRestoreOption)
    Q_PROPERTY(TZCompressionLevel CompressionLevel READ CompressionLevel WRITE setCompressionLevel)
    Q_PROPERTY(TZLanguage Language READ Language WRITE setLanguage)
    Q_PROPERTY(TZFileEntry FileEntry READ FileEntry WRITE setFileEntry)
    Q_PROPERTY(QString Version READ Version)
    Q_PROPERTY(TZRestorePath RestorePath READ RestorePath WRITE setRestorePath)
    Q_PROPERTY(qint64 VolumeSize READ VolumeSize WRITE setVolumeSize)
    Q_PROPERTY(int Threads READ Threads WRITE setThreads)

public:
    enum TZBackupOption { boFull, boAppend };
    Q_ENUM(TZBackupOption)
    enum TZRestoreOption { roOverride, roUpdate };
    Q_ENUM(TZRestoreOption)
    enum TZCompressionLevel { clNone, clFastest, clDefault, clMaximum };
    Q_ENUM(TZCompressionLevel)
    enum TZLanguage { lgPortuguese, lgEnglish };
    Q_ENUM(TZLanguage)
    enum TZFileEntry { feCreate, feNoCreate };
    Q_ENUM(TZFileEntry)
    enum TZRestorePath { rpOriginal, rpRelative, rpAbsolute };
    Q_ENUM(TZRestorePath)
    enum TZOperation { opNone, opBackup, opRestore };
    Q_ENUM(TZOperation)

    // Smallest volume size limit: a fresh volume must hold at least one block
    // besides the margin kept at the end of every volume.
    static constexpr qint64 VolumeMinimo = 32868;

    explicit TtxBackup(QObject *parent = nullptr);
    ~TtxBackup() override;

    QString ArchiveName() const { return m_archiveName; }
    // Keeps only the name part; a blank value sets "backup.txk".
    void setArchiveName(const QString &nome);
    QString ArchivePath() const { return m_archivePath; }
    // A value without a folder part (a bare name or an empty text) sets the
    // current directory. Left blank, the program's folder is used.
    void setArchivePath(const QString &pasta);
    TZBackupOption BackupOption() const { return m_backupOption; }
    void setBackupOption(TZBackupOption opcao) { m_backupOption = opcao; }
    TZRestoreOption RestoreOption() const { return m_restoreOption; }
    void setRestoreOption(TZRestoreOption opcao) { m_restoreOption = opcao; }
    TZCompressionLevel CompressionLevel() const { return m_compressionLevel; }
    void setCompressionLevel(TZCompressionLevel nivel) { m_compressionLevel = nivel; }
    TZLanguage Language() const { return m_language; }
    void setLanguage(TZLanguage idioma) { m_language = idioma; }
    TZFileEntry FileEntry() const { return m_fileEntry; }
    void setFileEntry(TZFileEntry entrada) { m_fileEntry = entrada; }
    QString Version() const { return QStringLiteral("1.0"); }
    TZRestorePath RestorePath() const { return m_restorePath; }
    void setRestorePath(TZRestorePath caminho) { m_restorePath = caminho; }
    // Size limit of each volume file in bytes; 0 (the default) writes one file.
    // A smaller positive value is raised to VolumeMinimo.
    qint64 VolumeSize() const { return m_volumeSize; }
    void setVolumeSize(qint64 bytes);
    // Threads compressing or expanding blocks; 0 (the default) uses every core,
    // 1 does all the work in sequence.
    int Threads() const { return m_threads; }
    void setThreads(int threads) { m_threads = qMax(0, threads); }

    // Where the data of a listed file is read from. Called on the working
    // thread for each listed file before the list entry is made: a device
    // (open, its size() the exact number of bytes it will give) is archived
    // under the file's name in place of the file's own bytes; null reads the
    // file itself; false stops the backup with error 104 for that file.
    using AbrirFonte = std::function<bool(const QString &arquivo, std::unique_ptr<QIODevice> &dispositivo)>;
    void definirFonte(AbrirFonte fonte) { m_fonte = std::move(fonte); }
    // Files archived under another name than their own (a copy made in a
    // temporary folder stored under the name of what it copies), by path.
    void definirNomesArquivados(QHash<QString, QString> nomes) { m_nomesArquivados = std::move(nomes); }

    // Writes the files and masks of `lista` into the archive; true when the
    // whole archive, with its final 0, was written.
    bool Backup(const QStringList &lista);
    // Extracts the archive; true when it ended without error and without being
    // stopped. `pastaAlternativa` is the folder of the relative and absolute
    // placements.
    bool Restore(const QString &pastaAlternativa = {});
    // Adds one line per archived file: name, date, size.
    void GetContents(QStringList &saida);
    int CompressionRatio() const;
    // Stops the running operation at its next block. Safe from any thread.
    void Cancel();

    int FileCount() const { return m_fileCount; }
    int Copied() const { return m_copied; }
    qint64 TotalBytes() const { return m_total; }
    // 0, or the code of the last operation's error (MensagensBackup).
    int ErrorCode() const { return m_erro; }
    TZOperation Mode() const { return m_modo.load(); }
    // The archive's file name as the next operation will use it.
    QString FullArchiveName() const;
    // Name of volume `volume` (2 to 999) of an archive: its extension replaced
    // by the three digits.
    static QString NomeVolume(const QString &nomeArquivo, int volume);

signals:
    void OnStartBackup(const QString &pathName, QChar drive, bool &action, QStringList &fileList);
    void OnFinishBackup(const QString &pathName, QChar drive);
    void OnStartRestore(const QString &pathName, QChar drive, bool &action);
    void OnFinishRestore(const QString &pathName, QChar drive);
    // Declared for compatibility; never raised.
    void OnCompressFile(const QString &fileName, bool &action);
    // Raised before a file is restored; clearing action skips it.
    void OnDecompressFile(const QString &fileName, bool &action);
    // Raised when the file or the rounded percentage changes (a 2 GB file
    // raises about 100 events, not one per block); clearing action cancels.
    void OnFileProgress(const QString &fileName, quint16 percent, TtxBackup::TZOperation operation,
                        bool &action);
    void OnExpectDisk(int segment, QChar drive, TtxBackup::TZOperation operation, bool &action);
    // Without a handler the message goes to the log (qWarning).
    void OnDisplayMessage(const QString &msg, TtxBackup::TZOperation operation, bool &action);

    // The worker's progress on its way to the component's thread, where it
    // becomes OnFileProgress; connect to OnFileProgress instead.
    void progressoDoTrabalho(const QString &fileName, int percent, TtxBackup::TZOperation operation,
                             QPrivateSignal);

protected:
    // Opens a new file for writing: the temporary name of a volume, renamed to
    // the volume's name when the backup succeeds. Returns null on failure.
    virtual std::unique_ptr<QIODevice> abrirVolume(const QString &caminho);
    // Called on the working thread when a restored file is about to be
    // created, its folder already open; does nothing here. Tests change the
    // disk at that moment.
    virtual void antesDeCriarArquivo(const QString &destino);
    // Stops the running operation and waits for its worker to end. The
    // destructor calls it; a subclass whose overrides the worker calls calls
    // it first in its own destructor.
    void encerrarOperacao();

private:
    struct ArquivoBackup;
    struct VolumeGravado;
    struct EntradaRestauracao;
    struct DestinoAberto;
    struct LeituraRestauracao;
    struct GravacaoBackup;

    // Runs `trabalho` on the worker thread (or right here without an event
    // loop to keep alive) and gives its result; nothing when the component was
    // destroyed meanwhile, and then nothing of it may be touched.
    std::optional<bool> executar(const std::function<bool()> &trabalho);
    // Asks the interface thread: runs `pergunta` there and waits for it; false
    // (and the operation stopped) when it was refused because the component is
    // being destroyed. `pergunta` must own what it uses.
    bool perguntar(std::function<void()> pergunta);
    bool conectado(const QMetaMethod &sinal) const;
    void reportar(int codigo, const QString &argumento);
    bool pedirDisco(int volume);
    void progresso(const QString &arquivo, int percentualFixo = -1);
    void emitirProgresso(const QString &arquivo, int percentual, TtxBackup::TZOperation operacao);
    void falhar(int codigo, const QString &argumento);
    void iniciar(TZOperation modo);
    // On the calling thread after the work: the last progress, the failure's
    // message and the finish event.
    void concluir();
    int nivelZlib() const;

    // On the calling thread: the list of files and the start's questions;
    // false when the backup does not begin.
    bool comecarBackup(const QStringList &lista);
    bool fazerBackup();
    bool LoadPreviousList();
    void AddMask(const QString &mascara);
    bool prepararArquivos(std::vector<ArquivoBackup> &arquivos, QString &listaTemporaria);
    void gravarArquivos(GravadorArquivoBackup &gravador, std::vector<ArquivoBackup> &arquivos);
    bool trocarVolumeGravacao(GravadorArquivoBackup &gravador);
    bool criarVolume(GravadorArquivoBackup &gravador, int volume);
    bool fecharVolume(VolumeGravado &volume);
    bool confirmarVolumes();
    void descartarVolumes();

    bool fazerRestore(const QString &pasta);
    void lerArquivos(LeitorArquivoBackup &leitor, std::unique_ptr<QFile> &volume, const QString &pasta);
    void decidirDestino(EntradaRestauracao &entrada, const QString &pasta);
    bool prepararPasta(EntradaRestauracao &entrada, const QString &pasta);
    int abrirVolumeLeitura(LeitorArquivoBackup &leitor, std::unique_ptr<QFile> &volume, int numero,
                           QString &argumento);
    bool abrirDestino(DestinoAberto &destino, const std::shared_ptr<EntradaRestauracao> &entrada);
    bool concluirDestino(DestinoAberto &destino, const EntradaRestauracao &entrada);
    static void descartarDestino(DestinoAberto &destino);

    // Reads the archive's list entry as GetContents does; 0 or the error code.
    int validarLista(QString &argumento);
    int lerListaInicial(LeitorArquivoBackup &leitor, std::unique_ptr<QFile> &volume, qint32 quantidade,
                        QByteArray &texto, QString &argumento);

    // Properties.
    QString m_archiveName = QStringLiteral("backup.txk");
    QString m_archivePath;
    TZBackupOption m_backupOption = boFull;
    TZRestoreOption m_restoreOption = roOverride;
    TZCompressionLevel m_compressionLevel = clFastest;
    TZLanguage m_language = lgPortuguese;
    TZFileEntry m_fileEntry = feCreate;
    TZRestorePath m_restorePath = rpOriginal;
    qint64 m_volumeSize = 0;
    int m_threads = 0;
    AbrirFonte m_fonte;
    QHash<QString, QString> m_nomesArquivados;

    // Run-time state of the running (or last) operation.
    std::atomic<TZOperation> m_modo{opNone};
    std::atomic<bool> m_continuar{true};
    bool m_direto = false;
    int m_erro = 0;
    QString m_argumentoErro;
    QString m_nomeCompleto;
    QString m_nomeLimpo;
    QChar m_unidade;
    QStringList m_lista;
    QSet<QString> m_nomesListados;
    int m_fileCount = 0;
    int m_copied = 0;
    qint64 m_total = 0;
    qint64 m_processados = 0;
    qint64 m_bytesDados = 0;
    int m_volume = 1;
    qint64 m_limiteVolume = 0;
    QString m_arquivoAtual;
    QString m_ultimoArquivoProgresso;
    int m_ultimoPercentual = -1;
    std::vector<VolumeGravado> m_volumes;
    int m_travaLista = -1;
    // The worker of the running operation (in the frame of executar).
    TrabalhoEmSegundoPlano *m_trabalho = nullptr;
};
