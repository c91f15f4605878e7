/*
 * Tests the Dialogo layer through which code asks questions, shows messages, picks files and runs
 * modal windows. While a Dialogo::Respostas object is in scope, it hands out queued answers in
 * order and records what was asked, shown, offered and left unanswered; the innermost live one is
 * used. Without one, real QMessageBox boxes appear, and quandoAbrirCaixa drives them from a
 * polling timer because exec() blocks until the box closes. The file tests also check that the
 * last folder chosen is remembered per kind of file through the user registry, which is cleared
 * first.
 */
#include "platform/RegistroSistema.h"
#include "widgets/Dialogo.h"
#include "widgets/EscolhasUsuario.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// The dialog seam: answers given in advance, what was shown, and the real
// confirmation box (Yes focused, true only for Yes).
class TestDialogo : public QObject
{
    Q_OBJECT
private slots:
    void confirmarTomaRespostasNaOrdem();
    void perguntaSemRespostaContaComoNao();
    void mensagensRegistradas();
    void arquivosEPastas_data();
    void arquivosEPastas();
    void pastaLembradaPorTipo();
    void janelaModalRespondida();
    void janelaSemRespostaNaoAbre();
    void respostasAninhadas();
    void caixaRealSimFocado_data();
    void caixaRealSimFocado();
    void mensagemRealTemOk();
    void focoVoltaAposCaixa_data();
    void focoVoltaAposCaixa();

private:
    // Runs `acao` on the first modal box that opens.
    void quandoAbrirCaixa(const std::function<void(QMessageBox &)> &acao);
};

void TestDialogo::quandoAbrirCaixa(const std::function<void(QMessageBox &)> &acao)
{
    // The box opens inside exec(): the action waits for it in the event loop.
    auto *relogio = new QTimer(this);
    // acao is captured by value, so a copy lives in the connection after this method returns; the
    // references it captures point into the test body, which is still inside the blocking Dialogo
    // call when it runs.
    connect(relogio, &QTimer::timeout, this, [relogio, acao] {
        // Polls every 10 ms; ticks that fire before a QMessageBox is the active modal widget do
        // nothing, so the action waits for exec() to show it.
        if (auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Stopping before the action means later ticks cannot run it a second time, even when
            // the action spins the event loop as keyClick and qWaitForWindowActive do.
            relogio->stop();
            relogio->deleteLater();
            acao(*caixa);
        }
    });
    relogio->start(10);
}

void TestDialogo::confirmarTomaRespostasNaOrdem()
{
    // Answers are used first in, first out: the Sim goes to the first question and the Não to the
    // second.
    Dialogo::Respostas r;
    r.responderSim();
    r.responderNao();
    QCOMPARE(Dialogo::Confirmar(nullptr, "Primeira?"), true);
    QCOMPARE(Dialogo::Confirmar(nullptr, "Segunda?"), false);
    QCOMPARE(r.perguntas(), QStringList({"Primeira?", "Segunda?"}));
    QCOMPARE(r.respostasPendentes(), 0);
    QVERIFY(r.semResposta().isEmpty());
}

void TestDialogo::perguntaSemRespostaContaComoNao()
{
    Dialogo::Respostas r;
    // With an empty queue Confirmar returns false instead of opening a box, and records the
    // question as unanswered.
    QCOMPARE(Dialogo::Confirmar(nullptr, "Eliminar o registro?"), false);
    QCOMPARE(r.semResposta(), QStringList{"Eliminar o registro?"});
}

void TestDialogo::mensagensRegistradas()
{
    Dialogo::Respostas r;
    r.responderSim();
    Dialogo::mensagem(nullptr, "O campo deve conter valor");
    // A confirmation's text is also listed as a shown message, in call order with mensagem and
    // erro.
    Dialogo::Confirmar(nullptr, "Confirmar atualizações pendentes?");
    Dialogo::erro(nullptr, "Registro duplicado...");
    QCOMPARE(r.mensagensMostradas(),
             QStringList({"O campo deve conter valor", "Confirmar atualizações pendentes?",
                          "Registro duplicado..."}));
}

void TestDialogo::arquivosEPastas_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("resposta");
    // tipo selects the call: 0 is a folder, 1 is open and 2 is save; an empty resposta means the
    // dialog was cancelled.
    QTest::newRow("pasta escolhida") << 0 << "/tmp/destino";
    QTest::newRow("pasta cancelada") << 0 << "";
    QTest::newRow("arquivo para abrir") << 1 << "/tmp/funcoes.csv";
    QTest::newRow("arquivo para salvar") << 2 << "/tmp/saida.xls";
}

void TestDialogo::arquivosEPastas()
{
    QFETCH(int, tipo);
    QFETCH(QString, resposta);
    Dialogo::Respostas r;
    r.responderArquivo(resposta);
    QString obtido;
    if (tipo == 0)
        obtido = Dialogo::SelecionarPasta(nullptr, "Selecione a pasta");
    else if (tipo == 1)
        obtido = Dialogo::abrirArquivo(nullptr, "Abrir", "/tmp", "Planilhas (*.csv)");
    else
        obtido = Dialogo::salvarArquivo(nullptr, "Salvar", "/tmp", "Planilhas (*.xls)");
    // An empty answer still counts as an answer, so the cancelled row also leaves semResposta
    // empty.
    QCOMPARE(obtido, resposta);
    QVERIFY(r.semResposta().isEmpty());
    // The single answer is used up, so this call gets an empty string and its title is recorded.
    QCOMPARE(Dialogo::SelecionarPasta(nullptr, "Sem resposta"), QString());
    QCOMPARE(r.semResposta(), QStringList{"Sem resposta"});
}

void TestDialogo::pastaLembradaPorTipo()
{
    // Removes the remembered choices for the current user, so the first call finds none and offers
    // the suggested path.
    RegistroSistema(RegistroSistema::Raiz::UsuarioAtual).apagarChave(EscolhasUsuario::chave("Arquivos"));
    QTemporaryDir usada, sugerida;
    Dialogo::Respostas r;
    const QString csv = "Funções (*.csv *.xlsx);;Funções separadas por ponto e vírgula (*.csv)";
    r.responderArquivo(usada.filePath("funcoes.csv"));
    // Nothing is remembered yet, so sugerida is offered; choosing usada/funcoes.csv remembers
    // usada for this filter.
    Dialogo::abrirArquivo(nullptr, "Importar Funções", sugerida.path(), csv);
    // A cancelled dialog remembers nothing.
    r.responderArquivo(QString());
    // Both cancelled opens are offered usada and leave it unchanged.
    Dialogo::abrirArquivo(nullptr, "Importar Funções", sugerida.path(), csv);
    r.responderArquivo(QString());
    Dialogo::abrirArquivo(nullptr, "Importar Funções", sugerida.path(), csv);
    // Another kind of file keeps its own folder; a suggested name is kept.
    r.responderArquivo(usada.filePath("lista.xls"));
    // The .xls filter has no remembered folder, so the suggested full path sugerida/Funcoes.xls is
    // offered as given; choosing usada/lista.xls remembers usada.
    Dialogo::salvarArquivo(nullptr, "Exportar", sugerida.filePath("Funcoes.xls"), "Planilhas (*.xls)");
    r.responderArquivo(QString());
    // The remembered folder now replaces the directory but the suggested name is kept, giving
    // usada/Funcoes.xls rather than lista.xls.
    Dialogo::salvarArquivo(nullptr, "Exportar", sugerida.filePath("Funcoes.xls"), "Planilhas (*.xls)");
    QCOMPARE(r.pastasOferecidas(),
             (QStringList{sugerida.path(), usada.path(), usada.path(), sugerida.filePath("Funcoes.xls"),
                          QDir(usada.path()).filePath("Funcoes.xls")}));
}

void TestDialogo::janelaModalRespondida()
{
    QDialog dialogo;
    dialogo.setWindowTitle("Janela de teste");
    auto *ok = new QPushButton("OK", &dialogo);
    connect(ok, &QPushButton::clicked, &dialogo, &QDialog::accept);
    Dialogo::Respostas r;
    bool visivel = false;
    // The callback runs while executar has the window shown, so it sees it visible and clicks its
    // only button, which accepts.
    r.responderJanela([&](QWidget &janela) {
        visivel = janela.isVisible();
        QTest::mouseClick(janela.findChild<QPushButton *>(), Qt::LeftButton);
    });
    // executar returns the window's exec() result, and the window is hidden again once it ends.
    QCOMPARE(Dialogo::executar(dialogo), int(QDialog::Accepted));
    QVERIFY(visivel);
    QVERIFY(!dialogo.isVisible());
}

void TestDialogo::janelaSemRespostaNaoAbre()
{
    QDialog dialogo;
    dialogo.setWindowTitle("Sem resposta");
    Dialogo::Respostas r;
    // With no queued callback the window is never shown; executar returns Rejected and records the
    // window title as unanswered.
    QCOMPARE(Dialogo::executar(dialogo), int(QDialog::Rejected));
    QVERIFY(!dialogo.isVisible());
    QCOMPARE(r.semResposta(), QStringList{"Sem resposta"});
}

void TestDialogo::respostasAninhadas()
{
    Dialogo::Respostas externa;
    externa.responderSim();
    {
        // The inner object takes over while it exists, so its Não answers this question and only
        // it records the question.
        Dialogo::Respostas interna;
        interna.responderNao();
        QCOMPARE(Dialogo::Confirmar(nullptr, "Interna?"), false);
        QCOMPARE(interna.perguntas(), QStringList{"Interna?"});
    }
    // Once the inner object is destroyed, the outer one is used again with its Sim still queued.
    QCOMPARE(Dialogo::Confirmar(nullptr, "Externa?"), true);
    QCOMPARE(externa.perguntas(), QStringList{"Externa?"});
}

void TestDialogo::caixaRealSimFocado_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("Enter responde Sim") << int(Qt::Key_Return) << true;
    QTest::newRow("Esc responde Não") << int(Qt::Key_Escape) << false;
}

void TestDialogo::caixaRealSimFocado()
{
    QFETCH(int, tecla);
    QFETCH(bool, esperado);
    QString textoSim, textoNao, pergunta;
    // No Respostas is in scope, so Confirmar opens a real box and blocks in exec() until this
    // action presses a key.
    quandoAbrirCaixa([&](QMessageBox &caixa) {
        pergunta = caixa.text();
        for (QAbstractButton *b : caixa.buttons()) {
            if (caixa.buttonRole(b) == QMessageBox::YesRole)
                textoSim = b->text();
            if (caixa.buttonRole(b) == QMessageBox::NoRole)
                textoNao = b->text();
        }
        // Yes must be the default button so that Enter chooses it; Escape closes the box without
        // Yes, so the result is false.
        QVERIFY(caixa.defaultButton());
        QCOMPARE(caixa.buttonRole(caixa.defaultButton()), QMessageBox::YesRole);
        QTest::keyClick(&caixa, Qt::Key(tecla));
    });
    QCOMPARE(Dialogo::Confirmar(nullptr, "Eliminar o registro?"), esperado);
    QCOMPARE(pergunta, QString("Eliminar o registro?"));
    // The labels carry & mnemonics, so Alt+S and Alt+N also choose the buttons.
    QCOMPARE(textoSim, QString("&Sim"));
    QCOMPARE(textoNao, QString("&Não"));
}

void TestDialogo::mensagemRealTemOk()
{
    QStringList botoes;
    QString texto;
    quandoAbrirCaixa([&](QMessageBox &caixa) {
        texto = caixa.text();
        for (QAbstractButton *b : caixa.buttons())
            botoes << b->text();
        QTest::keyClick(&caixa, Qt::Key_Return);
    });
    Dialogo::mensagem(nullptr, "A estrutura está atualizada!");
    QCOMPARE(texto, QString("A estrutura está atualizada!"));
    // mensagem offers a single OK button, which the Return key above pressed.
    QCOMPARE(botoes, QStringList{"OK"});
}

void TestDialogo::focoVoltaAposCaixa_data()
{
    QTest::addColumn<bool>("pergunta");
    QTest::newRow("mensagem") << false;
    QTest::newRow("pergunta") << true;
}

// Wherever the window system leaves the keyboard when a box closes (here
// with a window that goes away, so with none, as without a window manager),
// it goes back to the box the user was in.
void TestDialogo::focoVoltaAposCaixa()
{
    QFETCH(bool, pergunta);
    QWidget janela;
    auto *caixaTexto = new QLineEdit(&janela);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    caixaTexto->setFocus();
    QCOMPARE(QApplication::focusWidget(), caixaTexto);
    quandoAbrirCaixa([](QMessageBox &caixa) {
        QTest::keyClick(&caixa, Qt::Key_Return);
        // outra is local, so it takes activation and is then destroyed when the action returns,
        // leaving the keyboard with no window.
        QWidget outra;
        outra.show();
        QVERIFY(QTest::qWaitForWindowActive(&outra));
    });
    if (pergunta)
        QVERIFY(Dialogo::Confirmar(&janela, "Finalizar o projeto?"));
    else
        Dialogo::mensagem(&janela, "Projeto finalizado!");
    // Reactivating janela goes through the window system after the box closes, so QTRY_COMPARE
    // keeps checking until it happens.
    QTRY_COMPARE(QApplication::activeWindow(), &janela);
    QCOMPARE(QApplication::focusWidget(), caixaTexto);
}

// QTEST_MAIN creates the QApplication that the real boxes and widgets need, then runs each slot
// once for each of its _data rows.
QTEST_MAIN(TestDialogo)
#include "tst_dialogo.moc"
