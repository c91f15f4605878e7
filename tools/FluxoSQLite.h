#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_backup;

// A consistent snapshot of a SQLite database read as the bytes of a
// standalone database file, without a temporary copy.
//
// Opening takes one read transaction on the source (other stations go on
// committing; the snapshot stays as it was) and reads the page count, so
// size() is known before the first byte. Reading runs SQLite's online backup
// a few megabytes at a time into a destination connection whose file lives
// in memory (a VFS of its own, journal off, a small cache that spills): the
// pages it writes, in ascending order, are handed out as they come and then
// dropped. The destination holds its first page until the copy ends: the
// source's own read of that page, seen by a watching layer under its
// connection, is handed out first instead (a first pass inside the same read
// transaction learns it when it was not seen), with the header of a
// rollback-journal database, so the bytes open alone, without a -wal. The
// destination's first page, when it finally comes, must match it.
//
// Any write the destination makes out of order (the backup restarted, a
// change of SQLite's writing pattern) makes read() fail with erro() set;
// the caller then falls back to a copy. The copy runs on a thread of its
// own a few megabytes ahead of the reader; read from one thread at a time.
class FluxoSQLite : public QIODevice
{
    Q_OBJECT
public:
    ~FluxoSQLite() override;

    // Null with the reason in *erro when the database cannot be read.
    static std::unique_ptr<FluxoSQLite> abrir(const QString &arquivo, QString *erro);

    bool isSequential() const override { return true; }
    qint64 size() const override { return m_total; }
    qint64 bytesAvailable() const override;
    QString erro() const { return m_erro; }
    // Called with the reason when reading fails after the opening.
    void definirAviso(std::function<void(const QString &)> aviso) { m_aviso = std::move(aviso); }
    bool falhou() const { return !m_erro.isEmpty(); }

    // Called by the in-memory file of the destination connection.
    int gravar(const char *dados, int quantidade, qint64 posicao);
    int ler(char *dados, int quantidade, qint64 posicao) const;
    qint64 tamanhoArquivo() const { return m_tamanhoDestino; }
    int truncar(qint64 tamanho);
    // Called by the watching layer of the source for each read of its first page.
    void observarPagina1(const char *dados, int quantidade);

protected:
    qint64 readData(char *dados, qint64 maximo) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    FluxoSQLite() = default;
    bool copiarTudo(const char *nomeDestino, int paginasPorPasso);
    bool passo();
    void produzir();
    void falhar(const QString &motivo) const;
    // An empty chunk with room for one step: one the reader is done with, or a new one.
    QByteArray bufferLivre();

    QString m_arquivo;
    sqlite3 *m_origem = nullptr;
    sqlite3 *m_destino = nullptr;
    sqlite3_backup *m_backup = nullptr;
    QString m_nomeDestino;
    int m_paginasPorPasso = 256;
    qint64 m_tamanhoPagina = 0;
    qint64 m_total = 0;
    bool m_concluido = false;
    mutable QString m_erro;
    std::function<void(const QString &)> m_aviso;

    // The destination pager keeps the first page until the end of the copy,
    // after every other page: a first pass that keeps only that page learns
    // it, and the second pass hands it out first.
    enum class Fase { Sondagem, Fluxo };
    Fase m_fase = Fase::Sondagem;
    bool m_observando = false;
    QByteArray m_pagina1Origem;
    QByteArray m_pagina1;
    // What the destination wrote as its first page in this pass (its reads
    // are served from it) and the size of the file as it sees it.
    QByteArray m_pagina1Destino;
    qint64 m_tamanhoDestino = 0;
    // Offset of the next write expected, and the bytes not yet read.
    qint64 m_cursor = 0;
    QByteArray m_pendente;
    qint64 m_entregues = 0;

    // The copy's pages go from the producing thread to the reader in chunks.
    std::thread m_produtor;
    std::mutex m_mutex;
    std::condition_variable m_condicao;
    std::deque<QByteArray> m_fila;
    std::vector<QByteArray> m_livres;
    qint64 m_bytesFila = 0;
    bool m_fim = false;
    bool m_parar = false;
    QByteArray m_leitura;
    qsizetype m_lidos = 0;
};
