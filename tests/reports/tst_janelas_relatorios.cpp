#include "InstalacaoTeste.h"
#include "core/Banco.h"
#include "core/GuiasMetricas.h"
#include "counting/TfContagemBase.h"
#include "data/TfDMZor.h"
#include "reports/TfQRPreview.h"
#include "shell/TfMain.h"
#include "widgets/Dialogo.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QTest>

// The main window's count and report commands open the catalogue's windows.
class TestJanelasRelatorios : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void comandos_data();
    void comandos();
    void contagemGuardaOProjetoDaSessao();
    void atalhosDasJanelas_data();
    void atalhosDasJanelas();

private:
    QStringList classesAbertas() const
    {
        QStringList r;
        for (QMdiSubWindow *s : m_main->areaJanelas()->subWindowList())
            r << QString::fromLatin1(s->widget()->metaObject()->className());
        return r;
    }
    std::unique_ptr<InstalacaoTeste> m_inst;
    std::unique_ptr<Dialogo::Respostas> m_respostas;
    std::unique_ptr<TfMain> m_main;
};

void TestJanelasRelatorios::init()
{
    m_inst = std::make_unique<InstalacaoTeste>();
    if (!m_inst->preparar()) {
        if (m_inst->motorIndisponivel())
            QSKIP(qPrintable(m_inst->erro()));
        QFAIL(qPrintable(m_inst->erro()));
    }
    m_inst->gravarChave("CurrentVersion", "AppVersion", QStringLiteral(ZELMORA_VERSION));
    m_respostas = std::make_unique<Dialogo::Respostas>();
}

void TestJanelasRelatorios::cleanup()
{
    delete TfQRPreview::instancia();
    m_main.reset();
    m_respostas.reset();
    m_inst.reset();
}

void TestJanelasRelatorios::comandos_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("titulo"); // of the report in the preview
    QTest::newRow("detalhada D") << "DESENVOLVIMENTO"
                                 << "mnuContagemDetalhada"
                                 << "TfContagemDetalhadaD"
                                 << "";
    QTest::newRow("detalhada M") << "MELHORIA"
                                 << "mnuContagemDetalhada"
                                 << "TfContagemDetalhadaM"
                                 << "";
    QTest::newRow("estimada") << "DESENVOLVIMENTO"
                              << "mnuContagemEstimada"
                              << "TfContagemEstimada"
                              << "";
    QTest::newRow("indicativa") << "DESENVOLVIMENTO"
                                << "mnuContagemIndicativa"
                                << "TfContagemIndicativa"
                                << "";
    QTest::newRow("funções dados M") << "MELHORIA"
                                     << "mnuRelFuncoesTipoDados"
                                     << "TfQRPreview"
                                     << "Análise de Pontos de Função - Lista de Funções Tipo Dados";
    QTest::newRow("funções transação D") << "DESENVOLVIMENTO"
                                         << "mnuRelFuncoesTipoTransacao"
                                         << "TfQRPreview"
                                         << "Análise de Pontos de Função - Lista de Funções Tipo Transação";
    QTest::newRow("processos") << "DESENVOLVIMENTO"
                               << "mnuRelProcessos"
                               << "TfQRPreview"
                               << "Análise de Pontos de Função - Processos";
}

void TestJanelasRelatorios::comandos()
{
    QFETCH(QString, categoria);
    QFETCH(QString, comando);
    QFETCH(QString, classe);
    QFETCH(QString, titulo);
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", categoria);
    m_inst->lembrarProjeto("SIS", "P1", categoria);
    m_main = std::make_unique<TfMain>(m_inst->dm());
    m_main->show();
    m_main->comando(comando)->trigger();
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList());
    QCOMPARE(classesAbertas(), QStringList{classe});
    if (!titulo.isEmpty()) {
        QVERIFY(TfQRPreview::instancia());
        QCOMPARE(TfQRPreview::instancia()->documento()->titulo, titulo);
        QCOMPARE(TfQRPreview::instancia()->documento()->paginas.first().elemento("lblProjeto")->texto, "P1");
        QVERIFY(m_main->updatesEnabled());
        // The same command again rebuilds the report in the same preview.
        m_main->comando(comando)->trigger();
        QCOMPARE(classesAbertas(), QStringList{classe});
    } else {
        // One instance: the command again brings the same window forward.
        m_main->comando(comando)->trigger();
        QCOMPARE(classesAbertas(), QStringList{classe});
    }
}

void TestJanelasRelatorios::contagemGuardaOProjetoDaSessao()
{
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_inst->lembrarProjeto("SIS", "P1", "DESENVOLVIMENTO");
    m_main = std::make_unique<TfMain>(m_inst->dm());
    m_main->show();
    m_main->comando("mnuContagemDetalhada")->trigger();
    auto *janela = qobject_cast<TfContagemBase *>(m_main->areaJanelas()->subWindowList().first()->widget());
    QVERIFY(janela);
    QCOMPARE(janela->sessao().ProjetoCorrente, QStringLiteral("P1"));
}

void TestJanelasRelatorios::atalhosDasJanelas_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("menu");
    // What Calcular shows after a function was added: a label's new text, or
    // without a label (the cost window without an environment) its refusal.
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("valor");
    // The refusal of Visualizar; empty: the report shows on screen.
    QTest::addColumn<QString>("recusaTela");
    QTest::newRow("detalhada D") << "DESENVOLVIMENTO" << "mnuContagemDetalhada" << "mnuPontos" << "lblEE" << "6"
                                 << "";
    QTest::newRow("detalhada M") << "MELHORIA" << "mnuContagemDetalhada" << "mnuPontos" << "lblInc" << "20"
                                 << "Projeto sem tamanho definido!";
    QTest::newRow("estimada") << "DESENVOLVIMENTO" << "mnuContagemEstimada" << "mnuPontos" << "lblEE" << "8"
                              << "";
    QTest::newRow("indicativa") << "DESENVOLVIMENTO" << "mnuContagemIndicativa" << "mnuPontos" << "lblALI"
                                << "70" << "";
    QTest::newRow("contrato") << "DESENVOLVIMENTO" << "mnuContagemContrato" << "mnuPontos" << "lblTipoEE"
                              << "3,90" << "";
    QTest::newRow("custo D") << "DESENVOLVIMENTO" << "mnuCustoProjetoEstimar" << "mnuCusto" << ""
                             << "Selecione o ambiente utilizado para o projeto."
                             << "Não há custo simulado!";
    QTest::newRow("custo M") << "MELHORIA" << "mnuCustoProjetoEstimar" << "mnuCusto" << ""
                             << "Selecione o ambiente utilizado para o projeto!"
                             << "Projeto sem tamanho definido!";
}

void TestJanelasRelatorios::atalhosDasJanelas()
{
    QFETCH(QString, categoria);
    QFETCH(QString, comando);
    QFETCH(QString, menu);
    QFETCH(QString, rotulo);
    QFETCH(QString, valor);
    QFETCH(QString, recusaTela);
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", categoria);
    m_inst->lembrarProjeto("SIS", "P1", categoria);
    Banco &banco = m_inst->dm().banco();
    GuiasMetricas(banco).DefinirGuiaProjeto("SIS", "P1", "IFPUG");
    // A data and a transaction function.
    const bool melhoria = categoria == "MELHORIA";
    const auto incluir = [&](int id) {
        for (const QString &t : {QStringLiteral("TD"), QStringLiteral("TT")})
            banco.executar(QStringLiteral("insert into FUN_%1_%2 (ID_F%1, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, "
                                          "%3, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO%4) values (?, 'SIS', "
                                          "'P1', ?, ?, 1, 5, 'Simples', ?%5)")
                               .arg(t, melhoria ? "M" : "D", t == "TD" ? "REG_LOGICOS" : "ARQ_LOGICOS",
                                    melhoria ? ", MELHORIA" : "", melhoria ? ", 'INCLUSÃO'" : ""),
                           {id, t == "TD" ? "ALI" : "EE", QStringLiteral("Função %1").arg(id), t == "TD" ? 7 : 3});
    };
    incluir(1);
    m_main = std::make_unique<TfMain>(m_inst->dm());
    m_main->show();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    m_main->comando(comando)->trigger();
    QMdiSubWindow *sub = m_main->areaJanelas()->activeSubWindow();
    QVERIFY(sub);
    const QPointer<QMdiSubWindow> moldura = sub;
    QWidget *janela = sub->widget();
    QVERIFY(janela->isAncestorOf(QApplication::focusWidget()) || sub == QApplication::focusWidget());

    // No key of the window is also one of the main window's: pressed in the
    // window both would answer.
    QSet<QString> principais;
    for (QAction *a : m_main->menuBar()->actions())
        principais << QKeySequence::mnemonic(a->text()).toString();
    const QList<QAction *> acoesJanela = janela->findChildren<QAction *>();
    for (QAction *a : m_main->findChildren<QAction *>())
        if (!acoesJanela.contains(a))
            principais << a->shortcut().toString();
    principais.remove(QString());
    QStringList daJanela;
    for (QAction *a : janela->findChild<QMenuBar *>()->actions())
        daJanela << QKeySequence::mnemonic(a->text()).toString();
    for (QAction *a : janela->actions())
        daJanela << a->shortcut().toString();
    QCOMPARE(daJanela, (QStringList{"Alt+O", "F9", "Ctrl+Shift+P", "Ctrl+R"}));
    for (const QString &tecla : std::as_const(daJanela))
        QVERIFY2(!principais.contains(tecla), qPrintable(tecla));
    // The keys show in the buttons' hints.
    QCOMPARE(janela->findChild<QAction *>("btnTela")->toolTip(), QStringLiteral("Mostrar na tela (Ctrl+R)"));

    // F9 calculates again.
    incluir(2);
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco, Qt::Key_F9);
    if (rotulo.isEmpty()) {
        QCOMPARE(m_respostas->mensagensMostradas(), QStringList{valor});
    } else {
        QCOMPARE(m_respostas->mensagensMostradas(), QStringList());
        QCOMPARE(janela->findChild<QLabel *>(rotulo)->text().trimmed(), valor);
    }
    QCOMPARE(m_main->areaJanelas()->subWindowList().size(), 1);
    // Ctrl+R shows the report on screen.
    const int mostradas = m_respostas->mensagensMostradas().size();
    QTest::keyClick(foco, Qt::Key_R, Qt::ControlModifier);
    if (recusaTela.isEmpty()) {
        QCOMPARE(m_respostas->mensagensMostradas().size(), mostradas);
        QVERIFY(TfQRPreview::instancia());
        QVERIFY(TfQRPreview::instancia()->isVisible());
        delete TfQRPreview::instancia();
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        foco->setFocus();
    } else {
        QCOMPARE(m_respostas->mensagensMostradas().mid(mostradas), QStringList{recusaTela});
    }
    // Alt+O opens the window's menu, not one of the main window's.
    QTest::keyClick(foco, Qt::Key_O, Qt::AltModifier);
    auto *lista = janela->findChild<QMenu *>(menu);
    QVERIFY(lista);
    QTRY_VERIFY(lista->isVisible());
    for (QAction *a : m_main->menuBar()->actions())
        QVERIFY(!a->menu()->isVisible());
    // Its items by their underlined letters: Sai&r closes the window.
    QTest::keyClick(lista, Qt::Key_R);
    QTRY_VERIFY(!moldura || !moldura->isVisible());
}

QTEST_MAIN(TestJanelasRelatorios)
#include "tst_janelas_relatorios.moc"
