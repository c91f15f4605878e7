#include "tools/TtxBackup.h"

#include "tools/CaminhoRestauracao.h"
#include "tools/CodecBloco.h"
#include "tools/Curinga.h"
#include "tools/DataHoraDos.h"
#include "tools/GravadorArquivoBackup.h"
#include "tools/LeitorArquivoBackup.h"
#include "tools/ListaEntradaBackup.h"
#include "tools/MensagensBackup.h"
#include "tools/PastaDestino.h"
#include "tools/PoolBlocos.h"
#include "tools/TextoWindows1252.h"
#include "tools/TrabalhoEmSegundoPlano.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr qsizetype TamanhoBloco = CodecBloco::TamanhoBloco;
// The list entry is inflated in memory and every line becomes a few strings:
// both its text and its lines are bounded (room for about 250,000 files with
// full names of 130 characters) so that a small crafted archive cannot make
// a listing take gigabytes.
constexpr qsizetype ListaMaxima = 32 * 1024 * 1024;
constexpr qsizetype LinhasListaMaximas = 250000;
const QString NomeLista = QStringLiteral("FileEntry");
const QString AssinaturaTexto = QStringLiteral("TX1");

// num / den rounded to the nearest integer, ties to even (den > 0, num >= 0).
qint64 dividirArredondando(qint64 num, qint64 den)
{
    const qint64 q = num / den;
    const qint64 r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1)))
        return q + 1;
    return q;
}

// A hidden name beside `nome` for the file being written in its place.
QString nomeTemporario(const QString &nome)
{
    const QFileInfo info(nome);
    return info.path() + QLatin1String("/.") + info.fileName() + QLatin1Char('.') +
           QString::number(QRandomGenerator::global()->generate64(), 36) + QLatin1String(".tmp");
}

// The Windows-1252 bytes of a name that the list text can hold: no control
// characters (TAB and CR LF separate its fields and lines).
bool nomeGravavel(const QString &nome, QByteArray &bytes)
{
    for (QChar c : nome) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return !nome.isEmpty() && TextoWindows1252::codificar(nome, bytes);
}

bool renomear(const QString &de, const QString &para)
{
    return std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0;
}
} // namespace

struct TtxBackup::ArquivoBackup {
    QString caminho;
    QByteArray nomeEntrada;
    bool lista = false;
    // The data given by the source hook instead of the file, and the file's date.
    std::unique_ptr<QIODevice> fonte;
    qint32 data = 0;
};

struct TtxBackup::VolumeGravado {
    QString nome;
    QString temporario;
    std::unique_ptr<QIODevice> dispositivo;
};

struct TtxBackup::EntradaRestauracao {
    QString nome;
    bool lista = false;
    bool continuada = false;
    QString destino;
    qint32 data = 0;
    bool restaurar = false;
    bool inseguro = false;
    // The target's folder, opened when the entry was decided, and the
    // target's name in it.
    PastaDestino pasta;
    QByteArray nomeArquivo;
};

struct TtxBackup::DestinoAberto {
    std::unique_ptr<QFile> arquivo;
    QByteArray temporario;
    std::shared_ptr<EntradaRestauracao> entrada;
    bool completo = false;
    // Left by an exception: the partial file goes.
    ~DestinoAberto() { TtxBackup::descartarDestino(*this); }
};

TtxBackup::TtxBackup(QObject *parent) : QObject(parent)
{
    connect(this, &TtxBackup::progressoDoTrabalho, this, &TtxBackup::emitirProgresso, Qt::QueuedConnection);
}

TtxBackup::~TtxBackup()
{
    encerrarOperacao();
}

void TtxBackup::encerrarOperacao()
{
    Cancel();
    // The worker still uses this object: its questions are refused from now
    // on, and it ends before anything is freed.
    if (m_trabalho && QThread::currentThread() == thread())
        m_trabalho->recusar();
}

void TtxBackup::setArchiveName(const QString &nome)
{
    const QString parte = QFileInfo(nome.trimmed()).fileName();
    m_archiveName = parte.isEmpty() ? QStringLiteral("backup.txk") : parte;
}

void TtxBackup::setArchivePath(const QString &pasta)
{
    m_archivePath = pasta.contains(QLatin1Char('/')) ? pasta : QDir::currentPath();
}

void TtxBackup::setVolumeSize(qint64 bytes)
{
    m_volumeSize = bytes <= 0 ? 0 : qMax(bytes, VolumeMinimo);
}

QString TtxBackup::FullArchiveName() const
{
    QString pasta = m_archivePath.trimmed();
    if (pasta.isEmpty())
        pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta + (m_archiveName.isEmpty() ? QStringLiteral("backup.txk") : m_archiveName);
}

QString TtxBackup::NomeVolume(const QString &nomeArquivo, int volume)
{
    const qsizetype barra = nomeArquivo.lastIndexOf(QLatin1Char('/'));
    const qsizetype ponto = nomeArquivo.lastIndexOf(QLatin1Char('.'));
    const QString base = ponto > barra ? nomeArquivo.left(ponto) : nomeArquivo;
    return base + QLatin1Char('.') + QString::number(volume).rightJustified(3, QLatin1Char('0'));
}

int TtxBackup::CompressionRatio() const
{
    if (m_total <= 0)
        return 0;
    return int(100 - dividirArredondando(100 * m_bytesDados, m_total));
}

void TtxBackup::Cancel()
{
    m_continuar = false;
}

int TtxBackup::nivelZlib() const
{
    switch (m_compressionLevel) {
    case clNone:
        return 0;
    case clFastest:
        return 1;
    case clDefault:
        return -1;
    case clMaximum:
        return 9;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Running off the interface thread

std::optional<bool> TtxBackup::executar(const std::function<bool()> &trabalho)
{
    auto protegido = [this, &trabalho] {
        try {
            return trabalho();
        } catch (...) {
            // The operations turn their own failures into codes; this only
            // keeps the component usable if one escapes.
            if (m_erro == 0)
                m_erro =
                    m_modo == opRestore ? MensagensBackup::ErroLerArquivo : MensagensBackup::ErroCriarArquivo;
            m_continuar = false;
            return false;
        }
    };
    // Without an event loop to keep alive (no application object, or a call
    // from another thread) the work runs right here.
    if (!QCoreApplication::instance() || QThread::currentThread() != thread()) {
        m_direto = true;
        const bool resultado = protegido();
        m_direto = false;
        return resultado;
    }
    TrabalhoEmSegundoPlano trabalhador;
    m_trabalho = &trabalhador;
    // When the application quits meanwhile, the operation stops.
    const bool resultado = trabalhador.executar(protegido, [this] { Cancel(); });
    if (trabalhador.recusado())
        return std::nullopt;
    m_trabalho = nullptr;
    return resultado;
}

bool TtxBackup::perguntar(std::function<void()> pergunta)
{
    if (m_direto || QThread::currentThread() == thread()) {
        pergunta();
        return true;
    }
    if (m_trabalho->perguntar(std::move(pergunta)))
        return true;
    Cancel();
    return false;
}

bool TtxBackup::conectado(const QMetaMethod &sinal) const
{
    return isSignalConnected(sinal);
}

void TtxBackup::reportar(int codigo, const QString &argumento)
{
    const QString texto = MensagensBackup::texto(codigo, m_language == lgEnglish, argumento);
    // Calls to the interface thread hold copies of what they show and where
    // the handler answers: a handler may destroy the component, and the
    // worker then goes on without waiting for it to return.
    auto acao = std::make_shared<bool>(true);
    perguntar([this, texto, operacao = m_modo.load(), acao] {
        if (conectado(QMetaMethod::fromSignal(&TtxBackup::OnDisplayMessage)))
            emit OnDisplayMessage(texto, operacao, *acao);
        else
            qWarning().noquote() << texto;
    });
    if (!*acao)
        Cancel();
}

bool TtxBackup::pedirDisco(int volume)
{
    auto acao = std::make_shared<bool>(true);
    if (conectado(QMetaMethod::fromSignal(&TtxBackup::OnExpectDisk)))
        perguntar([this, volume, unidade = m_unidade, operacao = m_modo.load(), acao] {
            emit OnExpectDisk(volume, unidade, operacao, *acao);
        });
    else
        reportar(MensagensBackup::InserirDisco, QString::number(volume));
    if (!*acao)
        Cancel();
    return m_continuar;
}

void TtxBackup::progresso(const QString &arquivo, int percentualFixo)
{
    int percentual = percentualFixo;
    if (percentual < 0)
        percentual =
            m_total > 0 ? int(qMin<qint64>(100, dividirArredondando(100 * m_processados, m_total))) : 0;
    // One event per visible change: a file of 2 GB raises 100, not 130,000.
    if (percentualFixo < 0 && percentual == m_ultimoPercentual && arquivo == m_ultimoArquivoProgresso)
        return;
    m_ultimoPercentual = percentual;
    m_ultimoArquivoProgresso = arquivo;
    if (!conectado(QMetaMethod::fromSignal(&TtxBackup::OnFileProgress)))
        return;
    // The worker goes on without waiting: a queued signal carries it to the
    // interface thread, where a handler that clears action cancels.
    if (m_direto || QThread::currentThread() == thread())
        emitirProgresso(arquivo, percentual, m_modo.load());
    else
        emit progressoDoTrabalho(arquivo, percentual, m_modo.load(), QPrivateSignal());
}

void TtxBackup::emitirProgresso(const QString &arquivo, int percentual, TZOperation operacao)
{
    bool acao = true;
    const QPointer<TtxBackup> vivo(this);
    emit OnFileProgress(arquivo, quint16(percentual), operacao, acao);
    if (vivo && !acao)
        Cancel();
}

void TtxBackup::falhar(int codigo, const QString &argumento)
{
    if (m_erro == 0 || m_erro == MensagensBackup::ErroNomeInseguro) {
        m_erro = codigo;
        m_argumentoErro = argumento;
    }
    m_continuar = false;
}

void TtxBackup::iniciar(TZOperation modo)
{
    m_nomeCompleto = FullArchiveName();
    m_nomeLimpo = QDir::cleanPath(QFileInfo(m_nomeCompleto).absoluteFilePath());
    m_unidade = m_nomeCompleto.isEmpty() ? QChar() : m_nomeCompleto.at(0).toUpper();
    m_modo = modo;
    m_continuar = true;
    m_erro = 0;
    m_argumentoErro.clear();
    m_lista.clear();
    m_nomesListados.clear();
    m_fileCount = 0;
    m_copied = 0;
    m_total = 0;
    m_processados = 0;
    m_bytesDados = 0;
    m_volume = 1;
    m_limiteVolume = 0;
    m_arquivoAtual.clear();
    m_ultimoArquivoProgresso.clear();
    m_ultimoPercentual = -1;
}

void TtxBackup::concluir()
{
    // A handler may destroy the component at any of these events.
    const QPointer<TtxBackup> vivo(this);
    const bool restauracao = m_modo == opRestore;
    // A restore reports unsafe names as it meets them, and its failure
    // before the last progress; a backup after it.
    if (restauracao) {
        if (m_erro != 0 && m_erro != MensagensBackup::ErroNomeInseguro)
            reportar(m_erro, m_argumentoErro);
        if (vivo)
            progresso({}, 100);
    } else {
        progresso({}, 100);
        if (vivo && m_erro != 0)
            reportar(m_erro, m_argumentoErro);
    }
    if (!vivo)
        return;
    if (restauracao)
        emit OnFinishRestore(m_nomeCompleto, m_unidade);
    else
        emit OnFinishBackup(m_nomeCompleto, m_unidade);
    if (vivo)
        m_modo = opNone;
}

// ---------------------------------------------------------------------------
// Backup

bool TtxBackup::Backup(const QStringList &lista)
{
    if (m_modo != opNone)
        return false;
    // The start's questions are asked here, before the work begins; a handler
    // may destroy the component meanwhile.
    const QPointer<TtxBackup> vivo(this);
    const bool comecou = comecarBackup(lista);
    if (!vivo)
        return false;
    if (!comecou) {
        m_modo = opNone;
        return false;
    }
    const std::optional<bool> resultado = executar([this] { return fazerBackup(); });
    if (!resultado)
        return false;
    concluir();
    return *resultado;
}

bool TtxBackup::comecarBackup(const QStringList &lista)
{
    iniciar(opBackup);
    if (!QFileInfo::exists(m_nomeCompleto))
        m_backupOption = boFull;

    if (m_backupOption == boAppend && !LoadPreviousList()) {
        m_erro = MensagensBackup::ErroLerArquivo;
        reportar(MensagensBackup::ErroLerArquivo, m_nomeCompleto);
        return false;
    }
    for (const QString &mascara : lista)
        AddMask(mascara);

    const QPointer<TtxBackup> vivo(this);
    bool acao = true;
    QStringList arquivos = m_lista;
    emit OnStartBackup(m_nomeCompleto, m_unidade, acao, arquivos);
    if (!vivo || !acao)
        return false;
    m_lista = arquivos;
    m_fileCount = int(m_lista.size());
    progresso({}, 0);
    if (!vivo)
        return false;
    m_limiteVolume = m_volumeSize;
    // Refused, the work below stops at once and the finish event follows.
    if (m_limiteVolume > 0)
        pedirDisco(1);
    return vivo;
}

bool TtxBackup::fazerBackup()
{
    std::vector<ArquivoBackup> arquivos;
    QString listaTemporaria;
    GravadorArquivoBackup gravador;
    bool resultado = false;
    try {
        if (m_continuar)
            prepararArquivos(arquivos, listaTemporaria);

        // The archive is written under a temporary name and takes its real name
        // only when complete: a failed or stopped backup leaves an older archive
        // of the same name untouched.
        if (m_continuar) {
            QByteArray nomeBytes;
            if (!TextoWindows1252::codificar(m_nomeCompleto, nomeBytes))
                falhar(MensagensBackup::ErroNomeNaoGravavel, m_nomeCompleto);
            else if (!criarVolume(gravador, 1) || !gravador.gravarCabecalho(nomeBytes, m_total, m_fileCount))
                falhar(MensagensBackup::ErroCriarArquivo, m_nomeCompleto);
        }
        if (m_continuar)
            gravarArquivos(gravador, arquivos);

        if (m_continuar) {
            if (gravador.gravarZero() && fecharVolume(m_volumes.back()) && confirmarVolumes())
                resultado = true;
            else
                falhar(MensagensBackup::ErroCriarArquivo, m_nomeCompleto);
        }
    } catch (...) {
        // An unexpected failure (no memory, a device that throws) ends the
        // backup as a failed write does.
        falhar(MensagensBackup::ErroCriarArquivo, m_nomeCompleto);
        resultado = false;
    }
    m_bytesDados = gravador.bytesDados();
    if (!resultado)
        descartarVolumes();
    m_volumes.clear();

    if (!listaTemporaria.isEmpty())
        QFile::remove(listaTemporaria);
    if (m_travaLista >= 0)
        ::close(m_travaLista);
    m_travaLista = -1;
    return resultado;
}

bool TtxBackup::LoadPreviousList()
{
    auto volume = std::make_unique<QFile>(m_nomeCompleto);
    if (!volume->open(QIODevice::ReadOnly))
        return false;
    LeitorArquivoBackup leitor(volume.get());
    LeitorArquivoBackup::Cabecalho cabecalho;
    if (!leitor.lerCabecalho(cabecalho))
        return false;
    // An archive whose list cannot be read is not replaced by one that would
    // silently leave its files out.
    QByteArray texto;
    QString argumento;
    if (lerListaInicial(leitor, volume, cabecalho.quantidade, texto, argumento) != 0)
        return false;
    for (const ListaEntradaBackup::Linha &linha : ListaEntradaBackup::interpretar(texto)) {
        if (!m_nomesListados.contains(linha.nome)) {
            m_nomesListados.insert(linha.nome);
            m_lista.append(linha.nome);
        }
    }
    return true;
}

void TtxBackup::AddMask(const QString &mascara)
{
    const QFileInfo info(mascara);
    const QString padrao = info.fileName();
    if (padrao.isEmpty())
        return;
    const Curinga curinga(padrao);
    // Files and folders, but not hidden names nor devices, pipes and sockets.
    QFileInfoList entradas =
        QDir(info.path()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(entradas.begin(), entradas.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.fileName() < b.fileName(); });
    QFileInfoList subpastas;
    for (const QFileInfo &entrada : std::as_const(entradas)) {
        if (!curinga.corresponde(entrada.fileName()))
            continue;
        if (entrada.isDir()) {
            // Links to folders are not followed: they could lead into a loop.
            if (!entrada.isSymLink())
                subpastas.append(entrada);
            continue;
        }
        const QString completo = QDir::cleanPath(entrada.absoluteFilePath());
        if (completo == m_nomeLimpo || m_nomesListados.contains(completo))
            continue;
        m_nomesListados.insert(completo);
        m_lista.append(completo);
    }
    for (const QFileInfo &subpasta : std::as_const(subpastas))
        AddMask(subpasta.filePath() + QLatin1Char('/') + padrao);
}

bool TtxBackup::prepararArquivos(std::vector<ArquivoBackup> &arquivos, QString &listaTemporaria)
{
    const bool comLista = m_fileEntry == feCreate;
    QByteArray texto;
    if (comLista)
        arquivos.push_back({QString(), QByteArrayLiteral("FILE:ENTRY"), true});
    for (const QString &nome : std::as_const(m_lista)) {
        if (!m_continuar)
            return false;
        if (!QFileInfo::exists(nome))
            continue;
        m_arquivoAtual = nome;
        QByteArray bytes;
        if (!nomeGravavel(m_nomesArquivados.value(nome, nome), bytes)) {
            falhar(MensagensBackup::ErroNomeNaoGravavel, nome);
            return false;
        }
        // Folders, pipes and devices named by an event handler or an older
        // list are not files to read (opening a pipe would wait forever).
        const QFileInfo info(nome);
        std::unique_ptr<QIODevice> fonte;
        if (!info.isFile() || (m_fonte && !m_fonte(nome, fonte))) {
            falhar(MensagensBackup::ErroLerArquivoAtual, nome);
            return false;
        }
        qint64 tamanho = 0;
        if (fonte) {
            tamanho = fonte->size();
        } else {
            QFile arquivo(nome);
            if (!arquivo.open(QIODevice::ReadOnly)) {
                falhar(MensagensBackup::ErroLerArquivoAtual, nome);
                return false;
            }
            tamanho = arquivo.size();
        }
        const qint32 data = DataHoraDos::empacotar(info.lastModified());
        m_total += tamanho;
        if (comLista)
            texto += ListaEntradaBackup::linha(bytes, data, tamanho);
        ArquivoBackup item{nome, bytes, false};
        item.fonte = std::move(fonte);
        item.data = data;
        arquivos.push_back(std::move(item));
    }
    if (comLista) {
        // An unusable TMPDIR makes tempPath() empty: never fall back to "/".
        const QString pastaTemporaria = QDir::tempPath();
        QTemporaryFile temporario(pastaTemporaria + QLatin1String("/zelmora-lista-XXXXXX.txt"));
        temporario.setAutoRemove(false);
        const bool aberto = !pastaTemporaria.isEmpty() && temporario.open();
        if (aberto) {
            listaTemporaria = temporario.fileName();
            // Locked while the backup uses it: a file nobody holds was left by
            // a backup killed before its end, and the program's next start
            // removes it.
            m_travaLista = ::open(QFile::encodeName(listaTemporaria).constData(), O_RDONLY | O_CLOEXEC);
            if (m_travaLista >= 0)
                ::flock(m_travaLista, LOCK_EX);
        }
        if (!aberto || temporario.write(texto) != texto.size() || !temporario.flush()) {
            falhar(MensagensBackup::ErroCriarLista, NomeLista);
            return false;
        }
        temporario.close();
        arquivos.front().caminho = listaTemporaria;
        m_total += texto.size();
    }
    return true;
}

// The backup's writing of the files. Files are read in order and their
// blocks compressed on the pool (produzir); the blocks are written in the
// order they were read (consumir), so the archive does not depend on which
// thread finished first.
struct TtxBackup::GravacaoBackup {
    struct Item {
        enum class Tipo { Inicio, Bloco, Fim, Falha };
        Item(Tipo t, size_t a, qint32 d = 0, std::shared_ptr<PoolBlocos::Tarefa> b = {})
            : tipo(t), arquivo(a), data(d), tarefa(std::move(b))
        {
        }
        Tipo tipo;
        size_t arquivo;
        qint32 data;
        std::shared_ptr<PoolBlocos::Tarefa> tarefa;
    };

    GravacaoBackup(TtxBackup &backup, GravadorArquivoBackup &gravador, std::vector<ArquivoBackup> &arquivos)
        : b(backup), gravador(gravador), arquivos(arquivos), pool(backup.nivelZlib(), backup.m_threads),
          janela(size_t(qMax(2, pool.threads()) * 16))
    {
    }

    void executar();
    void produzir();
    void abrirProximo();
    void lerBloco();
    void consumir(const Item &item);
    void gravarBloco(const Item &item);

    TtxBackup &b;
    GravadorArquivoBackup &gravador;
    std::vector<ArquivoBackup> &arquivos;
    PoolBlocos pool;
    const size_t janela;
    std::deque<Item> fila;
    // The file being read, its index, and the next one to open.
    std::unique_ptr<QIODevice> leitura;
    size_t atual = 0;
    size_t proximo = 0;
    bool fimLeitura = false;
};

void TtxBackup::gravarArquivos(GravadorArquivoBackup &gravador, std::vector<ArquivoBackup> &arquivos)
{
    GravacaoBackup(*this, gravador, arquivos).executar();
    m_bytesDados = gravador.bytesDados();
}

void TtxBackup::GravacaoBackup::executar()
{
    while (b.m_continuar) {
        while (!fimLeitura && fila.size() < janela)
            produzir();
        if (fila.empty())
            break;
        const Item item = std::move(fila.front());
        fila.pop_front();
        consumir(item);
    }
}

void TtxBackup::GravacaoBackup::produzir()
{
    if (leitura)
        lerBloco();
    else
        abrirProximo();
}

void TtxBackup::GravacaoBackup::abrirProximo()
{
    while (proximo < arquivos.size() && !QFileInfo::exists(arquivos[proximo].caminho))
        ++proximo;
    if (proximo == arquivos.size()) {
        fimLeitura = true;
        return;
    }
    atual = proximo++;
    qint32 data = arquivos[atual].data;
    if (arquivos[atual].fonte) {
        leitura = std::move(arquivos[atual].fonte);
    } else {
        auto arquivo = std::make_unique<QFile>(arquivos[atual].caminho);
        if (!arquivo->open(QIODevice::ReadOnly)) {
            fila.push_back({Item::Tipo::Falha, atual});
            fimLeitura = true;
            return;
        }
        data = DataHoraDos::empacotar(arquivo->fileTime(QFileDevice::FileModificationTime));
        leitura = std::move(arquivo);
    }
    fila.push_back({Item::Tipo::Inicio, atual, data});
}

void TtxBackup::GravacaoBackup::lerBloco()
{
    auto tarefa = pool.novaTarefa(PoolBlocos::Tarefa::Tipo::Comprimir);
    tarefa->entrada.resize(TamanhoBloco);
    qint64 lidos = 0;
    while (lidos < TamanhoBloco) {
        const qint64 n = leitura->read(tarefa->entrada.data() + lidos, TamanhoBloco - lidos);
        if (n < 0) {
            pool.devolver(tarefa);
            fila.push_back({Item::Tipo::Falha, atual});
            leitura.reset();
            fimLeitura = true;
            return;
        }
        if (n == 0)
            break;
        lidos += n;
    }
    if (lidos > 0) {
        tarefa->entrada.resize(lidos);
        pool.enviar(tarefa);
        fila.push_back({Item::Tipo::Bloco, atual, 0, tarefa});
    } else {
        pool.devolver(tarefa);
    }
    if (lidos < TamanhoBloco) {
        fila.push_back({Item::Tipo::Fim, atual});
        leitura.reset();
    }
}

void TtxBackup::GravacaoBackup::consumir(const Item &item)
{
    const ArquivoBackup &arquivo = arquivos[item.arquivo];
    switch (item.tipo) {
    case Item::Tipo::Falha:
        b.falhar(MensagensBackup::ErroLerArquivoAtual, arquivo.lista ? NomeLista : arquivo.caminho);
        break;
    case Item::Tipo::Inicio:
        b.m_arquivoAtual = arquivo.caminho;
        if (!gravador.gravarEntrada(arquivo.nomeEntrada, item.data) || !gravador.gravarAssinatura())
            b.falhar(MensagensBackup::ErroCriarArquivo, b.m_nomeCompleto);
        break;
    case Item::Tipo::Bloco:
        gravarBloco(item);
        break;
    case Item::Tipo::Fim:
        if (!gravador.gravarZero())
            b.falhar(MensagensBackup::ErroCriarArquivo, b.m_nomeCompleto);
        else if (!arquivo.lista)
            ++b.m_copied;
        break;
    }
}

void TtxBackup::GravacaoBackup::gravarBloco(const Item &item)
{
    pool.aguardar(*item.tarefa);
    const PoolBlocos::Tarefa &tarefa = *item.tarefa;
    if (tarefa.resultado == CodecBloco::Resultado::Erro) {
        b.falhar(MensagensBackup::ErroCompressao, {});
        return;
    }
    if (GravadorArquivoBackup::volumeCheio(gravador.posicao(), b.m_limiteVolume) &&
        !b.trocarVolumeGravacao(gravador))
        return;
    const bool comprimido = tarefa.resultado == CodecBloco::Resultado::Comprimido;
    if (!gravador.gravarBloco(comprimido ? tarefa.saida : tarefa.entrada, comprimido)) {
        b.falhar(MensagensBackup::ErroCriarArquivo, b.m_nomeCompleto);
        return;
    }
    b.m_processados += tarefa.entrada.size();
    const ArquivoBackup &arquivo = arquivos[item.arquivo];
    b.progresso(arquivo.lista ? QStringLiteral("FILE:ENTRY") : arquivo.caminho);
    pool.devolver(item.tarefa);
}

bool TtxBackup::trocarVolumeGravacao(GravadorArquivoBackup &gravador)
{
    const int proximo = m_volume + 1;
    // The continuation entry holds the volume number in three digits.
    if (proximo > 999 || !gravador.gravarZero() || !gravador.gravarContinuacao(proximo) ||
        !fecharVolume(m_volumes.back())) {
        falhar(MensagensBackup::ErroCriarArquivo, m_nomeCompleto);
        return false;
    }
    gravador.trocarVolume(nullptr);
    m_volume = proximo;
    if (!pedirDisco(m_volume))
        return false;
    if (!criarVolume(gravador, m_volume) || !gravador.gravarAssinatura()) {
        falhar(MensagensBackup::ErroCriarArquivo, NomeVolume(m_nomeCompleto, m_volume));
        return false;
    }
    return true;
}

std::unique_ptr<QIODevice> TtxBackup::abrirVolume(const QString &caminho)
{
    // Readable by its owner only from the first byte: an archive holds the
    // users' password hashes, and one killed midway stays until the next run.
    auto arquivo = std::make_unique<QFile>(caminho);
    if (!arquivo->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return nullptr;
    return arquivo;
}

bool TtxBackup::criarVolume(GravadorArquivoBackup &gravador, int volume)
{
    VolumeGravado v;
    v.nome = volume == 1 ? m_nomeCompleto : NomeVolume(m_nomeCompleto, volume);
    // What a killed backup of this archive left beside it goes first.
    PastaDestino::removerAbandonados(v.nome);
    v.temporario = nomeTemporario(v.nome);
    v.dispositivo = abrirVolume(v.temporario);
    if (!v.dispositivo)
        return false;
    // Locked while written: unlocked, it was left by a backup killed midway.
    if (auto *arquivo = qobject_cast<QFileDevice *>(v.dispositivo.get()); arquivo && arquivo->handle() >= 0)
        ::flock(arquivo->handle(), LOCK_EX | LOCK_NB);
    gravador.trocarVolume(v.dispositivo.get());
    m_volumes.push_back(std::move(v));
    return true;
}

bool TtxBackup::fecharVolume(VolumeGravado &volume)
{
    if (!volume.dispositivo)
        return true;
    auto *arquivo = qobject_cast<QFileDevice *>(volume.dispositivo.get());
    bool ok = !arquivo || arquivo->flush();
    volume.dispositivo->close();
    ok = ok && (!arquivo || arquivo->error() == QFileDevice::NoError);
    volume.dispositivo.reset();
    return ok;
}

bool TtxBackup::confirmarVolumes()
{
    // The first volume last: an archive that appears under its name is whole.
    for (auto v = m_volumes.rbegin(); v != m_volumes.rend(); ++v) {
        if (!fecharVolume(*v) || !renomear(v->temporario, v->nome))
            return false;
        v->temporario.clear();
    }
    return true;
}

void TtxBackup::descartarVolumes()
{
    for (VolumeGravado &v : m_volumes) {
        if (v.dispositivo)
            v.dispositivo->close();
        v.dispositivo.reset();
        if (!v.temporario.isEmpty())
            QFile::remove(v.temporario);
    }
}

// ---------------------------------------------------------------------------
// Restore

bool TtxBackup::Restore(const QString &pastaAlternativa)
{
    if (m_modo != opNone || !QFileInfo::exists(FullArchiveName()))
        return false;
    iniciar(opRestore);
    QString pasta = pastaAlternativa.trimmed();
    if (!pasta.isEmpty())
        pasta = QDir::cleanPath(QDir(pasta).absolutePath());

    // The start's question is asked here, before the work begins.
    const QPointer<TtxBackup> vivo(this);
    bool acao = true;
    emit OnStartRestore(m_nomeCompleto, m_unidade, acao);
    if (!vivo)
        return false;
    if (!acao || !m_continuar) {
        m_modo = opNone;
        return false;
    }
    const std::optional<bool> resultado = executar([this, pasta] { return fazerRestore(pasta); });
    if (!resultado)
        return false;
    concluir();
    return *resultado;
}

bool TtxBackup::fazerRestore(const QString &pasta)
{
    auto volume = std::make_unique<QFile>(m_nomeCompleto);
    LeitorArquivoBackup leitor(volume.get());
    LeitorArquivoBackup::Cabecalho cabecalho;
    if (!volume->open(QIODevice::ReadOnly) || !leitor.lerCabecalho(cabecalho)) {
        falhar(MensagensBackup::ErroLerLista, NomeLista);
    } else {
        m_fileCount = cabecalho.quantidade;
        m_total = cabecalho.totalBytes;
        // The list entry is read as a listing reads it, before any file is
        // written: an archive whose list cannot be read is refused whole,
        // with the listing's message.
        QString argumento;
        const int codigo = validarLista(argumento);
        if (codigo != 0)
            falhar(codigo, argumento);
        try {
            if (m_erro == 0)
                lerArquivos(leitor, volume, pasta);
        } catch (...) {
            // An unexpected failure ends the restore as an unreadable archive
            // does; the file being written is dropped.
            falhar(MensagensBackup::ErroLerArquivo, m_nomeCompleto);
        }
    }
    volume.reset();
    return m_erro == 0 && m_continuar;
}

// The restore's reading of the archive. The archive is parsed a few blocks
// ahead of the writing (produzir) so that the blocks of a file are inflated
// in parallel; files are still created, written and completed strictly in
// archive order (consumir).
struct TtxBackup::LeituraRestauracao {
    struct Item {
        enum class Tipo { Inicio, Bloco, FimDados, Continuacao, FimArquivo, Erro };
        Item(Tipo t, std::shared_ptr<EntradaRestauracao> e, std::shared_ptr<PoolBlocos::Tarefa> b = {})
            : tipo(t), entrada(std::move(e)), tarefa(std::move(b))
        {
        }
        Tipo tipo;
        std::shared_ptr<EntradaRestauracao> entrada;
        std::shared_ptr<PoolBlocos::Tarefa> tarefa;
        int codigo = 0;
        QString argumento;
        // An error between entries leaves the previous file whole.
        bool entreEntradas = false;
    };
    // TrocaVolume and Decisao raise events (the next disk, OnDecompressFile):
    // they wait until every item before them was written, so the handlers
    // see the files before restored as they would in a sequential run.
    enum class Estado { Entrada, TrocaVolume, Decisao, Assinatura, Blocos, Fim };

    LeituraRestauracao(TtxBackup &backup, LeitorArquivoBackup &leitor, std::unique_ptr<QFile> &volume,
                       const QString &pasta)
        : b(backup), leitor(leitor), volume(volume), pasta(pasta), pool(0, backup.m_threads),
          janela(size_t(qMax(2, pool.threads()) * 8)),
          avisaDescompressao(backup.conectado(QMetaMethod::fromSignal(&TtxBackup::OnDecompressFile)))
    {
    }

    void executar();

    // Reading ahead.
    void produzir();
    void lerEntrada();
    void trocarVolume();
    void decidir();
    void lerAssinatura();
    void lerBloco();
    void erro(int codigo, const QString &argumento, bool entreEntradas);
    void erroLeitura(bool entreEntradas);
    bool esperaFila() const;

    // Writing in order.
    void consumir(const Item &item);
    void iniciarArquivo(const Item &item);
    void gravarBloco(const Item &item, bool doDestino);
    void fimDados(const Item &item, bool doDestino);
    void concluirPendente();

    TtxBackup &b;
    LeitorArquivoBackup &leitor;
    std::unique_ptr<QFile> &volume;
    const QString &pasta;
    PoolBlocos pool;
    const size_t janela;
    std::deque<Item> fila;
    Estado estado = Estado::Entrada;
    std::shared_ptr<EntradaRestauracao> corrente;
    DestinoAberto destino;
    const bool avisaDescompressao;
};

void TtxBackup::lerArquivos(LeitorArquivoBackup &leitor, std::unique_ptr<QFile> &volume, const QString &pasta)
{
    LeituraRestauracao(*this, leitor, volume, pasta).executar();
}

void TtxBackup::LeituraRestauracao::executar()
{
    while (b.m_continuar) {
        while (estado != Estado::Fim && fila.size() < janela && b.m_continuar && !esperaFila())
            produzir();
        if (fila.empty())
            break;
        const Item item = std::move(fila.front());
        fila.pop_front();
        consumir(item);
    }
    // Stopped or failed: a file whose data was read to its end mark is kept,
    // a partly written one is dropped and its older version stays.
    concluirPendente();
}

bool TtxBackup::LeituraRestauracao::esperaFila() const
{
    return !fila.empty() && (estado == Estado::TrocaVolume || (estado == Estado::Decisao && avisaDescompressao));
}

void TtxBackup::LeituraRestauracao::erro(int codigo, const QString &argumento, bool entreEntradas)
{
    Item item{Item::Tipo::Erro, corrente};
    item.codigo = codigo;
    item.argumento = argumento;
    item.entreEntradas = entreEntradas;
    fila.push_back(item);
    estado = Estado::Fim;
}

void TtxBackup::LeituraRestauracao::erroLeitura(bool entreEntradas)
{
    if (leitor.erro() == LeitorArquivoBackup::Erro::Assinatura)
        erro(MensagensBackup::ErroAssinatura, AssinaturaTexto, entreEntradas);
    else
        erro(MensagensBackup::ErroLerLista, NomeLista, entreEntradas);
}

void TtxBackup::LeituraRestauracao::produzir()
{
    switch (estado) {
    case Estado::Entrada:
        lerEntrada();
        return;
    case Estado::TrocaVolume:
        trocarVolume();
        return;
    case Estado::Decisao:
        decidir();
        return;
    case Estado::Assinatura:
        lerAssinatura();
        return;
    case Estado::Blocos:
        lerBloco();
        return;
    case Estado::Fim:
        return;
    }
}

void TtxBackup::LeituraRestauracao::lerEntrada()
{
    LeitorArquivoBackup::Entrada e;
    if (!leitor.lerEntrada(e)) {
        erroLeitura(true);
    } else if (e.tipo == LeitorArquivoBackup::Entrada::Tipo::FimArquivo) {
        fila.push_back({Item::Tipo::FimArquivo, corrente});
        estado = Estado::Fim;
    } else if (e.tipo == LeitorArquivoBackup::Entrada::Tipo::Continuacao) {
        // Volumes follow one another; anything else is a damaged archive.
        if (!corrente || e.volume != b.m_volume + 1) {
            erro(MensagensBackup::ErroLerLista, NomeLista, true);
        } else {
            // The current file is not whole until its data in the next volume is.
            fila.push_back({Item::Tipo::Continuacao, corrente});
            estado = Estado::TrocaVolume;
        }
    } else {
        corrente = std::make_shared<EntradaRestauracao>();
        corrente->nome = TextoWindows1252::decodificar(e.nome);
        corrente->lista = LeitorArquivoBackup::ehEntradaLista(e.nome);
        if (!leitor.lerData(corrente->data)) {
            corrente.reset();
            erroLeitura(true);
            return;
        }
        estado = Estado::Decisao;
    }
}

void TtxBackup::LeituraRestauracao::trocarVolume()
{
    QString argumento;
    const int codigo = b.abrirVolumeLeitura(leitor, volume, b.m_volume + 1, argumento);
    if (codigo > 0)
        erro(codigo, argumento, false);
    else if (codigo < 0)
        estado = Estado::Fim;
    else
        estado = Estado::Assinatura;
}

void TtxBackup::LeituraRestauracao::decidir()
{
    if (!corrente->lista)
        b.decidirDestino(*corrente, pasta);
    fila.push_back({Item::Tipo::Inicio, corrente});
    estado = Estado::Assinatura;
}

void TtxBackup::LeituraRestauracao::lerAssinatura()
{
    if (!leitor.lerAssinatura())
        erroLeitura(false);
    else
        estado = Estado::Blocos;
}

void TtxBackup::LeituraRestauracao::lerBloco()
{
    auto tarefa = pool.novaTarefa(PoolBlocos::Tarefa::Tipo::Expandir);
    LeitorArquivoBackup::Bloco bloco;
    bloco.dados.swap(tarefa->entrada);
    const bool lido = leitor.lerBloco(bloco, !corrente->restaurar);
    tarefa->entrada.swap(bloco.dados);
    if (!lido || bloco.comprimento == 0 || !corrente->restaurar) {
        pool.devolver(tarefa);
        if (!lido) {
            erroLeitura(false);
        } else if (bloco.comprimento == 0) {
            fila.push_back({Item::Tipo::FimDados, corrente});
            estado = Estado::Entrada;
        }
        return;
    }
    if (bloco.comprimido()) {
        pool.enviar(tarefa);
    } else {
        tarefa->saida.swap(tarefa->entrada);
        tarefa->resultado = CodecBloco::Resultado::Comprimido;
        tarefa->pronta = true;
    }
    fila.push_back({Item::Tipo::Bloco, corrente, tarefa});
}

void TtxBackup::LeituraRestauracao::consumir(const Item &item)
{
    const bool doDestino = destino.arquivo && destino.entrada == item.entrada;
    switch (item.tipo) {
    case Item::Tipo::Inicio:
        iniciarArquivo(item);
        break;
    case Item::Tipo::Bloco:
        gravarBloco(item, doDestino);
        break;
    case Item::Tipo::FimDados:
        fimDados(item, doDestino);
        break;
    case Item::Tipo::Continuacao:
        item.entrada->continuada = true;
        if (doDestino)
            destino.completo = false;
        break;
    case Item::Tipo::FimArquivo:
        concluirPendente();
        break;
    case Item::Tipo::Erro:
        if (item.entreEntradas)
            concluirPendente();
        b.falhar(item.codigo, item.argumento);
        break;
    }
}

void TtxBackup::LeituraRestauracao::iniciarArquivo(const Item &item)
{
    concluirPendente();
    if (!b.m_continuar)
        return;
    if (item.entrada->inseguro) {
        if (b.m_erro == 0)
            b.m_erro = MensagensBackup::ErroNomeInseguro;
        b.reportar(MensagensBackup::ErroNomeInseguro, item.entrada->nome);
    } else if (item.entrada->restaurar) {
        b.m_arquivoAtual = item.entrada->destino;
        if (!b.abrirDestino(destino, item.entrada))
            b.falhar(MensagensBackup::ErroLerArquivoAtual, item.entrada->destino);
    }
}

void TtxBackup::LeituraRestauracao::gravarBloco(const Item &item, bool doDestino)
{
    pool.aguardar(*item.tarefa);
    const PoolBlocos::Tarefa &tarefa = *item.tarefa;
    if (tarefa.resultado == CodecBloco::Resultado::Erro) {
        b.falhar(MensagensBackup::ErroCompressao, {});
        return;
    }
    if (!doDestino)
        return;
    if (destino.arquivo->write(tarefa.saida) != tarefa.saida.size()) {
        b.falhar(MensagensBackup::ErroLerArquivoAtual, item.entrada->destino);
        return;
    }
    b.m_processados += tarefa.saida.size();
    b.progresso(item.entrada->destino);
    pool.devolver(item.tarefa);
}

void TtxBackup::LeituraRestauracao::fimDados(const Item &item, bool doDestino)
{
    if (!doDestino)
        return;
    destino.completo = true;
    // The rest of a file that went on in another volume is announced once it
    // is read.
    if (item.entrada->continuada && avisaDescompressao) {
        b.perguntar([&b = b, alvo = item.entrada->destino] {
            bool acao = true;
            emit b.OnDecompressFile(alvo, acao);
        });
    }
}

void TtxBackup::LeituraRestauracao::concluirPendente()
{
    if (!destino.arquivo)
        return;
    if (destino.completo)
        b.concluirDestino(destino, *destino.entrada);
    else
        descartarDestino(destino);
}

void TtxBackup::decidirDestino(EntradaRestauracao &entrada, const QString &pasta)
{
    CaminhoRestauracao::Modo modo = CaminhoRestauracao::Modo::Original;
    if (m_restorePath == rpRelative)
        modo = CaminhoRestauracao::Modo::Relativo;
    else if (m_restorePath == rpAbsolute)
        modo = CaminhoRestauracao::Modo::Absoluto;
    const QString alvo = CaminhoRestauracao::destino(entrada.nome, modo, pasta);
    if (alvo.isEmpty()) {
        entrada.inseguro = true;
        return;
    }
    entrada.destino = alvo;
    bool restaurar = m_restoreOption == roOverride || QFileInfo::exists(alvo);
    if (restaurar && conectado(QMetaMethod::fromSignal(&TtxBackup::OnDecompressFile))) {
        auto resposta = std::make_shared<bool>(true);
        restaurar =
            perguntar([this, alvo, resposta] { emit OnDecompressFile(alvo, *resposta); }) && *resposta;
    }
    if (restaurar) {
        const bool confinado = modo != CaminhoRestauracao::Modo::Original && !pasta.isEmpty();
        restaurar = prepararPasta(entrada, confinado ? pasta : QString());
    }
    entrada.restaurar = restaurar;
}

bool TtxBackup::prepararPasta(EntradaRestauracao &entrada, const QString &pasta)
{
    // The chosen folder is opened by its name; below it every folder is
    // opened (or made) through the handle of its parent without following
    // links, and the file is later created in the last one's handle.
    QString base;
    QStringList subpastas;
    if (pasta.isEmpty()) {
        base = QFileInfo(entrada.destino).absolutePath();
    } else {
        base = pasta;
        const QString prefixo = pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
        if (!entrada.destino.startsWith(prefixo)) {
            entrada.inseguro = true;
            return false;
        }
        subpastas = entrada.destino.mid(prefixo.size()).split(QLatin1Char('/'));
        subpastas.removeLast();
    }
    switch (entrada.pasta.abrir(base, subpastas)) {
    case PastaDestino::Resultado::Aberta:
        entrada.nomeArquivo = QFile::encodeName(QFileInfo(entrada.destino).fileName());
        return true;
    case PastaDestino::Resultado::Elo:
        // A link inside the chosen folder could lead out of it.
        entrada.inseguro = !pasta.isEmpty();
        return false;
    case PastaDestino::Resultado::NaoCriada:
        return false;
    }
    return false;
}

int TtxBackup::abrirVolumeLeitura(LeitorArquivoBackup &leitor, std::unique_ptr<QFile> &volume, int numero,
                                  QString &argumento)
{
    leitor.trocarVolume(nullptr);
    volume.reset();
    const QString nome = NomeVolume(m_nomeCompleto, numero);
    const bool comManipulador = conectado(QMetaMethod::fromSignal(&TtxBackup::OnExpectDisk));
    for (;;) {
        if (!pedirDisco(numero))
            return -1;
        if (QFileInfo::exists(nome))
            break;
        // Nobody to put the volume in place: stop instead of asking forever.
        if (!comManipulador) {
            argumento = nome;
            return MensagensBackup::ErroLerArquivo;
        }
    }
    auto arquivo = std::make_unique<QFile>(nome);
    if (!arquivo->open(QIODevice::ReadOnly)) {
        argumento = nome;
        return MensagensBackup::ErroLerArquivo;
    }
    volume = std::move(arquivo);
    leitor.trocarVolume(volume.get());
    m_volume = numero;
    return 0;
}

void TtxBackup::antesDeCriarArquivo(const QString &) {}

bool TtxBackup::abrirDestino(DestinoAberto &destino, const std::shared_ptr<EntradaRestauracao> &entrada)
{
    antesDeCriarArquivo(entrada->destino);
    // The file is written beside its target and replaces it only when whole,
    // so a damaged archive never leaves a half-restored file in place of a
    // good one.
    const PastaDestino &pasta = entrada->pasta;
    struct stat info;
    const bool existe = pasta.estado(entrada->nomeArquivo, info);
    if (existe && (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && !pasta.gravavel(entrada->nomeArquivo))))
        return false;
    pasta.removerAbandonados(entrada->nomeArquivo);
    QByteArray temporario;
    const int fd = pasta.criarTemporario(entrada->nomeArquivo, temporario);
    if (fd < 0)
        return false;
    auto arquivo = std::make_unique<QFile>();
    if (!arquivo->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        pasta.remover(temporario);
        return false;
    }
    if (existe && S_ISREG(info.st_mode))
        ::fchmod(fd, info.st_mode & 07777);
    destino.arquivo = std::move(arquivo);
    destino.temporario = temporario;
    destino.entrada = entrada;
    destino.completo = false;
    return true;
}

bool TtxBackup::concluirDestino(DestinoAberto &destino, const EntradaRestauracao &entrada)
{
    QFile &arquivo = *destino.arquivo;
    bool ok = arquivo.flush();
    const QDateTime momento = DataHoraDos::desempacotar(entrada.data);
    if (ok && momento.isValid())
        arquivo.setFileTime(momento, QFileDevice::FileModificationTime);
    arquivo.close();
    ok = ok && arquivo.error() == QFileDevice::NoError &&
         entrada.pasta.substituir(destino.temporario, entrada.nomeArquivo);
    if (!ok) {
        entrada.pasta.remover(destino.temporario);
        falhar(MensagensBackup::ErroLerArquivoAtual, entrada.destino);
    } else {
        ++m_copied;
    }
    destino.arquivo.reset();
    destino.temporario.clear();
    destino.entrada.reset();
    return ok;
}

void TtxBackup::descartarDestino(DestinoAberto &destino)
{
    if (!destino.arquivo)
        return;
    destino.arquivo->close();
    if (destino.entrada)
        destino.entrada->pasta.remover(destino.temporario);
    destino.arquivo.reset();
    destino.temporario.clear();
    destino.entrada.reset();
}

// ---------------------------------------------------------------------------
// Contents

void TtxBackup::GetContents(QStringList &saida)
{
    if (m_modo != opNone)
        return;
    m_nomeCompleto = FullArchiveName();
    m_erro = 0;
    auto volume = std::make_unique<QFile>(m_nomeCompleto);
    if (!volume->open(QIODevice::ReadOnly)) {
        m_erro = MensagensBackup::ErroLerArquivo;
        reportar(m_erro, m_nomeCompleto);
        return;
    }
    LeitorArquivoBackup leitor(volume.get());
    LeitorArquivoBackup::Cabecalho cabecalho;
    if (!leitor.lerCabecalho(cabecalho)) {
        m_erro = MensagensBackup::ErroLerLista;
        reportar(m_erro, NomeLista);
        return;
    }
    m_fileCount = cabecalho.quantidade;
    m_total = cabecalho.totalBytes;
    QByteArray texto;
    QString argumento;
    m_erro = lerListaInicial(leitor, volume, cabecalho.quantidade, texto, argumento);
    if (m_erro != 0) {
        reportar(m_erro, argumento);
        return;
    }
    for (const ListaEntradaBackup::Linha &linha : ListaEntradaBackup::interpretar(texto))
        saida.append(ListaEntradaBackup::descrever(linha));
}

int TtxBackup::validarLista(QString &argumento)
{
    auto volume = std::make_unique<QFile>(m_nomeCompleto);
    LeitorArquivoBackup leitor(volume.get());
    LeitorArquivoBackup::Cabecalho cabecalho;
    argumento = NomeLista;
    if (!volume->open(QIODevice::ReadOnly) || !leitor.lerCabecalho(cabecalho))
        return MensagensBackup::ErroLerLista;
    QByteArray texto;
    return lerListaInicial(leitor, volume, cabecalho.quantidade, texto, argumento);
}

int TtxBackup::lerListaInicial(LeitorArquivoBackup &leitor, std::unique_ptr<QFile> &volume, qint32 quantidade,
                               QByteArray &texto, QString &argumento)
{
    argumento = NomeLista;
    LeitorArquivoBackup::Entrada entrada;
    if (!leitor.lerEntrada(entrada))
        return MensagensBackup::ErroLerLista;
    if (entrada.tipo != LeitorArquivoBackup::Entrada::Tipo::Arquivo ||
        !LeitorArquivoBackup::ehEntradaLista(entrada.nome))
        return 0;
    qint32 data = 0;
    if (!leitor.lerData(data))
        return MensagensBackup::ErroLerLista;
    CodecBloco codec(0);
    QByteArray parte;
    int numero = 1;
    // A list has one line per file of the header's count at most, each
    // ending in CR LF: counting the line ends as the text grows stops a list
    // that inflates beyond what its archive declares before it is parsed.
    const qsizetype linhasPermitidas = qBound<qsizetype>(0, qsizetype(quantidade), LinhasListaMaximas);
    qsizetype finsDeLinha = 0;
    for (;;) {
        if (!leitor.lerAssinatura()) {
            if (leitor.erro() != LeitorArquivoBackup::Erro::Assinatura)
                return MensagensBackup::ErroLerLista;
            argumento = AssinaturaTexto;
            return MensagensBackup::ErroAssinatura;
        }
        for (;;) {
            LeitorArquivoBackup::Bloco bloco;
            if (!leitor.lerBloco(bloco))
                return MensagensBackup::ErroLerLista;
            if (bloco.comprimento == 0)
                break;
            const QByteArray *novo = &bloco.dados;
            if (bloco.comprimido()) {
                if (!codec.expandir(bloco.dados.constData(), bloco.dados.size(), parte))
                    return MensagensBackup::ErroCompressao;
                novo = &parte;
            }
            if (texto.size() + novo->size() > ListaMaxima)
                return MensagensBackup::ErroCompressao;
            // A CR at the end of the previous part may pair with an LF here.
            qsizetype i = qMax<qsizetype>(0, texto.size() - 1);
            // Grown by doubling: appending here would copy the whole text per block.
            if (texto.capacity() < texto.size() + novo->size())
                texto.reserve(qMax(texto.size() + novo->size(), 2 * texto.capacity()));
            texto.append(*novo);
            while ((i = texto.indexOf("\r\n", i)) >= 0) {
                if (++finsDeLinha > linhasPermitidas)
                    return MensagensBackup::ErroCompressao;
                i += 2;
            }
        }
        // A list longer than a volume goes on in the next volume file.
        if (!leitor.lerEntrada(entrada) || entrada.tipo != LeitorArquivoBackup::Entrada::Tipo::Continuacao ||
            entrada.volume != numero + 1)
            return 0;
        numero = entrada.volume;
        const QString nome = NomeVolume(m_nomeCompleto, numero);
        auto proximo = std::make_unique<QFile>(nome);
        if (!proximo->open(QIODevice::ReadOnly)) {
            argumento = nome;
            return MensagensBackup::ErroLerArquivo;
        }
        volume = std::move(proximo);
        leitor.trocarVolume(volume.get());
    }
}
