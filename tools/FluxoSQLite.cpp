#include "tools/FluxoSQLite.h"

#include "data/FuncoesSQLite.h"

#include <QFile>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <sqlite3.h>

namespace
{
// Bytes of the database header that the destination rewrites on its own
// (change counter, schema cookie, valid-for number, SQLite version): a later
// write of the first page may differ from the first one only there.
bool mesmoCabecalho(const QByteArray &a, const char *b, int tamanho)
{
    if (a.size() != tamanho)
        return false;
    for (int i = 0; i < tamanho; ++i) {
        if ((i >= 24 && i < 28) || (i >= 40 && i < 44) || (i >= 92 && i < 100))
            continue;
        if (a.at(i) != b[i])
            return false;
    }
    return true;
}

// The in-memory files of the destination connections, by name.
std::mutex mutexArquivos;
std::map<std::string, FluxoSQLite *> &arquivos()
{
    static std::map<std::string, FluxoSQLite *> mapa;
    return mapa;
}

struct ArquivoMemoria {
    sqlite3_file base;
    FluxoSQLite *fluxo;
};

FluxoSQLite *fluxoDe(sqlite3_file *f) { return reinterpret_cast<ArquivoMemoria *>(f)->fluxo; }

int fecharArquivo(sqlite3_file *) { return SQLITE_OK; }
int lerArquivo(sqlite3_file *f, void *dados, int quantidade, sqlite3_int64 posicao)
{
    return fluxoDe(f)->ler(static_cast<char *>(dados), quantidade, posicao);
}
int gravarArquivo(sqlite3_file *f, const void *dados, int quantidade, sqlite3_int64 posicao)
{
    return fluxoDe(f)->gravar(static_cast<const char *>(dados), quantidade, posicao);
}
int truncarArquivo(sqlite3_file *f, sqlite3_int64 tamanho) { return fluxoDe(f)->truncar(tamanho); }
int sincronizarArquivo(sqlite3_file *, int) { return SQLITE_OK; }
int tamanhoArquivo(sqlite3_file *f, sqlite3_int64 *tamanho)
{
    *tamanho = fluxoDe(f)->tamanhoArquivo();
    return SQLITE_OK;
}
int travar(sqlite3_file *, int) { return SQLITE_OK; }
int verificarTrava(sqlite3_file *, int *reservado)
{
    *reservado = 0;
    return SQLITE_OK;
}
int controlarArquivo(sqlite3_file *, int, void *) { return SQLITE_NOTFOUND; }
int tamanhoSetor(sqlite3_file *) { return 4096; }
int caracteristicas(sqlite3_file *) { return 0; }

const sqlite3_io_methods MetodosMemoria = {
    1,     fecharArquivo, lerArquivo, gravarArquivo, truncarArquivo, sincronizarArquivo, tamanhoArquivo,
    travar, travar,       verificarTrava, controlarArquivo, tamanhoSetor, caracteristicas,
};

sqlite3_vfs *padrao() { return sqlite3_vfs_find(nullptr); }

int abrirArquivo(sqlite3_vfs *, const char *nome, sqlite3_file *f, int flags, int *flagsSaida)
{
    f->pMethods = nullptr;
    // Only the main database: journal_mode=OFF needs no other file.
    if (!nome || !(flags & SQLITE_OPEN_MAIN_DB))
        return SQLITE_CANTOPEN;
    std::lock_guard trava(mutexArquivos);
    const auto i = arquivos().find(nome);
    if (i == arquivos().end())
        return SQLITE_CANTOPEN;
    reinterpret_cast<ArquivoMemoria *>(f)->fluxo = i->second;
    f->pMethods = &MetodosMemoria;
    if (flagsSaida)
        *flagsSaida = flags;
    return SQLITE_OK;
}
int apagar(sqlite3_vfs *, const char *, int) { return SQLITE_OK; }
int acessar(sqlite3_vfs *, const char *, int, int *resultado)
{
    *resultado = 0;
    return SQLITE_OK;
}
int caminhoCompleto(sqlite3_vfs *, const char *nome, int tamanho, char *saida)
{
    sqlite3_snprintf(tamanho, saida, "%s", nome);
    return SQLITE_OK;
}
int aleatorio(sqlite3_vfs *, int n, char *saida) { return padrao()->xRandomness(padrao(), n, saida); }
int dormir(sqlite3_vfs *, int micro) { return padrao()->xSleep(padrao(), micro); }
int agora(sqlite3_vfs *, double *t) { return padrao()->xCurrentTime(padrao(), t); }
int ultimoErro(sqlite3_vfs *, int, char *) { return 0; }

const char NomeVfs[] = "zelmora-fluxo";

// Registered once, never as the default.
bool registrarVfs()
{
    static const bool registrado = [] {
        static sqlite3_vfs vfs{};
        vfs.iVersion = 1;
        vfs.szOsFile = sizeof(ArquivoMemoria);
        vfs.mxPathname = 512;
        vfs.zName = NomeVfs;
        vfs.xOpen = abrirArquivo;
        vfs.xDelete = apagar;
        vfs.xAccess = acessar;
        vfs.xFullPathname = caminhoCompleto;
        vfs.xRandomness = aleatorio;
        vfs.xSleep = dormir;
        vfs.xCurrentTime = agora;
        vfs.xGetLastError = ultimoErro;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registrado;
}

bool executar(sqlite3 *db, const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

qint64 inteiro(sqlite3 *db, const char *sql, bool &ok)
{
    sqlite3_stmt *st = nullptr;
    qint64 valor = -1;
    ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
    if (ok)
        valor = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return valor;
}

// The source connection's files pass through this layer, which only
// watches: the first page the source reads inside its read transaction (from
// the database file or from a frame of its WAL) is the first page of the
// snapshot, known before the copy starts.
thread_local FluxoSQLite *t_observado = nullptr;

struct ArquivoSombra {
    sqlite3_file base;
    FluxoSQLite *fluxo;
    bool principal;
    bool wal;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(this) + Deslocamento); }
    static constexpr size_t Deslocamento = (sizeof(sqlite3_file) + sizeof(void *) + 2 + 15) / 16 * 16;
};

sqlite3_file *realDe(sqlite3_file *f) { return reinterpret_cast<ArquivoSombra *>(f)->real(); }

int sombraFechar(sqlite3_file *f) { return realDe(f)->pMethods->xClose(realDe(f)); }
int sombraLer(sqlite3_file *f, void *dados, int quantidade, sqlite3_int64 posicao)
{
    ArquivoSombra *a = reinterpret_cast<ArquivoSombra *>(f);
    sqlite3_file *r = a->real();
    const int rc = r->pMethods->xRead(r, dados, quantidade, posicao);
    if (rc != SQLITE_OK || !a->fluxo || quantidade < 512)
        return rc;
    if (a->principal && posicao == 0) {
        a->fluxo->observarPagina1(static_cast<const char *>(dados), quantidade);
    } else if (a->wal && posicao >= 32 + 24) {
        // A frame: its 24-byte header starts with the page number.
        unsigned char cabecalho[4];
        if (r->pMethods->xRead(r, cabecalho, 4, posicao - 24) == SQLITE_OK &&
            ((quint32(cabecalho[0]) << 24) | (quint32(cabecalho[1]) << 16) | (quint32(cabecalho[2]) << 8) |
             quint32(cabecalho[3])) == 1)
            a->fluxo->observarPagina1(static_cast<const char *>(dados), quantidade);
    }
    return rc;
}
int sombraGravar(sqlite3_file *f, const void *d, int n, sqlite3_int64 p) { return realDe(f)->pMethods->xWrite(realDe(f), d, n, p); }
int sombraTruncar(sqlite3_file *f, sqlite3_int64 t) { return realDe(f)->pMethods->xTruncate(realDe(f), t); }
int sombraSincronizar(sqlite3_file *f, int flags) { return realDe(f)->pMethods->xSync(realDe(f), flags); }
int sombraTamanho(sqlite3_file *f, sqlite3_int64 *t) { return realDe(f)->pMethods->xFileSize(realDe(f), t); }
int sombraTravar(sqlite3_file *f, int n) { return realDe(f)->pMethods->xLock(realDe(f), n); }
int sombraDestravar(sqlite3_file *f, int n) { return realDe(f)->pMethods->xUnlock(realDe(f), n); }
int sombraReservado(sqlite3_file *f, int *r) { return realDe(f)->pMethods->xCheckReservedLock(realDe(f), r); }
int sombraControlar(sqlite3_file *f, int op, void *a) { return realDe(f)->pMethods->xFileControl(realDe(f), op, a); }
int sombraSetor(sqlite3_file *f) { return realDe(f)->pMethods->xSectorSize(realDe(f)); }
int sombraCaracteristicas(sqlite3_file *f) { return realDe(f)->pMethods->xDeviceCharacteristics(realDe(f)); }
int sombraShmMap(sqlite3_file *f, int i, int t, int e, void volatile **p)
{
    return realDe(f)->pMethods->xShmMap(realDe(f), i, t, e, p);
}
int sombraShmLock(sqlite3_file *f, int o, int n, int fl) { return realDe(f)->pMethods->xShmLock(realDe(f), o, n, fl); }
void sombraShmBarrier(sqlite3_file *f) { realDe(f)->pMethods->xShmBarrier(realDe(f)); }
int sombraShmUnmap(sqlite3_file *f, int d) { return realDe(f)->pMethods->xShmUnmap(realDe(f), d); }
int sombraFetch(sqlite3_file *, sqlite3_int64, int, void **p)
{
    // Pages are always read (and seen), never mapped: a mapping would count
    // the whole file in the process's resident memory.
    *p = nullptr;
    return SQLITE_OK;
}
int sombraUnfetch(sqlite3_file *, sqlite3_int64, void *) { return SQLITE_OK; }

const sqlite3_io_methods MetodosSombra = {
    3,           sombraFechar,    sombraLer,       sombraGravar,   sombraTruncar,  sombraSincronizar,
    sombraTamanho, sombraTravar,  sombraDestravar, sombraReservado, sombraControlar, sombraSetor,
    sombraCaracteristicas, sombraShmMap, sombraShmLock, sombraShmBarrier, sombraShmUnmap, sombraFetch,
    sombraUnfetch,
};

int sombraAbrir(sqlite3_vfs *, const char *nome, sqlite3_file *f, int flags, int *flagsSaida)
{
    ArquivoSombra *a = reinterpret_cast<ArquivoSombra *>(f);
    a->base.pMethods = nullptr;
    sqlite3_file *r = a->real();
    const int rc = padrao()->xOpen(padrao(), nome, r, flags, flagsSaida);
    if (rc != SQLITE_OK || !r->pMethods)
        return rc;
    if (r->pMethods->iVersion < 3) {
        r->pMethods->xClose(r);
        return SQLITE_CANTOPEN;
    }
    a->fluxo = t_observado;
    a->principal = flags & SQLITE_OPEN_MAIN_DB;
    a->wal = flags & SQLITE_OPEN_WAL;
    a->base.pMethods = &MetodosSombra;
    return SQLITE_OK;
}
int sombraApagar(sqlite3_vfs *, const char *n, int s) { return padrao()->xDelete(padrao(), n, s); }
int sombraAcessar(sqlite3_vfs *, const char *n, int fl, int *r) { return padrao()->xAccess(padrao(), n, fl, r); }
int sombraCaminho(sqlite3_vfs *, const char *n, int t, char *s) { return padrao()->xFullPathname(padrao(), n, t, s); }
int sombraUltimoErro(sqlite3_vfs *, int n, char *s) { return padrao()->xGetLastError(padrao(), n, s); }

const char NomeSombra[] = "zelmora-sombra";

bool registrarSombra()
{
    static const bool registrado = [] {
        static sqlite3_vfs vfs{};
        sqlite3_vfs *base = padrao();
        if (!base || base->iVersion < 1)
            return false;
        vfs.iVersion = 1;
        vfs.szOsFile = int(ArquivoSombra::Deslocamento) + base->szOsFile;
        vfs.mxPathname = base->mxPathname;
        vfs.zName = NomeSombra;
        vfs.xOpen = sombraAbrir;
        vfs.xDelete = sombraApagar;
        vfs.xAccess = sombraAcessar;
        vfs.xFullPathname = sombraCaminho;
        vfs.xRandomness = aleatorio;
        vfs.xSleep = dormir;
        vfs.xCurrentTime = agora;
        vfs.xGetLastError = sombraUltimoErro;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registrado;
}

std::atomic<quint64> proximoNome{0};
} // namespace

void FluxoSQLite::observarPagina1(const char *dados, int quantidade)
{
    if (m_observando)
        m_pagina1Origem = QByteArray(dados, quantidade);
}

FluxoSQLite::~FluxoSQLite()
{
    if (m_produtor.joinable()) {
        {
            std::lock_guard trava(m_mutex);
            m_parar = true;
        }
        m_condicao.notify_all();
        m_produtor.join();
    }
    if (m_backup)
        sqlite3_backup_finish(m_backup);
    sqlite3_close_v2(m_destino);
    if (!m_nomeDestino.isEmpty()) {
        std::lock_guard trava(mutexArquivos);
        arquivos().erase(m_nomeDestino.toStdString());
    }
    if (m_origem)
        executar(m_origem, "ROLLBACK");
    sqlite3_close_v2(m_origem);
}

std::unique_ptr<FluxoSQLite> FluxoSQLite::abrir(const QString &arquivo, QString *erro)
{
    std::unique_ptr<FluxoSQLite> f(new FluxoSQLite);
    f->m_arquivo = arquivo;
    auto recusar = [&](const QString &motivo) {
        if (erro)
            *erro = QStringLiteral("Não foi possível ler o banco de dados %1: %2").arg(arquivo, motivo);
        return nullptr;
    };
    if (!registrarVfs())
        return recusar(QStringLiteral("o SQLite recusou o leitor em memória."));
    // The source's files are watched for its first page while this opening lasts.
    const bool sombra = registrarSombra();
    t_observado = f.get();
    f->m_observando = sombra;
    const int rcAbertura = sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &f->m_origem,
                                           SQLITE_OPEN_READONLY, sombra ? NomeSombra : nullptr);
    if (rcAbertura != SQLITE_OK) {
        t_observado = nullptr;
        return recusar(QString::fromUtf8(f->m_origem ? sqlite3_errmsg(f->m_origem) : "sem memória"));
    }
    executar(f->m_origem, "PRAGMA mmap_size=0");
    QString motivo;
    // The program's collations are needed by nothing here, but a schema that
    // names them must still be readable.
    registrarFuncoesSQLite(f->m_origem, &motivo);
    sqlite3_busy_timeout(f->m_origem, 10000);
    // One read transaction for the whole copy: commits of other stations
    // after this point are not seen, whatever the number of steps.
    bool ok = executar(f->m_origem, "BEGIN");
    bool okLeitura = false;
    if (ok)
        inteiro(f->m_origem, "select count(*) from sqlite_master", okLeitura);
    ok = ok && okLeitura;
    // The last first page read belongs to this transaction's snapshot.
    f->m_observando = false;
    t_observado = nullptr;
    bool okTamanho = false, okPaginas = false;
    if (ok) {
        f->m_tamanhoPagina = inteiro(f->m_origem, "PRAGMA page_size", okTamanho);
        f->m_total = inteiro(f->m_origem, "PRAGMA page_count", okPaginas) * f->m_tamanhoPagina;
    }
    if (!ok || !okTamanho || !okPaginas || f->m_tamanhoPagina < 512 || f->m_total <= 0)
        return recusar(QString::fromUtf8(sqlite3_errmsg(f->m_origem)));
    // Steps of about 4 MB: the pages of one step are what is held in memory.
    f->m_paginasPorPasso = int(qMax<qint64>(1, (256 << 10) / f->m_tamanhoPagina));

    const std::string base = "zelmora-fluxo-" + std::to_string(proximoNome++);
    {
        std::lock_guard trava(mutexArquivos);
        arquivos()[base] = f.get();
    }
    f->m_nomeDestino = QString::fromStdString(base);

    if (f->m_pagina1Origem.size() == f->m_tamanhoPagina &&
        f->m_pagina1Origem.startsWith(QByteArray("SQLite format 3\0", 16))) {
        // The first page as the copy will write it: the snapshot's page
        // count in the header (bytes 28 to 31), valid for its change counter.
        f->m_pagina1 = f->m_pagina1Origem;
        const quint32 paginas = quint32(f->m_total / f->m_tamanhoPagina);
        for (int i = 0; i < 4; ++i)
            f->m_pagina1[28 + i] = char(paginas >> (24 - 8 * i));
    } else {
        // Not seen (a layer of SQLite that reads otherwise): a first pass
        // keeps only the first page as the destination finally writes it.
        f->m_fase = Fase::Sondagem;
        if (!f->copiarTudo(base.c_str(), -1) || f->m_pagina1.size() != f->m_tamanhoPagina)
            return recusar(f->m_erro.isEmpty() ? QStringLiteral("a primeira página não foi copiada.") : f->m_erro);
        sqlite3_backup_finish(f->m_backup);
        f->m_backup = nullptr;
        sqlite3_close_v2(f->m_destino);
        f->m_destino = nullptr;
    }

    // Second pass: the first page goes out at once, with the header of a
    // rollback-journal database (bytes 18 and 19), then the others as the
    // destination writes them.
    f->m_fase = Fase::Fluxo;
    f->m_pendente = f->m_pagina1;
    if (f->m_pendente.size() > 99 && f->m_pendente.startsWith(QByteArray("SQLite format 3\0", 16))) {
        f->m_pendente[18] = 1;
        f->m_pendente[19] = 1;
        // The header's page count holds when bytes 92 to 95 equal the change counter.
        for (int i = 0; i < 4; ++i)
            f->m_pendente[92 + i] = f->m_pendente.at(24 + i);
    }
    f->m_cursor = f->m_tamanhoPagina;
    f->m_pagina1Destino.clear();
    f->m_tamanhoDestino = 0;
    if (!f->copiarTudo(base.c_str(), 0))
        return recusar(f->m_erro.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(f->m_destino)) : f->m_erro);
    f->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // From here on only the producing thread uses the two connections.
    f->m_produtor = std::thread([p = f.get()] { p->produzir(); });
    return f;
}

bool FluxoSQLite::copiarTudo(const char *nomeDestino, int paginasPorPasso)
{
    if (sqlite3_open_v2(nomeDestino, &m_destino, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, NomeVfs) != SQLITE_OK)
        return false;
    // No journal, no sync, one lock for the whole copy; a small cache that
    // spills its pages (in ascending order) as the copy goes.
    const QByteArray pragmas = QByteArray("PRAGMA page_size=") + QByteArray::number(m_tamanhoPagina) +
                               "; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
                               "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-2048; PRAGMA cache_spill=ON";
    if (!executar(m_destino, pragmas.constData()))
        return false;
    m_backup = sqlite3_backup_init(m_destino, "main", m_origem, "main");
    if (!m_backup)
        return false;
    if (paginasPorPasso < 0) {
        const int rc = sqlite3_backup_step(m_backup, -1);
        if (rc != SQLITE_DONE && m_erro.isEmpty())
            falhar(QString::fromUtf8(sqlite3_errstr(rc)));
        return m_erro.isEmpty();
    }
    return true;
}

void FluxoSQLite::falhar(const QString &motivo) const
{
    if (!m_erro.isEmpty())
        return;
    m_erro = QStringLiteral("Não foi possível ler o banco de dados %1: %2").arg(m_arquivo, motivo);
    if (m_aviso)
        m_aviso(m_erro);
}

int FluxoSQLite::gravar(const char *dados, int quantidade, qint64 posicao)
{
    if (!m_erro.isEmpty())
        return SQLITE_IOERR_WRITE;
    if (posicao == 0) {
        if (m_fase == Fase::Sondagem) {
            m_pagina1 = QByteArray(dados, quantidade);
        } else if (!mesmoCabecalho(m_pagina1, dados, quantidade)) {
            // The snapshot is the same in both passes: a different first page
            // means the pattern of writes is not the one this reader knows.
            falhar(QStringLiteral("a primeira página mudou durante a cópia."));
            return SQLITE_IOERR_WRITE;
        }
        m_pagina1Destino = QByteArray(dados, quantidade);
        m_tamanhoDestino = qMax<qint64>(m_tamanhoDestino, quantidade);
        return SQLITE_OK;
    }
    m_tamanhoDestino = qMax(m_tamanhoDestino, posicao + quantidade);
    if (m_fase == Fase::Sondagem)
        return SQLITE_OK;
    if (posicao < m_cursor || posicao - m_cursor > m_tamanhoPagina || posicao + quantidade > m_total) {
        falhar(QStringLiteral("gravação fora de ordem na posição %1.").arg(posicao));
        return SQLITE_IOERR_WRITE;
    }
    if (m_pendente.capacity() == 0)
        m_pendente = bufferLivre();
    // A page SQLite never writes (the one holding the lock bytes at 1 GB) is
    // zeros in a file as well.
    if (posicao > m_cursor)
        m_pendente.append(QByteArray(posicao - m_cursor, '\0'));
    m_pendente.append(dados, quantidade);
    m_cursor = posicao + quantidade;
    return SQLITE_OK;
}

int FluxoSQLite::ler(char *dados, int quantidade, qint64 posicao) const
{
    if (posicao + quantidade <= m_pagina1Destino.size()) {
        std::memcpy(dados, m_pagina1Destino.constData() + posicao, size_t(quantidade));
        return SQLITE_OK;
    }
    if (posicao >= m_tamanhoDestino) {
        std::memset(dados, 0, size_t(quantidade));
        return SQLITE_IOERR_SHORT_READ;
    }
    // The copy never reads back the pages it has written.
    falhar(QStringLiteral("leitura inesperada na posição %1.").arg(posicao));
    return SQLITE_IOERR_READ;
}

int FluxoSQLite::truncar(qint64 tamanho)
{
    if (tamanho >= m_tamanhoDestino && tamanho <= m_total)
        return SQLITE_OK;
    falhar(QStringLiteral("o tamanho do banco de dados mudou durante a cópia."));
    return SQLITE_IOERR_TRUNCATE;
}

bool FluxoSQLite::passo()
{
    const int rc = sqlite3_backup_step(m_backup, m_paginasPorPasso);
    if (!m_erro.isEmpty())
        return false;
    if (rc == SQLITE_DONE) {
        m_concluido = true;
        if (m_cursor != m_total) {
            falhar(QStringLiteral("a cópia terminou com %1 de %2 bytes.").arg(m_cursor).arg(m_total));
            return false;
        }
        return true;
    }
    if (rc != SQLITE_OK) {
        falhar(QString::fromUtf8(sqlite3_errstr(rc)));
        return false;
    }
    return true;
}

QByteArray FluxoSQLite::bufferLivre()
{
    {
        std::lock_guard trava(m_mutex);
        if (!m_livres.empty()) {
            QByteArray b = std::move(m_livres.back());
            m_livres.pop_back();
            return b;
        }
    }
    QByteArray b;
    b.reserve(qsizetype(m_paginasPorPasso + 2) * m_tamanhoPagina);
    return b;
}

qint64 FluxoSQLite::bytesAvailable() const
{
    return (m_leitura.size() - m_lidos) + QIODevice::bytesAvailable();
}

void FluxoSQLite::produzir()
{
    // The copy runs ahead of the reader by a few megabytes, so the steps
    // through SQLite overlap the compression of the blocks already handed out.
    constexpr qint64 Limite = 4 << 20;
    for (;;) {
        const bool ok = passo();
        std::unique_lock trava(m_mutex);
        if (!m_pendente.isEmpty()) {
            m_bytesFila += m_pendente.size();
            m_fila.push_back(std::move(m_pendente));
            m_pendente = QByteArray();
            m_condicao.notify_all();
        }
        if (!ok || m_concluido || m_parar) {
            m_fim = true;
            m_condicao.notify_all();
            return;
        }
        m_condicao.wait(trava, [this] { return m_parar || m_bytesFila < Limite; });
    }
}

qint64 FluxoSQLite::readData(char *dados, qint64 maximo)
{
    while (m_lidos >= m_leitura.size()) {
        std::unique_lock trava(m_mutex);
        m_condicao.wait(trava, [this] { return !m_fila.empty() || m_fim; });
        if (m_fila.empty())
            return m_erro.isEmpty() ? 0 : -1;
        // The chunk read last goes back to the producer: its next step writes
        // into memory already in place instead of a fresh allocation, which
        // the system would fill page by page.
        if (m_leitura.capacity() > 0 && m_livres.size() < 4) {
            m_leitura.resize(0);
            m_livres.push_back(std::move(m_leitura));
        }
        m_leitura = std::move(m_fila.front());
        m_fila.pop_front();
        m_bytesFila -= m_leitura.size();
        m_lidos = 0;
        m_condicao.notify_all();
    }
    const qint64 n = qMin<qint64>(maximo, m_leitura.size() - m_lidos);
    std::memcpy(dados, m_leitura.constData() + m_lidos, size_t(n));
    m_lidos += n;
    m_entregues += n;
    return n;
}
