/*
 * Drives the TfProjetoFinalizar window through Qt Test, on a fresh InstalacaoTeste per test with
 * application SIS already inserted. Each test seeds projects and function rows, opens the window
 * through abrir and clicks Confirma through confirmar. It then checks the log text, the database
 * rows, the Contexto fields and the CurrentProject keys in the settings file. Dialogo::Respostas
 * objects queue answers for the dialogs the window raises and record the questions and messages
 * they showed; confirmar keeps the questions in m_perguntas. cleanup destroys the window before
 * the installation because the window was built on that installation's data module.
 */
#include "InstalacaoTeste.h"
#include "RespostasVerificadas.h"

#include "data/TfDMZor.h"
#include "shell/TfProjetoFinalizar.h"
#include "widgets/Dialogo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

// The project situation window on its own: what each mode does to the
// database, the log lines in their order, Confirma once per opening, the
// settings written, and failures that change nothing.
class TestProjetoFinalizar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void finalizarDesenvolvimentoRemoveConversoes();
    void finalizarMelhoriaIncorporaNaBase();
    void falhaNaoAlteraNadaEMantemConfirma_data();
    void falhaNaoAlteraNadaEMantemConfirma();
    void categoriaDesconhecidaNadaFaz();
    void melhoriaSemDesenvolvimentoRecusada();
    void situacaoMudadaPorOutraEstacao();
    void sairAntesDeConfirmarNaoMuda();
    void logLimpoAoReativarJanela();

private:
    // Returns null when the window is never exposed, so every caller QVERIFYs the result before
    // using m_janela.
    std::unique_ptr<TfProjetoFinalizar> abrir(const QString &projeto, const QString &categoria,
                                              TfProjetoFinalizar::Modo modo);
    // Clicks Confirma; finalizing first asks with its summary, answered Yes
    // (on `respostas` when the test watches its own).
    void confirmar(Dialogo::Respostas *respostas = nullptr)
    {
        // Owns a Respostas only when the caller passed none, and lives to the end of confirmar so
        // it outlasts the click and the question it answers.
        std::unique_ptr<Dialogo::Respostas> proprias;
        if (!respostas) {
            proprias = std::make_unique<Dialogo::Respostas>();
            respostas = proprias.get();
        }
        // Only the Finalizar mode asks before acting, so Yes is queued only then; in other modes
        // nothing is queued and an unexpected question would go unanswered.
        if (m_janela->findChild<QRadioButton *>("btnFinalizar")->isChecked())
            respostas->responderSim();
        QTest::mouseClick(m_janela->findChild<QPushButton *>("btnConfirma"), Qt::LeftButton);
        // Copied while the answers object is still alive, since proprias is destroyed when
        // confirmar returns.
        m_perguntas = respostas->perguntas();
    }
    QStringList m_perguntas;
    // What a test's own answers saw, the question before finalizing left out.
    static QStringList mensagens(const Dialogo::Respostas &r)
    {
        // removeOne drops one copy per question, so a text shown both as the question and as a
        // later message keeps its other copy. For example, shown [Q, E] with perguntas [Q] leaves
        // [E].
        QStringList m = r.mensagensMostradas();
        for (const QString &p : r.perguntas())
            m.removeOne(p);
        return m;
    }
    QString log() const { return m_janela->findChild<QPlainTextEdit *>("Memo")->toPlainText(); }
    bool confirmaHabilitado() const { return m_janela->findChild<QPushButton *>("btnConfirma")->isEnabled(); }
    // Reads through the installation's own data module, so it sees the same database the window
    // changed.
    QVariant valor(const QString &sql, const QVariantList &v = {})
    {
        return m_inst->dm().banco().valor(sql, v);
    }
    void executar(const QString &sql, const QVariantList &v = {}) { m_inst->dm().banco().executar(sql, v); }
    void funcaoTransacao(qint64 id, const QString &projeto, const QString &funcao, double pontos);
    void funcaoDados(const QString &tabela, qint64 id, const QString &projeto, const QString &descricao,
                     const QString &melhoria = {});

    std::unique_ptr<InstalacaoTeste> m_inst;
    std::unique_ptr<TfProjetoFinalizar> m_janela;
};

// Runs before each test function; an engine that is not available skips the test, and any other
// preparation error fails it.
void TestProjetoFinalizar::init()
{
    m_inst = std::make_unique<InstalacaoTeste>();
    if (!m_inst->preparar()) {
        if (m_inst->motorIndisponivel())
            QSKIP(qPrintable(m_inst->erro()));
        QFAIL(qPrintable(m_inst->erro()));
    }
    // Every test's projects hang on this SIS application row.
    m_inst->aplicativo("SIS");
}

void TestProjetoFinalizar::cleanup()
{
    m_janela.reset();
    m_inst.reset();
}

std::unique_ptr<TfProjetoFinalizar>
TestProjetoFinalizar::abrir(const QString &projeto, const QString &categoria, TfProjetoFinalizar::Modo modo)
{
    // Sets the Contexto as a shell would before opening, with situation A, so tests can tell
    // whether the window changed SituacaoCorrente.
    Contexto &c = m_inst->contexto();
    c.AplicativoCorrente = "SIS";
    c.ProjetoCorrente = projeto;
    c.CategoriaCorrente = categoria;
    c.SituacaoCorrente = "A";
    // Project and mode are given before show, since the window is only checked once it is exposed.
    auto janela = std::make_unique<TfProjetoFinalizar>(m_inst->dm());
    janela->definirProjeto("SIS", projeto, categoria);
    janela->definirModo(modo);
    janela->show();
    if (!QTest::qWaitForWindowExposed(janela.get()))
        return nullptr;
    return janela;
}

// Fixed files, items and complexity; only the function type and points vary. The description comes
// from the id, e.g. id 3 gives "Transação 3".
void TestProjetoFinalizar::funcaoTransacao(qint64 id, const QString &projeto, const QString &funcao,
                                           double pontos)
{
    executar("insert into FUN_TT_D (ID_FTT, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, ARQ_LOGICOS, "
             "ITENS_DADOS, "
             "COMPLEXIDADE, PONTOS_FUNCAO) values (?, 'SIS', ?, ?, ?, 1, 5, 'Simples', ?)",
             {id, projeto, funcao, "Transação " + QString::number(id), pontos});
}

void TestProjetoFinalizar::funcaoDados(const QString &tabela, qint64 id, const QString &projeto,
                                       const QString &descricao, const QString &melhoria)
{
    // Baseline rows are always ALI with 1 logical record and 7 points. Enhancement rows have 3
    // logical records, and CO_PROJETO_D is empty for INCLUSÃO and P1 otherwise. This is how
    // finalizarMelhoriaIncorporaNaBase can tell the merged row 12 by its REG_LOGICOS of 3.
    if (tabela == "FUN_TD_D")
        executar(
            "insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, "
            "ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, 'SIS', ?, 'ALI', ?, 1, 10, 'Simples', 7)",
            {id, projeto, descricao});
    else
        executar("insert into FUN_TD_M (ID_FTD, CO_APLICATIVO, CO_PROJETO, CO_PROJETO_D, FUNCAO, DESCRICAO, "
                 "REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) "
                 "values (?, 'SIS', ?, ?, 'ALI', ?, 3, 10, 'Simples', 7, ?)",
                 {id, projeto, melhoria == "INCLUSÃO" ? QString() : QString("P1"), descricao, melhoria});
}

void TestProjetoFinalizar::finalizarDesenvolvimentoRemoveConversoes()
{
    // Two EEC transactions (3 + 4 = 7 points) and one EE (6). PONTOS_D is set to match, so the
    // summary shows EEC 7,00 and EE 6,00, and only the EEC side must drop to zero.
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO");
    funcaoTransacao(1, "P1", "EEC", 3);
    funcaoTransacao(2, "P1", "EEC", 4);
    funcaoTransacao(3, "P1", "EE", 6);
    executar("update PONTOS_D set PONTOS_EEC = 7, PONTOS_EE = 6 where CO_APLICATIVO = 'SIS'");
    m_janela = abrir("P1", "DESENVOLVIMENTO", TfProjetoFinalizar::Modo::Finalizar);
    QVERIFY(m_janela);
    QCOMPARE(m_janela->windowTitle(), QString("ZOR"));
    confirmar();
    // The summary came first: the points, and the conversions that go.
    QCOMPARE(m_perguntas.size(), 1);
    // ALI and AIE show 0,00 because no data functions were seeded; the numbers use a comma as
    // decimal separator.
    QVERIFY2(m_perguntas.first().startsWith("Projeto SIS / P1 (DESENVOLVIMENTO)\nALI: 0,00   AIE: 0,00   EE: 6,00"),
             qPrintable(m_perguntas.first()));
    QVERIFY2(m_perguntas.first().contains("EEC: 7,00") &&
                 m_perguntas.first().contains("As 2 funções de conversão (EEC) serão excluídas.") &&
                 m_perguntas.first().endsWith("\n\nFinalizar o projeto?"),
             qPrintable(m_perguntas.first()));
    QCOMPARE(log(),
             QString("Atualizando Pontos de Conversão...\nFinalizando projeto...\nProjeto finalizado!"));
    // Only the EEC rows go; the single EE row must remain.
    QCOMPARE(valor("select count(*) from FUN_TT_D where FUNCAO = 'EEC'").toInt(), 0);
    QCOMPARE(valor("select count(*) from FUN_TT_D where FUNCAO = 'EE'").toInt(), 1);
    QCOMPARE(valor("select PONTOS_EEC from PONTOS_D where CO_PROJETO = 'P1'").toDouble(), 0.0);
    QCOMPARE(valor("select PONTOS_EE from PONTOS_D where CO_PROJETO = 'P1'").toDouble(), 6.0);
    QCOMPARE(valor("select SITUACAO from PROJETO where CO_PROJETO = 'P1'").toString(), QString("F"));
    QCOMPARE(valor("select DT_FINALIZACAO from PROJETO where CO_PROJETO = 'P1'").toDate(),
             QDate::currentDate());
    QCOMPARE(m_inst->contexto().SituacaoCorrente, QString("F"));
    // A successful run disables Confirma, so the same opening cannot act twice.
    QVERIFY(!confirmaHabilitado());
    // These keys are written only after a successful run; sairAntesDeConfirmarNaoMuda checks that
    // Projeto stays empty when nothing was confirmed.
    QCOMPARE(m_inst->lerChave("CurrentProject", "Aplicativo"), QString("SIS"));
    QCOMPARE(m_inst->lerChave("CurrentProject", "Projeto"), QString("P1"));
    QCOMPARE(m_inst->lerChave("CurrentProject", "Categoria"), QString("DESENVOLVIMENTO"));
}

void TestProjetoFinalizar::finalizarMelhoriaIncorporaNaBase()
{
    // The baseline P1 is already finalized with Clientes (12) and Fornecedores (15). M1 includes
    // 57, alters 12 and excludes 15, so the base goes from 2 to 2 + 1 − 1 = 2, the figure the
    // summary must show.
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO", "F");
    m_inst->projeto("SIS", "M1", "MELHORIA");
    funcaoDados("FUN_TD_D", 12, "P1", "Clientes");
    funcaoDados("FUN_TD_D", 15, "P1", "Fornecedores");
    funcaoDados("FUN_TD_M", 57, "M1", "Pedidos", "INCLUSÃO");
    funcaoDados("FUN_TD_M", 12, "M1", "Clientes e contatos", "ALTERAÇÃO");
    funcaoDados("FUN_TD_M", 15, "M1", "Fornecedores", "EXCLUSÃO");
    m_janela = abrir("M1", "MELHORIA", TfProjetoFinalizar::Modo::Finalizar);
    QVERIFY(m_janela);
    // Answered No: nothing changes.
    {
        // The No answer lives only in this block; the confirmar call after it queues its own Yes
        // for the same question.
        Dialogo::Respostas nao;
        nao.responderNao();
        QTest::mouseClick(m_janela->findChild<QPushButton *>("btnConfirma"), Qt::LeftButton);
        QCOMPARE(nao.perguntas().size(), 1);
        QVERIFY2(nao.perguntas().first().contains(
                     "Funções incluídas: 1   alteradas: 1   excluídas: 1   de conversão: 0\n") &&
                     nao.perguntas().first().contains("A base do aplicativo passa de 2 para 2 funções."),
                 qPrintable(nao.perguntas().first()));
        QCOMPARE(log(), QString());
        QCOMPARE(valor("select SITUACAO from PROJETO where CO_PROJETO = 'M1'").toString(), QString("A"));
        QVERIFY(confirmaHabilitado());
    }
    confirmar();
    QCOMPARE(log(), QString("Atualizando Projeto de Desenvolvimento...\nAtualizando Projeto de Melhoria...\n"
                            "Projeto finalizado!"));
    // After the merge, 57 belongs to P1, 12 carries the altered description and 3 records, and 15
    // is gone.
    QCOMPARE(valor("select CO_PROJETO from FUN_TD_D where ID_FTD = 57").toString(), QString("P1"));
    QCOMPARE(valor("select DESCRICAO from FUN_TD_D where ID_FTD = 12").toString(),
             QString("Clientes e contatos"));
    QCOMPARE(valor("select REG_LOGICOS from FUN_TD_D where ID_FTD = 12").toInt(), 3);
    QCOMPARE(valor("select count(*) from FUN_TD_D where ID_FTD = 15").toInt(), 0);
    QCOMPARE(valor("select SITUACAO from PROJETO where CO_PROJETO = 'M1'").toString(), QString("F"));
    QCOMPARE(m_inst->contexto().ProjetoDesenvolvimento, QString("P1"));
    QVERIFY(!confirmaHabilitado());
}

void TestProjetoFinalizar::falhaNaoAlteraNadaEMantemConfirma_data()
{
    // The mode travels as an int because the data table holds it that way; the test casts it back
    // to Modo.
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("tabelaRemovida");
    QTest::addColumn<QString>("logEsperado");
    // Each row drops one table so the operation fails partway; logEsperado is the last log line
    // reached before the failure.
    QTest::newRow("suspender sem a tabela de projetos")
        << int(TfProjetoFinalizar::Modo::Suspender) << "PROJETO"
        << "Suspendendo Projeto...";
    QTest::newRow("finalizar melhoria sem as funções de transação da base")
        << int(TfProjetoFinalizar::Modo::Finalizar) << "FUN_TT_D"
        << "Atualizando Projeto de Desenvolvimento...";
}

void TestProjetoFinalizar::falhaNaoAlteraNadaEMantemConfirma()
{
    QFETCH(int, modo);
    QFETCH(QString, tabelaRemovida);
    QFETCH(QString, logEsperado);
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO", "F");
    m_inst->projeto("SIS", "M1", "MELHORIA");
    funcaoDados("FUN_TD_M", 57, "M1", "Pedidos", "INCLUSÃO");
    // Dropped before the window opens, so opening still works and the failure comes only on
    // Confirma.
    executar("DROP TABLE " + tabelaRemovida);
    m_janela = abrir("M1", "MELHORIA", TfProjetoFinalizar::Modo(modo));
    QVERIFY(m_janela);
    Dialogo::Respostas respostas;
    confirmar(&respostas);
    // Besides the question, exactly one message (the error) was shown.
    QCOMPARE(mensagens(respostas).size(), 1);
    QCOMPARE(log(), logEsperado);
    // After a failure Confirma stays enabled and the context keeps A, so the user can try again.
    QVERIFY(confirmaHabilitado());
    QCOMPARE(m_inst->contexto().SituacaoCorrente, QString("A"));
    // The data functions merged before the failure went back with it.
    QCOMPARE(valor("select count(*) from FUN_TD_D").toInt(), 0);
}

void TestProjetoFinalizar::categoriaDesconhecidaNadaFaz()
{
    // A category that is neither DESENVOLVIMENTO nor MELHORIA. It writes no log and keeps
    // situation A, yet it still disables Confirma and records X1 in the settings.
    m_inst->projeto("SIS", "X1", "OUTRA");
    m_janela = abrir("X1", "OUTRA", TfProjetoFinalizar::Modo::Finalizar);
    QVERIFY(m_janela);
    confirmar();
    QCOMPARE(log(), QString());
    QCOMPARE(valor("select SITUACAO from PROJETO where CO_PROJETO = 'X1'").toString(), QString("A"));
    QVERIFY(!confirmaHabilitado());
    QCOMPARE(m_inst->lerChave("CurrentProject", "Projeto"), QString("X1"));
}

// The window finalizes through the same operation as zelmora-cli: an
// enhancement of an application that lost its development project is
// refused, and no baseline row is written without a project.
void TestProjetoFinalizar::melhoriaSemDesenvolvimentoRecusada()
{
    // No development project exists for SIS, so the enhancement has no baseline to merge into.
    m_inst->projeto("SIS", "M1", "MELHORIA");
    funcaoDados("FUN_TD_M", 57, "M1", "Pedidos", "INCLUSÃO");
    m_janela = abrir("M1", "MELHORIA", TfProjetoFinalizar::Modo::Finalizar);
    QVERIFY(m_janela);
    Dialogo::Respostas respostas;
    confirmar(&respostas);
    QCOMPARE(mensagens(respostas), QStringList{"Não existe projeto de desenvolvimento para o aplicativo!"});
    QCOMPARE(valor("select count(*) from FUN_TD_D").toInt(), 0);
    QCOMPARE(valor("select SITUACAO from PROJETO where CO_PROJETO = 'M1'").toString(), QString("A"));
    QCOMPARE(m_inst->contexto().SituacaoCorrente, QString("A"));
    QVERIFY(confirmaHabilitado());
}

// The situation is read again when Confirma runs: another station finalized
// the project after the window opened.
void TestProjetoFinalizar::situacaoMudadaPorOutraEstacao()
{
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_janela = abrir("P1", "DESENVOLVIMENTO", TfProjetoFinalizar::Modo::Suspender);
    QVERIFY(m_janela);
    // Written directly to the database after opening, so only a fresh read at Confirma can notice
    // it.
    executar("update PROJETO set SITUACAO = 'F' where CO_PROJETO = 'P1'");
    Dialogo::Respostas respostas;
    confirmar(&respostas);
    QCOMPARE(mensagens(respostas), QStringList{"O projeto já foi finalizado!"});
    QCOMPARE(valor("select SITUACAO from PROJETO where CO_PROJETO = 'P1'").toString(), QString("F"));
    // The refusal leaves the context's situation as the window found it.
    QCOMPARE(m_inst->contexto().SituacaoCorrente, QString("A"));
}

void TestProjetoFinalizar::sairAntesDeConfirmarNaoMuda()
{
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_janela = abrir("P1", "DESENVOLVIMENTO", TfProjetoFinalizar::Modo::Suspender);
    QVERIFY(m_janela);
    auto *sair = m_janela->findChild<QPushButton *>("btnSai");
    // The & marks R as the button's keyboard mnemonic.
    QCOMPARE(sair->text(), QString("Sai&r"));
    QTest::mouseClick(sair, Qt::LeftButton);
    QVERIFY(!m_janela->isVisible());
    QCOMPARE(valor("select SITUACAO from PROJETO where CO_PROJETO = 'P1'").toString(), QString("A"));
    // Leaving without confirming writes no CurrentProject key, so lerChave finds nothing.
    QCOMPARE(m_inst->lerChave("CurrentProject", "Projeto"), QString());
}

void TestProjetoFinalizar::logLimpoAoReativarJanela()
{
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_janela = abrir("P1", "DESENVOLVIMENTO", TfProjetoFinalizar::Modo::Suspender);
    QVERIFY(m_janela);
    // The window must be active first, so that the later reactivation is a real change of focus.
    m_janela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_janela.get()));
    confirmar();
    QVERIFY(!log().isEmpty());
    // Another top-level widget takes activation; the log must survive losing focus and be cleared
    // only when the window is activated again.
    QWidget outra;
    outra.show();
    outra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&outra));
    QVERIFY(!log().isEmpty());
    m_janela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_janela.get()));
    QCOMPARE(log(), QString());
    // Confirma stays disabled until the window is opened again.
    QVERIFY(!confirmaHabilitado());
}

// QTEST_MAIN creates the application object and runs the slots. The moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestProjetoFinalizar)
#include "tst_projetofinalizar.moc"
