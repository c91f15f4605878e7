/*
 * Runs compression or expansion jobs either at once on the caller's thread, through a codec of its
 * own, or on worker threads that take jobs from one shared queue. One mutex guards the queue, the
 * shutdown flag and each job's done flag; m_haTrabalho wakes the workers and m_concluida wakes the
 * waiting caller. Finished jobs are recycled through a free list that only the submitting thread
 * touches.
 */
#include "tools/PoolBlocos.h"

#include <QThread>

PoolBlocos::PoolBlocos(int nivel, int threads) : m_nivel(nivel)
{
    // Zero or a negative count asks for one thread per core. With a single thread no worker
    // starts, so threads() reports 0 and each job runs inline.
    if (threads <= 0)
        threads = QThread::idealThreadCount();
    if (threads <= 1) {
        m_codecLocal = std::make_unique<CodecBloco>(nivel);
        return;
    }
    m_trabalhadores.reserve(size_t(threads));
    for (int i = 0; i < threads; ++i)
        m_trabalhadores.emplace_back([this] { trabalhar(); });
}

PoolBlocos::~PoolBlocos()
{
    {
        std::lock_guard trava(m_mutex);
        // Workers return only once the queue is empty, so jobs already sent still run before the
        // joins below finish.
        m_encerrar = true;
    }
    m_haTrabalho.notify_all();
    for (std::thread &t : m_trabalhadores)
        t.join();
}

std::shared_ptr<PoolBlocos::Tarefa> PoolBlocos::novaTarefa(Tarefa::Tipo tipo)
{
    std::shared_ptr<Tarefa> tarefa;
    if (m_livres.empty()) {
        tarefa = std::make_shared<Tarefa>();
    } else {
        tarefa = std::move(m_livres.back());
        m_livres.pop_back();
    }
    // Only the type, result and done flag are reset; both buffers keep their old content and
    // capacity for the caller to overwrite.
    tarefa->tipo = tipo;
    tarefa->resultado = CodecBloco::Resultado::Erro;
    tarefa->pronta = false;
    return tarefa;
}

void PoolBlocos::devolver(std::shared_ptr<Tarefa> tarefa)
{
    // A worker may still hold its reference for a moment, but it no longer
    // touches a job once it is marked done.
    if (tarefa && m_livres.size() < 256)
        m_livres.push_back(std::move(tarefa));
}

void PoolBlocos::executar(CodecBloco &codec, Tarefa &tarefa)
{
    if (tarefa.tipo == Tarefa::Tipo::Comprimir) {
        tarefa.resultado = codec.comprimir(tarefa.entrada.constData(), tarefa.entrada.size(), tarefa.saida);
    } else {
        // A successful expansion is reported as Comprimido and a failure as Erro.
        tarefa.resultado = codec.expandir(tarefa.entrada.constData(), tarefa.entrada.size(), tarefa.saida)
                               ? CodecBloco::Resultado::Comprimido
                               : CodecBloco::Resultado::Erro;
    }
}

void PoolBlocos::enviar(const std::shared_ptr<Tarefa> &tarefa)
{
    if (m_codecLocal) {
        executar(*m_codecLocal, *tarefa);
        tarefa->pronta = true;
        return;
    }
    {
        std::lock_guard trava(m_mutex);
        m_fila.push_back(tarefa);
    }
    m_haTrabalho.notify_one();
}

void PoolBlocos::aguardar(const Tarefa &tarefa)
{
    if (m_codecLocal)
        return;
    std::unique_lock trava(m_mutex);
    m_concluida.wait(trava, [&] { return tarefa.pronta; });
}

void PoolBlocos::trabalhar()
{
    CodecBloco codec(m_nivel);
    for (;;) {
        std::shared_ptr<Tarefa> tarefa;
        {
            std::unique_lock trava(m_mutex);
            m_haTrabalho.wait(trava, [&] { return m_encerrar || !m_fila.empty(); });
            if (m_fila.empty())
                return;
            tarefa = std::move(m_fila.front());
            m_fila.pop_front();
        }
        try {
            executar(codec, *tarefa);
        } catch (...) {
            // No memory for the block: its result stays an error.
            tarefa->resultado = CodecBloco::Resultado::Erro;
        }
        {
            // The flag is set under the mutex so that aguardar cannot check it just before it
            // changes and then sleep past the notify.
            std::lock_guard trava(m_mutex);
            tarefa->pronta = true;
        }
        m_concluida.notify_all();
    }
}
