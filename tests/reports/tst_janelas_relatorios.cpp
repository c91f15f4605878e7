/*
 * Checks three things about the main window. Its count and report commands open the right MDI
 * windows for the session project. A count window agrees caption by caption with the command line.
 * And each count or cost window's keys work without clashing with the main window's. Each test
 * gets a fresh installation and recorded message responses from init; most seed an application and
 * project, remember it as the session, build TfMain and trigger a command by object name.
 * classesAbertas lists the open subwindows' classes, to check what a command opened and that
 * repeating it opens nothing more.
 */
#include "InstalacaoTeste.h"
#include "cli/Cli.h"
#include "core/Banco.h"
#include "core/GuiasMetricas.h"
#include "counting/TfContagemBase.h"
#include "data/TfDMZor.h"
#include "reports/TfQRPreview.h"
#include "shell/TfMain.h"
#include "widgets/Dialogo.h"

#include <QAction>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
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
    void contagemIgualALinhaDeComando_data();
    void contagemIgualALinhaDeComando();
    void atalhosDasJanelas_data();
    void atalhosDasJanelas();

private:
    int cli(const QStringList &args, QString *saida = nullptr);
    // Class names come from the meta-object, so they match the class strings given in the data
    // rows, such as TfContagemDetalhadaD or TfQRPreview.
    QStringList classesAbertas() const
    {
        QStringList r;
        for (QMdiSubWindow *s : m_main->areaJanelas()->subWindowList())
            r << QString::fromLatin1(s->widget()->metaObject()->className());
        return r;
    }
    // Owned per test: cleanup deletes the preview, then resets the main window, the responses and
    // the installation.
    std::unique_ptr<InstalacaoTeste> m_inst;
    std::unique_ptr<Dialogo::Respostas> m_respostas;
    std::unique_ptr<TfMain> m_main;
};

void TestJanelasRelatorios::init()
{
    m_inst = std::make_unique<InstalacaoTeste>();
    // A missing database engine skips the test; any other setup error fails it.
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
    // The preview is a single instance apart from the main window; deleting it keeps one test's
    // report out of the next.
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
    // An empty title marks a count window; a non-empty one marks a report that opens straight in
    // the preview.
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
    // Reports open in the preview, so the MDI area lists TfQRPreview as the only class.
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
        // For reports, the preview must show the session project P1, and the main window must
        // still take updates afterwards.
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
    // The detailed command opens a window whose session holds the remembered project.
    auto *janela = qobject_cast<TfContagemBase *>(m_main->areaJanelas()->subWindowList().first()->widget());
    QVERIFY(janela);
    QCOMPARE(janela->sessao().ProjetoCorrente, QStringLiteral("P1"));
}

int TestJanelasRelatorios::cli(const QStringList &args, QString *saida)
{
    QString texto, erros;
    QTextStream s(&texto), e(&erros);
    // Runs against the installation folder with --home; the status is always returned, and the
    // output only when saida is given.
    const int status = Cli(s, e).executar(QStringList{"--home", m_inst->pasta()} + args);
    s.flush();
    e.flush();
    if (status != 0)
        qWarning() << args << erros;
    if (saida)
        *saida = texto;
    return status;
}

void TestJanelasRelatorios::contagemIgualALinhaDeComando_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("opcao");
    // The option appended to count: empty for the detailed counts, --estimated or --indicative
    // otherwise.
    QTest::newRow("detalhada D") << "DESENVOLVIMENTO" << "mnuContagemDetalhada" << "";
    QTest::newRow("estimada") << "DESENVOLVIMENTO" << "mnuContagemEstimada" << "--estimated";
    QTest::newRow("indicativa") << "DESENVOLVIMENTO" << "mnuContagemIndicativa" << "--indicative";
    QTest::newRow("detalhada M") << "MELHORIA" << "mnuContagemDetalhada" << "";
}

// The count window and `zelmora-cli count` show the same figures, each in the
// same form, caption by caption (above a thousand points, with a factor, with
// characteristics rated).
void TestJanelasRelatorios::contagemIgualALinhaDeComando()
{
    QFETCH(QString, categoria);
    QFETCH(QString, comando);
    QFETCH(QString, opcao);
    m_inst->aplicativo("SIS");
    const auto importar = [&](const QString &projeto, bool marcas) {
        // marcas adds the MELHORIA column, used only for the enhancement project.
        QString linhas = marcas ? "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2;MELHORIA\n" : "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\n";
        // 120 rounds of one ALI, one EE and one SE each give 360 functions, enough for totals
        // above a thousand points.
        for (int i = 0; i < 120; ++i) {
            // In the enhancement: a third new, a third changed, a third deleted.
            const QString nome = marcas && i % 3 == 0 ? QStringLiteral("Nova %1").arg(i) : QString::number(i);
            const QString marca = !marcas ? "" : i % 3 == 0 ? ";INCLUSÃO" : i % 3 == 1 ? ";ALTERAÇÃO" : ";EXCLUSÃO";
            // The count columns vary with i: with marcas, i = 4 gives "ALI;Arquivo
            // 4;1;5;ALTERAÇÃO".
            linhas += QStringLiteral("ALI;Arquivo %1;%2;%3%4\n").arg(nome).arg(i % 4 + 1).arg(i % 60 + 1).arg(marca);
            linhas += QStringLiteral("EE;Entrada %1;%2;%3%4\n").arg(nome).arg(i % 3).arg(i % 20 + 1).arg(marca);
            linhas += QStringLiteral("SE;Saída %1;%2;%3%4\n").arg(nome).arg(i % 5).arg(i % 25 + 1).arg(marca);
        }
        const QString arquivo = m_inst->pasta() + "/" + projeto + ".csv";
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(linhas.toUtf8());
        f.close();
        QCOMPARE(cli({"functions", "import", "SIS", projeto, arquivo}), 0);
        // Sets fourteen ratings through gsc set, so the adjusted figures differ from the raw ones.
        QCOMPARE(cli({"gsc", "set", "SIS", projeto, "3,2,4,1,0,5,3,3,2,1,0,4,2,3"}), 0);
    };
    // An enhancement first gets a finalized baseline P0, imported without marks.
    if (categoria == "MELHORIA") {
        QCOMPARE(cli({"project", "add", "SIS", "P0", "Desenvolvimento", "DESENVOLVIMENTO"}), 0);
        importar("P0", false);
        QCOMPARE(cli({"project", "finalize", "SIS", "P0"}), 0);
    }
    QCOMPARE(cli({"project", "add", "SIS", "P1", "Projeto", categoria}), 0);
    importar("P1", categoria == "MELHORIA");
    QString texto;
    QStringList argumentos{"count", "SIS", "P1"};
    if (!opcao.isEmpty())
        argumentos << opcao;
    QCOMPARE(cli(argumentos, &texto), 0);
    QMap<QString, QString> daLinha;
    // Each output line is a caption padded with dots, followed by a value from column 32; the
    // caption ends at the first "..".
    for (const QString &linha : texto.split('\n', Qt::SkipEmptyParts)) {
        const qsizetype fim = linha.indexOf("..");
        QVERIFY2(fim > 0, qPrintable(linha));
        QString legenda = linha.left(fim);
        daLinha.insert(legenda, linha.mid(32).trimmed());
    }

    // The command line ran on a connection of the same name: the program's opens again.
    QVERIFY(m_inst->dm().db_ZorBeforeConnect());
    m_inst->lembrarProjeto("SIS", "P1", categoria);
    m_main = std::make_unique<TfMain>(m_inst->dm());
    m_main->show();
    m_main->comando(comando)->trigger();
    auto *janela = qobject_cast<TfContagemBase *>(m_main->areaJanelas()->subWindowList().first()->widget());
    QVERIFY(janela);
    // Calcular makes the window count the same data the command line just counted.
    janela->findChild<QAction *>("btnCalcular")->trigger();
    QMap<QString, QString> daJanela;
    // A group box with a grid holds captions in column 0 and values in column 1. A box without a
    // grid holds only lblTamanhoApl, which is keyed by the box's title.
    for (QGroupBox *g : janela->findChildren<QGroupBox *>()) {
        auto *grade = qobject_cast<QGridLayout *>(g->layout());
        if (!grade) { // one label: the application's size
            if (QLabel *l = g->findChild<QLabel *>("lblTamanhoApl"))
                daJanela.insert(g->title().trimmed(), l->text().trimmed());
            continue;
        }
        for (int i = 0; i < grade->rowCount(); ++i) {
            auto *legenda = qobject_cast<QLabel *>(grade->itemAtPosition(i, 0)->widget());
            auto *valor = qobject_cast<QLabel *>(grade->itemAtPosition(i, 1)->widget());
            QVERIFY(legenda && valor);
            daJanela.insert(legenda->text().trimmed(), valor->text().trimmed());
        }
    }
    // At least 22 captions come from the command line, and each must appear in the window with
    // identical text; extra window captions are ignored.
    QVERIFY2(daLinha.size() >= 22, qPrintable(texto));
    for (auto i = daLinha.constBegin(); i != daLinha.constEnd(); ++i)
        QVERIFY2(daJanela.value(i.key(), "<ausente>") == i.value(),
                 qPrintable(i.key() + ": janela " + daJanela.value(i.key(), "<ausente>") + ", linha de comando " +
                            i.value()));
    // At least one figure ends a line with a thousands dot, such as 1.234,56.
    QVERIFY2(texto.contains(QRegularExpression("\\d\\.\\d{3},\\d{2}\\n")), qPrintable(texto));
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
    // After incluir(2), two EE of 3 points give 6.
    QTest::newRow("detalhada D") << "DESENVOLVIMENTO" << "mnuContagemDetalhada" << "mnuPontos" << "lblEE" << "6"
                                 << "";
    // Two included functions of 7 + 3 give 20; Tela is then refused because the project has no
    // size.
    QTest::newRow("detalhada M") << "MELHORIA" << "mnuContagemDetalhada" << "mnuPontos" << "lblInc" << "20"
                                 << "Projeto sem tamanho definido!";
    QTest::newRow("estimada") << "DESENVOLVIMENTO" << "mnuContagemEstimada" << "mnuPontos" << "lblEE" << "8"
                              << "";
    // Two ALI at 35 make 70 in the indicative count.
    QTest::newRow("indicativa") << "DESENVOLVIMENTO" << "mnuContagemIndicativa" << "mnuPontos" << "lblALI"
                                << "70" << "";
    QTest::newRow("contrato") << "DESENVOLVIMENTO" << "mnuContagemContrato" << "mnuPontos" << "lblTipoEE"
                              << "3,90" << "";
    // The cost windows have no label to read: F9 is refused for lack of an environment, and the
    // wording differs between D and M.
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
    // Each project gets guide IFPUG, so the contract window can count.
    GuiasMetricas(banco).DefinirGuiaProjeto("SIS", "P1", "IFPUG");
    // A data and a transaction function.
    const bool melhoria = categoria == "MELHORIA";
    // Inserts one ALI of 7 points and one EE of 3 into FUN_TD_ and FUN_TT_ with suffix D or M. TD
    // rows fill REG_LOGICOS and TT rows ARQ_LOGICOS, and enhancement rows are marked INCLUSÃO.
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
    // Key clicks need an active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    m_main->comando(comando)->trigger();
    QMdiSubWindow *sub = m_main->areaJanelas()->activeSubWindow();
    QVERIFY(sub);
    // The QPointer becomes null if the frame is deleted, so closing can be checked whether the
    // frame is hidden or destroyed.
    const QPointer<QMdiSubWindow> moldura = sub;
    QWidget *janela = sub->widget();
    // Keyboard focus must already be inside the new window for its keys to reach it.
    QVERIFY(janela->isAncestorOf(QApplication::focusWidget()) || sub == QApplication::focusWidget());

    // No key of the window is also one of the main window's: pressed in the
    // window both would answer.
    QSet<QString> principais;
    // Collects each main menu title's mnemonic and the shortcuts of main-window actions the child
    // window does not own; actions without keys give empty strings, which are dropped.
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
    // Exactly one menu (Alt+O) and three shortcuts, in this order.
    QCOMPARE(daJanela, (QStringList{"Alt+O", "F9", "Ctrl+Shift+P", "Ctrl+R"}));
    for (const QString &tecla : std::as_const(daJanela))
        QVERIFY2(!principais.contains(tecla), qPrintable(tecla));
    // The keys show in the buttons' hints.
    QCOMPARE(janela->findChild<QAction *>("btnTela")->toolTip(), QStringLiteral("Mostrar na tela (Ctrl+R)"));

    // F9 calculates again.
    incluir(2);
    QWidget *foco = QApplication::focusWidget();
    // F9 goes to the focused widget, as a typed key would.
    QTest::keyClick(foco, Qt::Key_F9);
    if (rotulo.isEmpty()) {
        QCOMPARE(m_respostas->mensagensMostradas(), QStringList{valor});
    } else {
        QCOMPARE(m_respostas->mensagensMostradas(), QStringList());
        QCOMPARE(janela->findChild<QLabel *>(rotulo)->text().trimmed(), valor);
    }
    // Counting again opens no second window.
    QCOMPARE(m_main->areaJanelas()->subWindowList().size(), 1);
    // Ctrl+R shows the report on screen.
    const int mostradas = m_respostas->mensagensMostradas().size();
    QTest::keyClick(foco, Qt::Key_R, Qt::ControlModifier);
    if (recusaTela.isEmpty()) {
        QCOMPARE(m_respostas->mensagensMostradas().size(), mostradas);
        QVERIFY(TfQRPreview::instancia());
        QVERIFY(TfQRPreview::instancia()->isVisible());
        // Deleting the preview and reactivating the main window returns focus to the count window
        // for the Alt+O step.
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
    // None of the main window's menus may be open.
    for (QAction *a : m_main->menuBar()->actions())
        QVERIFY(!a->menu()->isVisible());
    // Its items by their underlined letters: Sai&r closes the window.
    QTest::keyClick(lista, Qt::Key_R);
    QTRY_VERIFY(!moldura || !moldura->isVisible());
}

QTEST_MAIN(TestJanelasRelatorios)
#include "tst_janelas_relatorios.moc"
