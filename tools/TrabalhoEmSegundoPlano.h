#pragma once

#include <QEventLoop>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Runs a job on a worker thread while the thread that started it (the
// interface thread) keeps processing its events, so a window stays
// responsive and its Cancel button works.
//
// The job asks the interface thread a question with perguntar(): the call
// runs there, between two events, while the job waits for its answer.
// Whatever the job only reports (progress) it sends as queued signals of its
// own and goes on.
//
// The object lives in the frame of executar(), below every handler the
// interface thread runs meanwhile, so it outlasts the job's owner when a
// handler destroys it: the owner's destructor calls recusar(), which answers
// no to the question waiting and to every later one and waits for the job to
// end.
class TrabalhoEmSegundoPlano
{
public:
    TrabalhoEmSegundoPlano() = default;
    TrabalhoEmSegundoPlano(const TrabalhoEmSegundoPlano &) = delete;
    TrabalhoEmSegundoPlano &operator=(const TrabalhoEmSegundoPlano &) = delete;

    // Interface thread. Runs `trabalho` on a new thread and returns its
    // result once it ended. When the event loop ends first (the application
    // quits), `interromper` is called and the job's remaining questions are
    // answered here until it ends. `trabalho` must not throw.
    bool executar(const std::function<bool()> &trabalho, const std::function<void()> &interromper);

    // Worker thread. Runs `pergunta` on the interface thread and waits for
    // it; false, without running it, once recusar() was called. `pergunta`
    // must own what it uses: a refused call may still be queued afterwards.
    bool perguntar(std::function<void()> pergunta);

    // Interface thread, from a handler run while executar() waits (the job's
    // owner is being destroyed): every question is refused from now on, and
    // the call returns when the job ended.
    void recusar();
    // True once recusar() was called: the owner is gone.
    bool recusado() const;

private:
    struct Pergunta;
    void responder(const std::shared_ptr<Pergunta> &pergunta);

    mutable std::mutex m_mutex;
    std::condition_variable m_condicao;
    // The question waiting for the interface thread, if any.
    std::shared_ptr<Pergunta> m_pendente;
    bool m_recusar = false;
    bool m_terminado = false;
    QEventLoop m_laco;
};
