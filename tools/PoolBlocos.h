#pragma once

#include "tools/CodecBloco.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Compresses or expands archive blocks on worker threads. The caller submits
// jobs in file order and waits for each in that same order, so the archive it
// writes is the same whatever the number of threads. With one thread (or one
// core) every job runs at once on the caller's thread.
class PoolBlocos
{
public:
    struct Tarefa {
        enum class Tipo { Comprimir, Expandir };
        Tipo tipo = Tipo::Comprimir;
        QByteArray entrada;
        QByteArray saida;
        CodecBloco::Resultado resultado = CodecBloco::Resultado::Erro;
        bool pronta = false;
    };

    // `threads` 0 means one per core.
    PoolBlocos(int nivel, int threads);
    ~PoolBlocos();
    PoolBlocos(const PoolBlocos &) = delete;
    PoolBlocos &operator=(const PoolBlocos &) = delete;

    int threads() const { return int(m_trabalhadores.size()); }
    // A job whose buffers are reused from one handed back before: allocating
    // and freeing two 16 KB buffers per block costs more page faults than the
    // block's compression. Called from the submitting thread only.
    std::shared_ptr<Tarefa> novaTarefa(Tarefa::Tipo tipo);
    void devolver(std::shared_ptr<Tarefa> tarefa);
    void enviar(const std::shared_ptr<Tarefa> &tarefa);
    void aguardar(const Tarefa &tarefa);

private:
    static void executar(CodecBloco &codec, Tarefa &tarefa);
    void trabalhar();

    int m_nivel;
    std::unique_ptr<CodecBloco> m_codecLocal;
    std::vector<std::thread> m_trabalhadores;
    std::mutex m_mutex;
    std::condition_variable m_haTrabalho;
    std::condition_variable m_concluida;
    std::deque<std::shared_ptr<Tarefa>> m_fila;
    std::vector<std::shared_ptr<Tarefa>> m_livres;
    bool m_encerrar = false;
};
