// The worker thread of the archive component: its questions run on the
// thread that started it while it waits for the answer, that thread keeps
// processing its events meanwhile, a refusal (the owner destroyed) answers
// no to the question waiting and to every later one, and an application
// that quits stops the job and still answers its last questions.
#include "tools/TrabalhoEmSegundoPlano.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>

namespace
{
// Waits on the worker until `condicao` holds; gives up after a long while so
// that a fault fails the test instead of hanging it.
template <typename F>
bool esperar(F condicao)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!condicao()) {
        if (relogio.elapsed() > 20000)
            return false;
        QThread::msleep(1);
    }
    return true;
}
} // namespace

class TesteTrabalhoEmSegundoPlano : public QObject
{
    Q_OBJECT

private slots:
    void perguntasNaThreadQueComecou();
    void recusaRespondeNaoAPerguntaEsperandoEAsSeguintes();
    void aplicacaoEncerradaInterrompeEAindaResponde();
};

void TesteTrabalhoEmSegundoPlano::perguntasNaThreadQueComecou()
{
    QThread *const principal = QThread::currentThread();
    TrabalhoEmSegundoPlano trabalho;
    std::atomic<bool> eventoAtendido{false};
    QThread *threadDoTrabalho = nullptr;
    QList<QThread *> threadsDasPerguntas;
    QList<int> respostas;
    QList<bool> aceitas;
    // A timer of the starting thread fires while the job runs.
    QTimer::singleShot(0, [&] { eventoAtendido = true; });
    bool interrompido = false;
    const bool resultado = trabalho.executar(
        [&] {
            threadDoTrabalho = QThread::currentThread();
            const bool viuEvento = esperar([&] { return eventoAtendido.load(); });
            for (int i = 1; i <= 3; ++i) {
                int resposta = 0;
                aceitas << trabalho.perguntar([&threadsDasPerguntas, &resposta, i] {
                    threadsDasPerguntas << QThread::currentThread();
                    resposta = 10 * i;
                });
                // The job waited for the answer.
                respostas << resposta;
            }
            return viuEvento;
        },
        [&] { interrompido = true; });
    QVERIFY(resultado);
    QVERIFY(threadDoTrabalho != principal);
    QCOMPARE(threadsDasPerguntas, QList<QThread *>(3, principal));
    QCOMPARE(respostas, QList<int>({10, 20, 30}));
    QCOMPARE(aceitas, QList<bool>(3, true));
    QVERIFY(!interrompido);
    QVERIFY(!trabalho.recusado());
}

void TesteTrabalhoEmSegundoPlano::recusaRespondeNaoAPerguntaEsperandoEAsSeguintes()
{
    // The owner is destroyed by the handler of a question: the job is told
    // no and goes on to its end before the handler goes on.
    TrabalhoEmSegundoPlano trabalho;
    std::atomic<bool> terminou{false};
    bool terminouAntesDeRecusarVoltar = false;
    QList<bool> aceitas;
    int executadas = 0;
    const bool resultado = trabalho.executar(
        [&] {
            aceitas << trabalho.perguntar([&] {
                ++executadas;
                trabalho.recusar();
                terminouAntesDeRecusarVoltar = terminou;
            });
            aceitas << trabalho.perguntar([&] { ++executadas; });
            terminou = true;
            return true;
        },
        [] {});
    QVERIFY(resultado);
    QVERIFY(terminouAntesDeRecusarVoltar);
    QCOMPARE(aceitas, QList<bool>({false, false}));
    QCOMPARE(executadas, 1);
    QVERIFY(trabalho.recusado());
}

void TesteTrabalhoEmSegundoPlano::aplicacaoEncerradaInterrompeEAindaResponde()
{
    QThread *const principal = QThread::currentThread();
    std::atomic<bool> interrompido{false};
    bool resultado = false;
    bool terminou = false;
    QThread *threadDaPergunta = nullptr;
    bool aceita = false;
    QTimer::singleShot(0, [&] {
        TrabalhoEmSegundoPlano trabalho;
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        resultado = trabalho.executar(
            [&] {
                // Runs until the interface stops it, then asks its last question.
                const bool parado = esperar([&] { return interrompido.load(); });
                aceita = trabalho.perguntar([&] { threadDaPergunta = QThread::currentThread(); });
                return parado;
            },
            [&] { interrompido = true; });
        terminou = true;
    });
    QCoreApplication::exec();
    QVERIFY(terminou);
    QVERIFY(interrompido);
    QVERIFY(resultado);
    QVERIFY(aceita);
    QCOMPARE(threadDaPergunta, principal);
}

QTEST_GUILESS_MAIN(TesteTrabalhoEmSegundoPlano)
#include "tst_trabalho_segundo_plano.moc"
