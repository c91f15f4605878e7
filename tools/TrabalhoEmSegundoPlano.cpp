#include "tools/TrabalhoEmSegundoPlano.h"

#include <thread>

struct TrabalhoEmSegundoPlano::Pergunta {
    std::function<void()> funcao;
    bool emAndamento = false;
    bool respondida = false;
};

bool TrabalhoEmSegundoPlano::executar(const std::function<bool()> &trabalho,
                                      const std::function<void()> &interromper)
{
    bool resultado = false;
    std::thread trabalhador([&] {
        const bool r = trabalho();
        std::lock_guard trava(m_mutex);
        resultado = r;
        m_terminado = true;
        m_condicao.notify_all();
        QMetaObject::invokeMethod(&m_laco, &QEventLoop::quit, Qt::QueuedConnection);
    });
    m_laco.exec();

    // The loop also ends when the application quits: the job is stopped and
    // its last questions are answered here until it ends.
    std::unique_lock trava(m_mutex);
    if (!m_terminado && !m_recusar) {
        trava.unlock();
        interromper();
        trava.lock();
    }
    while (!m_terminado) {
        if (m_pendente && !m_pendente->emAndamento && !m_recusar) {
            const std::shared_ptr<Pergunta> pergunta = m_pendente;
            trava.unlock();
            responder(pergunta);
            trava.lock();
            continue;
        }
        m_condicao.wait(trava);
    }
    trava.unlock();
    trabalhador.join();
    return resultado;
}

bool TrabalhoEmSegundoPlano::perguntar(std::function<void()> pergunta)
{
    auto p = std::make_shared<Pergunta>();
    p->funcao = std::move(pergunta);
    std::unique_lock trava(m_mutex);
    if (m_recusar)
        return false;
    m_pendente = p;
    // Queued on the loop: dropped with it when executar has returned.
    QMetaObject::invokeMethod(&m_laco, [this, p] { responder(p); }, Qt::QueuedConnection);
    m_condicao.notify_all();
    m_condicao.wait(trava, [&] { return p->respondida || m_recusar; });
    m_pendente.reset();
    return p->respondida;
}

void TrabalhoEmSegundoPlano::responder(const std::shared_ptr<Pergunta> &pergunta)
{
    std::unique_lock trava(m_mutex);
    if (pergunta->emAndamento || pergunta->respondida || m_recusar)
        return;
    pergunta->emAndamento = true;
    trava.unlock();
    // A handler may destroy the owner here (recusar) or run a loop of its
    // own; the question stays this call's until it returns.
    pergunta->funcao();
    trava.lock();
    pergunta->emAndamento = false;
    pergunta->respondida = true;
    m_condicao.notify_all();
}

void TrabalhoEmSegundoPlano::recusar()
{
    std::unique_lock trava(m_mutex);
    m_recusar = true;
    m_condicao.notify_all();
    m_condicao.wait(trava, [this] { return m_terminado; });
}

bool TrabalhoEmSegundoPlano::recusado() const
{
    std::lock_guard trava(m_mutex);
    return m_recusar;
}
