/*
 * Drives TfMain through its menu actions and toolbar buttons over an InstalacaoTeste, a temporary
 * installation with its own settings, database and registry store. Most tests first seed data
 * through m_inst: settings keys, projects, users, the remembered project or tables. Only then do
 * they open the window with abrirPrincipal, since the title, colours and enabled states are
 * checked right after it opens. Dialogs are answered by Dialogo::Respostas: answers are queued
 * with responderJanela or responderSim before the triggering click, and the shown messages are
 * read afterwards with mensagensMostradas. Session state is read back from m_inst->contexto() and
 * stored settings through lerChave. cleanup destroys the window first, then the answerer, then the
 * installation.
 */
#include "InstalacaoTeste.h"
#include "RespostasVerificadas.h"

#include "core/OperacoesProjeto.h"
#include "core/Utilitarios.h"
#include "data/TfDMZor.h"
#include "platform/RegistroSistema.h"
#include "settings/Configuracao.h"
#include "shell/CatalogoCompleto.h"
#include "shell/TfMain.h"
#include "tools/IniciarFerramenta.h"
#include "tools/ListaFerramentas.h"
#include "widgets/BarraJanelas.h"
#include "widgets/Dialogo.h"
#include "widgets/TfFormPadrao.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

// A window of the catalogue that keeps the project it was opened for and may
// refuse to close (as a register with pending changes kept by the user).
class JanelaDoProjeto : public TfFormPadrao
{
public:
    // The project is copied when the window is created, so it keeps naming the project it was
    // opened for even after the session moves on, as janelasVinculadasFecham checks.
    JanelaDoProjeto(TfDMZor &dm, const Contexto &sessao) : TfFormPadrao(dm), projeto(sessao.ProjetoCorrente) {}
    QString projeto;
    // Starts false. Only janelasVinculadasFecham sets it, to make one window refuse to close.
    bool recusarFechar = false;

protected:
    void closeEvent(QCloseEvent *evento) override
    {
        // Ignoring the event keeps the window open. Otherwise the base class's close handling
        // runs.
        if (recusarFechar) {
            evento->ignore();
            return;
        }
        TfFormPadrao::closeEvent(evento);
    }
};

// The main window driven through its real menu items and toolbar buttons,
// over a temporary installation with its own settings file, database and
// registry store.
class TestMain : public QObject
{
    Q_OBJECT
private slots:
    // Builds a fresh installation and answerer before each test function and data row.
    void init();
    // Checks the queued answers and tears down in a fixed order after each test.
    void cleanup();

    void tituloComProjetoLembrado_data();
    void tituloComProjetoLembrado();
    void corDaJanela_data();
    void corDaJanela();
    void menus_data();
    void menus();
    void barraPrincipal();
    void habilitacaoSemSeguranca();
    void niveisDeAcesso_data();
    void niveisDeAcesso();
    void projetoExigidoAbreSelecao_data();
    void projetoExigidoAbreSelecao();
    void requisitoUmPorComando();
    void categoriaDoProjeto_data();
    void categoriaDoProjeto();
    void janelasDoPlanejamento_data();
    void janelasDoPlanejamento();
    void selecionarProjeto();
    void selecionarComEscNaoMuda();
    void selecionarListaVaziaLimpaProjeto();
    void selecionarSemPapelLimpaProjeto();
    void projetoSalvoNoCadastroTornaSeCorrente();
    void recusasDoCiclo_data();
    void recusasDoCiclo();
    void suspenderReativarFinalizar();
    void focoVoltaAposFinalizar_data();
    void focoVoltaAposFinalizar();
    void ferramentasDoRegistro();
    void ferramentaSemCaminhoLegivel();
    void ferramentaQueNaoEArquivo();
    void verificarEstrutura();
    void verificarEstruturaComFalha();
    void versaoNovaVerificaEstruturaUmaVez();
    void alternanciasDeVisualizacao_data();
    void alternanciasDeVisualizacao();
    void barraDeMensagensComJanelasMaximizadas();
    void preferenciasAplicar();
    void preferenciasCancelar();
    void janelaAbreUmaVez();
    void janelasVinculadasFecham();
    void restauracaoFechaAsJanelas();
    void posicaoGuardadaEEsquecida();
    void fecharRemoveEstacao();
    void sobre();
    void enderecosVazios_data();
    void enderecosVazios();
    void figurasDeLayout();

private:
    TfMain &abrirPrincipal();
    // Looks an action up by object name through the window's own comando lookup, so tests name
    // commands exactly as the window registers them.
    QAction *acao(const char *nome) { return m_main->comando(QString::fromLatin1(nome)); }
    // Answers the next project search: `acao` runs on the real window.
    void responderPesquisa(const std::function<void(QWidget &)> &acao);
    // Clicks the row of the grid whose project code is `projeto`, then "Sair".
    static void escolherProjeto(QWidget &pesquisa, const QString &projeto);
    // Clicks a check box on its indicator.
    static void marcar(QCheckBox *caixa)
    {
        // x = 8 and half the height target the indicator at the left edge, not the label text.
        QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(8, caixa->height() / 2));
    }
    // Reads a project's SITUACAO straight from the database, bypassing the session.
    QString situacao(const QString &a, const QString &p);

    // The three owners are reset explicitly in cleanup, so their declaration order does not decide
    // destruction.
    std::unique_ptr<InstalacaoTeste> m_inst;
    std::unique_ptr<TfMain> m_main;
    std::unique_ptr<Dialogo::Respostas> m_respostas;
};

void TestMain::init()
{
    m_inst = std::make_unique<InstalacaoTeste>();
    // When preparation fails because the database engine is unavailable, the test is skipped. Any
    // other preparation failure fails the test.
    if (!m_inst->preparar()) {
        if (m_inst->motorIndisponivel())
            QSKIP(qPrintable(m_inst->erro()));
        QFAIL(qPrintable(m_inst->erro()));
    }
    // The running version has already checked this database.
    m_inst->gravarChave("CurrentVersion", "AppVersion", QStringLiteral(ZELMORA_VERSION));
    // Each test gets an empty answerer, so no answers or messages carry over between tests.
    m_respostas = std::make_unique<Dialogo::Respostas>();
}

void TestMain::cleanup()
{
    // The check on unused answers runs only when the test has not already failed, so a failure is
    // not reported twice.
    if (m_respostas && !QTest::currentTestFailed())
        ZOR_VERIFICAR_RESPONDIDAS(*m_respostas);
    // The window goes first, while the database and answerer it may still touch on closing are
    // alive.
    m_main.reset();
    m_respostas.reset();
    m_inst.reset();
}

TfMain &TestMain::abrirPrincipal()
{
    // Replaces any earlier window. versaoNovaVerificaEstruturaUmaVez resets the old one itself
    // before opening a second.
    m_main = std::make_unique<TfMain>(m_inst->dm());
    m_main->show();
    return *m_main;
}

void TestMain::responderPesquisa(const std::function<void(QWidget &)> &acao)
{
    // The callback receives the next window the code under test asks the answerer to show.
    m_respostas->responderJanela(acao);
}

void TestMain::escolherProjeto(QWidget &pesquisa, const QString &projeto)
{
    // QVERIFY inside this static void helper only returns from the helper. The calling test then
    // goes on and fails on its own checks.
    auto *grade = pesquisa.findChild<QTableView *>("DBGrid");
    QVERIFY(grade);
    const QAbstractItemModel *modelo = grade->model();
    // Picks the column whose header contains "Projeto" but not "Título", keeping the last match.
    // If none matches, column 0 is used at the click.
    int coluna = -1;
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->headerData(c, Qt::Horizontal).toString().contains("Projeto") &&
            !modelo->headerData(c, Qt::Horizontal).toString().contains("Título"))
            coluna = c;
    int linha = -1;
    // Every cell of each row is compared with the code, and the outer loop stops at the first
    // matching row.
    for (int l = 0; l < modelo->rowCount() && linha < 0; ++l)
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->index(l, c).data().toString() == projeto)
                linha = l;
    QVERIFY2(linha >= 0, qPrintable("projeto não listado: " + projeto));
    const QModelIndex indice = modelo->index(linha, coluna < 0 ? 0 : coluna);
    // Clicking the cell centre makes that row current before the exit button returns it as the
    // choice.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(indice).center());
    auto *sair = pesquisa.findChild<QToolButton *>("btnExit");
    QVERIFY(sair);
    QTest::mouseClick(sair, Qt::LeftButton);
}

QString TestMain::situacao(const QString &a, const QString &p)
{
    // A project with no row gives a null value, which converts to an empty string.
    return m_inst->dm()
        .banco()
        .valor("select SITUACAO from PROJETO where CO_APLICATIVO = ? and CO_PROJETO = ?", {a, p})
        .toString();
}

void TestMain::tituloComProjetoLembrado_data()
{
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("projeto lembrado existe")
        << true << "Análise de Pontos de Função - [SIS/P1/DESENVOLVIMENTO]";
    QTest::newRow("projeto lembrado foi excluído") << false << "Análise de Pontos de Função - [//]";
}

void TestMain::tituloComProjetoLembrado()
{
    QFETCH(bool, existe);
    QFETCH(QString, titulo);
    if (existe) {
        m_inst->aplicativo("SIS");
        // The fourth argument is the project situation. Here "S" is expected back as
        // SituacaoCorrente.
        m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO", "S");
    }
    // The project is remembered in both rows, so only the database row decides whether it becomes
    // current.
    m_inst->lembrarProjeto("SIS", "P1", "DESENVOLVIMENTO");
    abrirPrincipal();
    QCOMPARE(m_main->windowTitle(), titulo);
    // The remembered keys alone do not make a project current: without its database row, the
    // situation stays empty.
    QCOMPARE(m_inst->contexto().SituacaoCorrente, QString(existe ? "S" : ""));
}

void TestMain::corDaJanela_data()
{
    QTest::addColumn<QString>("mainColor");
    QTest::addColumn<QColor>("cor");
    // As in the settings tests, only the exact "UnDefault" gives navy, and both spellings of
    // "Default" give black.
    QTest::newRow("UnDefault: azul-marinho") << "UnDefault" << QColor(0, 0, 128);
    QTest::newRow("Default: preto") << "Default" << QColor(0, 0, 0);
    QTest::newRow("default em minúsculas: preto") << "default" << QColor(0, 0, 0);
}

void TestMain::corDaJanela()
{
    QFETCH(QString, mainColor);
    QFETCH(QColor, cor);
    m_inst->gravarChave("Preferences", "MainColor", mainColor);
    abrirPrincipal();
    // The colour is read from the MDI area's background brush.
    QCOMPARE(m_main->areaJanelas()->background().color(), cor);
}

void TestMain::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QStringList>("itens");
    // "-" stands for a separator, and an item with a shortcut is written as text, a tab, then the
    // shortcut. menus builds the actual list the same way.
    QTest::newRow("Arquivos") << "mnuArquivos"
                              << "&Arquivos"
                              << QStringList{"Registrar Aplicativo",
                                             "Registrar Projeto",
                                             "Registrar Fase",
                                             "-",
                                             "Registrar Ambiente",
                                             "Registrar Recurso",
                                             "Registrar Equipe",
                                             "Registrar Usuário",
                                             "Registrar Grupo",
                                             "-",
                                             "Sai&r"};
    QTest::newRow("Análise") << "mnuAnalise"
                             << "A&nálise"
                             << QStringList{"Funções Tipo Dados",
                                            "Funções Tipo Transação",
                                            "Itens de Influência",
                                            "Estruturar Processos",
                                            "-",
                                            "Contagem Indicativa\tCtrl+I",
                                            "Contagem Estimada\tCtrl+E",
                                            "Contagem Detalhada\tCtrl+D",
                                            "Contagem para Contrato",
                                            "Itens Não Mensuráveis",
                                            "-",
                                            "Estimar Custo de Projetos\tCtrl+P",
                                            "Detalhar Fases",
                                            "Detalhar Custos"};
    QTest::newRow("Projetos") << "mnuProjetos"
                              << "&Projetos"
                              << QStringList{"Selecionar", "Suspender", "Reativar", "Finalizar"};
    QTest::newRow("Relatórios") << "mnuRelatorios"
                                << "&Relatórios"
                                << QStringList{"Funções Tipo Dados", "Funções Tipo Transação", "Processos",
                                               "Contagem para Contrato"};
    QTest::newRow("Tabelas") << "mnuTabelas"
                             << "&Tabelas"
                             << QStringList{"Guias de Métricas"};
    // The row names the case of an empty registry: with no tools, the menu ends in the separator
    // after "Configurar...".
    QTest::newRow("Ferramentas sem ferramentas no registro")
        << "mnuFerramentas"
        << "&Ferramentas"
        << QStringList{"Criar Nível de Segurança",
                       "Novo Acesso",
                       "-",
                       "Indexar Tabelas",
                       "Backup",
                       "Verificar Estrutura da Base de Dados",
                       "-",
                       "Configurações Regionais",
                       "Data e Hora",
                       "Propriedades de Vídeo",
                       "-",
                       "Preferências",
                       "-",
                       "Configurar...",
                       "-"};
    QTest::newRow("Visualizar")
        << "mnuVisualizar"
        << "&Visualizar"
        << QStringList{"Barra Principal",  "Barra Auxiliar",     "-", "Barras Realçadas",
                       "Botões em Relevo", "Barra de Mensagens", "-", "Usuários em Atividade"};
    QTest::newRow("Ajuda") << "mnuAjuda"
                           << "Aj&uda"
                           << QStringList{"Sobre",
                                          "Manual",
                                          "Licença",
                                          "-",
                                          "Fornari Home Page",
                                          "Verificar Versão",
                                          "-",
                                          "Imprime Manual (RTF)",
                                          "Histórico Versão"};
}

void TestMain::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, legenda);
    QFETCH(QStringList, itens);
    abrirPrincipal();
    QStringList ordem;
    // The top-level order is checked again in every row, independent of the menu under test.
    for (QAction *a : m_main->menuBar()->actions())
        ordem << a->menu()->objectName();
    QCOMPARE(ordem, QStringList({"mnuArquivos", "mnuAnalise", "mnuProjetos", "mnuRelatorios", "mnuTabelas",
                                 "mnuFerramentas", "mnuVisualizar", "mnuAjuda"}));
    auto *m = m_main->menuBar()->findChild<QMenu *>(menu);
    QVERIFY(m);
    QCOMPARE(m->title(), legenda);
    QStringList obtidos;
    for (QAction *a : m->actions()) {
        if (a->isSeparator())
            obtidos << "-";
        else if (a->shortcut().isEmpty())
            obtidos << a->text();
        else
            obtidos << a->text() + '\t' + a->shortcut().toString();
    }
    QCOMPARE(obtidos, itens);
    if (menu == "mnuFerramentas") {
        // The separator after "Configurar..." is drawn though no tool follows it.
        m->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QVERIFY(m->actionGeometry(m->actions().last()).height() > 0);
        m->hide();
    }
}

void TestMain::barraPrincipal()
{
    abrirPrincipal();
    QStringList botoes, dicas;
    // Separators appear only in botoes, so the two lists differ in length: 30 entries with
    // separators against 26 tooltips.
    for (QAction *a : m_main->barraPrincipal()->actions()) {
        if (a->isSeparator()) {
            botoes << "-";
            continue;
        }
        QWidget *b = m_main->barraPrincipal()->widgetForAction(a);
        botoes << b->objectName();
        dicas << b->toolTip();
    }
    QCOMPARE(botoes, QStringList({"btnAplicativo",
                                  "btnProjeto",
                                  "btnFase",
                                  "btnAmbiente",
                                  "btnRecurso",
                                  "btnEquipe",
                                  "btnUsuario",
                                  "btnGrupo",
                                  "-",
                                  "btnFuncoesTipoDados",
                                  "btnFuncoesTipoTransacao",
                                  "btnItensInfluenciaD",
                                  "btnEstruturarProcessos",
                                  "btnContagemIndicativa",
                                  "btnContagemEstimada",
                                  "btnContagemDetalhada",
                                  "btnCustoProjetoEstimar",
                                  "btnDetalharFases",
                                  "btnDetalharCustos",
                                  "-",
                                  "btnProjetoSelecionar",
                                  "btnProjetoSuspender",
                                  "btnProjetoReativar",
                                  "btnProjetoFinalizar",
                                  "-",
                                  "btnRelFuncoesTipoDados",
                                  "btnRelFuncoesTipoTransacao",
                                  "btnRelProcessos",
                                  "-",
                                  "btnSair"}));
    QCOMPARE(dicas, QStringList({"Registrar Aplicativo",
                                 "Registrar Projeto",
                                 "Registrar Fase",
                                 "Registrar Ambiente",
                                 "Registrar Recurso",
                                 "Registrar Equipe",
                                 "Registrar Usuário",
                                 "Registrar Grupo",
                                 "Registrar Funções Tipo Dados",
                                 "Registrar Funções Tipo Transação",
                                 "Registrar Itens Influência",
                                 "Estruturar Processos",
                                 "Contagem Indicativa",
                                 "Contagem Estimada",
                                 "Contagem Detalhada",
                                 "Estimar Custo de Projetos",
                                 "Detalhar Fases",
                                 "Detalhar Custos",
                                 "Selecionar Projeto",
                                 "Suspender Projeto",
                                 "Reativar Projeto",
                                 "Finalizar Projeto",
                                 "Relatório Funções Tipo Dados",
                                 "Relatório Funções Tipo Transação",
                                 "Relatórios Processos",
                                 "Sair"}));
}

void TestMain::habilitacaoSemSeguranca()
{
    abrirPrincipal();
    // With no user identified, every menu action is enabled except these three.
    const QStringList desabilitados{"mnuUsuario", "mnuGrupo", "mnuNovoAcesso"};
    for (QAction *a : m_main->findChildren<QAction *>()) {
        // Only actions whose names start with "mnu" are checked, which leaves out actions with
        // other names.
        if (!a->objectName().startsWith("mnu"))
            continue;
        QCOMPARE(a->isEnabled(), !desabilitados.contains(a->objectName()));
    }
    QVERIFY(!m_main->findChild<QToolButton *>("btnUsuario")->isEnabled());
    QVERIFY(!m_main->findChild<QToolButton *>("btnGrupo")->isEnabled());
    QVERIFY(m_main->findChild<QToolButton *>("btnAmbiente")->isEnabled());
    // "Liberar opções" is the access state expected when no user is identified.
    QCOMPARE(m_inst->contexto().EstadoAcesso, QString("Liberar opções"));
    QVERIFY(m_inst->contexto().CodigoUsuario.isEmpty());
}

void TestMain::niveisDeAcesso_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nivel");
    QTest::addColumn<QString>("papel");
    QTest::addColumn<QStringList>("desabilitados");
    // The twelve buttons a technician can never use. Rows then add or drop finalizing depending on
    // the project role.
    const QStringList tecnico{
        "btnAplicativo",          "btnProjeto",       "btnRecurso",        "btnEquipe",
        "btnCustoProjetoEstimar", "btnDetalharFases", "btnDetalharCustos", "btnProjetoSuspender",
        "btnProjetoReativar",     "btnFase",          "btnUsuario",        "btnGrupo"};
    // A technician without the leading role also loses Finalizar. With "Liderança", as in the next
    // row, it is enabled.
    QTest::newRow("Técnico sem liderança") << "5"
                                           << "Técnico"
                                           << "Análise" << (QStringList(tecnico) << "btnProjetoFinalizar");
    QTest::newRow("Técnico líder finaliza") << "5"
                                            << "Técnico"
                                            << "Liderança" << tecnico;
    // Managers lose only the phase, user and group registers, plus Finalizar unless they lead the
    // project.
    QTest::newRow("Gerência sem liderança")
        << "6"
        << "Gerência"
        << "" << QStringList{"btnFase", "btnUsuario", "btnGrupo", "btnProjetoFinalizar"};
    QTest::newRow("Gerência líder") << "6"
                                    << "Gerência"
                                    << "Liderança" << QStringList{"btnFase", "btnUsuario", "btnGrupo"};
    // Code "0" at supervisor level disables no toolbar button.
    QTest::newRow("Supervisor finaliza qualquer projeto") << "0"
                                                          << "Supervisão"
                                                          << "" << QStringList{};
}

void TestMain::niveisDeAcesso()
{
    QFETCH(QString, codigo);
    QFETCH(QString, nivel);
    QFETCH(QString, papel);
    QFETCH(QStringList, desabilitados);
    // The user row must exist for the window's refresh to find the identified user. The code is
    // bound as an integer.
    m_inst->dm().banco().executar(
        "insert into Usuario (CO_USUARIO, NO_USUARIO, ACESSO, STATUS) values (?, ?, ?, ?)",
        {codigo.toInt(), "Usuária", nivel, "A"});
    Contexto &c = m_inst->contexto();
    c.CodigoUsuario = codigo;
    c.NivelAcesso = nivel;
    c.PapelProjeto = papel;
    c.EstadoAcesso = "Sem acesso"; // identified already: no login at the refresh
    abrirPrincipal();
    // After opening with an identified user, the access state changes to "Tabela existe".
    QCOMPARE(c.EstadoAcesso, QString("Tabela existe"));
    QStringList obtidos;
    for (QAction *a : m_main->barraPrincipal()->actions()) {
        QWidget *b = m_main->barraPrincipal()->widgetForAction(a);
        // Collects the disabled toolbar buttons and skips separators. Both lists are sorted before
        // comparing, so the order of buttons does not matter.
        if (!a->isSeparator() && !b->isEnabled())
            obtidos << b->objectName();
    }
    obtidos.sort();
    desabilitados.sort();
    QCOMPARE(obtidos, desabilitados);
    // These three items have no toolbar button, so their states are checked on the menu actions.
    QVERIFY(!acao("mnuNivelSeguranca")->isEnabled());
    QVERIFY(acao("mnuNovoAcesso")->isEnabled());
    QVERIFY(acao("mnuAmbiente")->isEnabled());
    // The metric guides: supervisor and manager levels.
    QCOMPARE(acao("mnuGuiasMetricas")->isEnabled(), nivel != "Técnico");
}

void TestMain::projetoExigidoAbreSelecao_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("Funções Tipo Dados") << "btnFuncoesTipoDados"
                                        << "Você deve selecionar um projeto!";
    // The messages are per command: the Funções Tipo Transação command shows the same text without
    // the final exclamation mark.
    QTest::newRow("Funções Tipo Transação sem exclamação") << "btnFuncoesTipoTransacao"
                                                           << "Você deve selecionar um projeto";
    QTest::newRow("Registrar Fase") << "btnFase"
                                    << "Você deve selecionar um projeto!";
    QTest::newRow("Suspender") << "btnProjetoSuspender"
                               << "Você deve selecionar um projeto!";
}

void TestMain::projetoExigidoAbreSelecao()
{
    QFETCH(QString, comando);
    QFETCH(QString, mensagem);
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO");
    abrirPrincipal();
    bool pesquisaAberta = false;
    // The answer records that a search window was asked for and closes it with Esc, choosing
    // nothing.
    responderPesquisa([&](QWidget &w) {
        pesquisaAberta = true;
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    // With a project registered but none current, each command opens the project search first.
    QTest::mouseClick(m_main->findChild<QToolButton *>(comando), Qt::LeftButton);
    QVERIFY(pesquisaAberta);
    // Closed with Esc: still no project, and the command ends there.
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{mensagem});
    QVERIFY(m_inst->contexto().AplicativoCorrente.isEmpty());
}

void TestMain::requisitoUmPorComando()
{
    // The main window reads a command's test from any of its rows: the rows
    // of one command (one per category) must not disagree.
    QHash<QString, RequisitoJanela> requisitos;
    // A single catalogue value is used for every lookup in the loop.
    const CatalogoJanelas catalogo = CatalogoCompleto();
    for (const DescricaoJanela &d : catalogo) {
        // The first row seen for a command sets its requirement, and every later row for that
        // command must match it.
        const auto visto = requisitos.constFind(d.comando);
        if (visto == requisitos.constEnd())
            requisitos.insert(d.comando, d.requisito);
        else
            QVERIFY2(*visto == d.requisito, qPrintable(d.comando));
        // RequisitoDoComando must return the same requirement as the first row of the command.
        QCOMPARE(RequisitoDoComando(catalogo, d.comando), requisitos.value(d.comando));
    }
    // Samples of the three requirement kinds: needs a project, needs a development project, needs
    // nothing.
    QCOMPARE(RequisitoDoComando(catalogo, QStringLiteral("mnuEstruturarProcessos")), RequisitoJanela::Projeto);
    QCOMPARE(RequisitoDoComando(catalogo, QStringLiteral("mnuContagemEstimada")),
             RequisitoJanela::ProjetoDesenvolvimento);
    QCOMPARE(RequisitoDoComando(catalogo, QStringLiteral("mnuSobre")), RequisitoJanela::Nenhum);
}

void TestMain::categoriaDoProjeto_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QStringList>("mensagens");
    // In an enhancement project, indicative and estimated counting refuse with a message.
    QTest::newRow("Contagem Indicativa em melhoria")
        << "MELHORIA"
        << "mnuContagemIndicativa" << QStringList{"O projeto corrente não é de DESENVOLVIMENTO!"};
    QTest::newRow("Contagem Estimada em melhoria")
        << "MELHORIA"
        << "mnuContagemEstimada" << QStringList{"O projeto corrente não é de DESENVOLVIMENTO!"};
    // With an unknown category, these commands show no message, and categoriaDoProjeto checks that
    // they open no window either.
    QTest::newRow("Contagem Detalhada sem categoria conhecida") << "OUTRA"
                                                                << "mnuContagemDetalhada" << QStringList{};
    QTest::newRow("Funções Tipo Dados sem categoria conhecida") << "OUTRA"
                                                                << "mnuFuncoesTipoDados" << QStringList{};
}

void TestMain::janelasDoPlanejamento_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("classe");
    // Registering phases works in any category, even an unknown one.
    QTest::newRow("Registrar Fase em qualquer categoria") << "OUTRA" << "mnuFase" << "TfFaseRegistrar";
    QTest::newRow("Detalhar Custos") << "DESENVOLVIMENTO" << "mnuDetalharCustos" << "TfDetalharCustos";
    QTest::newRow("Registrar Ambiente") << "DESENVOLVIMENTO" << "mnuAmbiente" << "TfAmbienteRegistrar";
    // The estimate command opens a different window class depending on the category, as the next
    // row shows.
    QTest::newRow("Estimar em desenvolvimento") << "DESENVOLVIMENTO" << "mnuCustoProjetoEstimar"
                                                << "TfCustoProjetoDEstimar";
    QTest::newRow("Estimar em melhoria") << "MELHORIA" << "mnuCustoProjetoEstimar" << "TfCustoProjetoMEstimar";
}

void TestMain::janelasDoPlanejamento()
{
    QFETCH(QString, categoria);
    QFETCH(QString, comando);
    QFETCH(QString, classe);
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", categoria);
    // Remembering the project makes it current at opening, so the command finds a project without
    // a search.
    m_inst->lembrarProjeto("SIS", "P1", categoria);
    abrirPrincipal();
    m_main->comando(comando)->trigger();
    // On failure, the messages shown explain why the window did not open.
    QVERIFY2(m_main->janelaAberta(classe), qPrintable(m_respostas->mensagensMostradas().join('\n')));
}

void TestMain::categoriaDoProjeto()
{
    QFETCH(QString, categoria);
    QFETCH(QString, comando);
    QFETCH(QStringList, mensagens);
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", categoria);
    m_inst->lembrarProjeto("SIS", "P1", categoria);
    abrirPrincipal();
    m_main->comando(comando)->trigger();
    QCOMPARE(m_respostas->mensagensMostradas(), mensagens);
    // Refused commands open no MDI sub-window.
    QVERIFY(m_main->areaJanelas()->subWindowList().isEmpty());
}

void TestMain::selecionarProjeto()
{
    m_inst->aplicativo("SIS");
    // A finalized and a suspended project. Choosing the suspended one shows that suspended
    // projects can be selected.
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO", "F");
    m_inst->projeto("SIS", "M1", "MELHORIA", "S");
    abrirPrincipal();
    responderPesquisa([](QWidget &w) { escolherProjeto(w, "M1"); });
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnProjetoSelecionar"), Qt::LeftButton);
    const Contexto &c = m_inst->contexto();
    // Application, project, category and situation are all copied from the chosen row into the
    // session.
    QCOMPARE(c.AplicativoCorrente, QString("SIS"));
    QCOMPARE(c.ProjetoCorrente, QString("M1"));
    QCOMPARE(c.CategoriaCorrente, QString("MELHORIA"));
    QCOMPARE(c.SituacaoCorrente, QString("S"));
    QCOMPARE(c.EstadoAcesso, QString("Liberar opções"));
    QCOMPARE(m_main->windowTitle(), QString("Análise de Pontos de Função - [SIS/M1/MELHORIA]"));
    // The choice is also written to the CurrentProject section of the settings.
    QCOMPARE(m_inst->lerChave("CurrentProject", "Aplicativo"), QString("SIS"));
    QCOMPARE(m_inst->lerChave("CurrentProject", "Projeto"), QString("M1"));
    QCOMPARE(m_inst->lerChave("CurrentProject", "Categoria"), QString("MELHORIA"));
}

void TestMain::selecionarComEscNaoMuda()
{
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_inst->projeto("SIS", "P2", "DESENVOLVIMENTO");
    m_inst->lembrarProjeto("SIS", "P1", "DESENVOLVIMENTO");
    abrirPrincipal();
    // Esc closes the search without a choice, so P1 stays current and the title is unchanged.
    responderPesquisa([](QWidget &w) { QTest::keyClick(&w, Qt::Key_Escape); });
    acao("mnuProjetoSelecionar")->trigger();
    QCOMPARE(m_inst->contexto().ProjetoCorrente, QString("P1"));
    QCOMPARE(m_main->windowTitle(), QString("Análise de Pontos de Função - [SIS/P1/DESENVOLVIMENTO]"));
}

void TestMain::selecionarListaVaziaLimpaProjeto()
{
    // No application or project rows exist in the database, so the search list is empty.
    m_inst->lembrarProjeto("SIS", "P1", "DESENVOLVIMENTO");
    abrirPrincipal();
    // The settings still name a project the list does not have.
    m_inst->contexto().AplicativoCorrente = "SIS";
    // Exiting an empty list clears all four session fields and the stored application key.
    responderPesquisa(
        [](QWidget &w) { QTest::mouseClick(w.findChild<QToolButton *>("btnExit"), Qt::LeftButton); });
    acao("mnuProjetoSelecionar")->trigger();
    const Contexto &c = m_inst->contexto();
    QVERIFY(c.AplicativoCorrente.isEmpty() && c.ProjetoCorrente.isEmpty() && c.CategoriaCorrente.isEmpty() &&
            c.SituacaoCorrente.isEmpty());
    QCOMPARE(m_main->windowTitle(), QString("Análise de Pontos de Função - [//]"));
    QCOMPARE(m_inst->lerChave("CurrentProject", "Aplicativo"), QString());
}

void TestMain::selecionarSemPapelLimpaProjeto()
{
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_inst->projeto("SIS", "P2", "DESENVOLVIMENTO");
    m_inst->lembrarProjeto("SIS", "P1", "DESENVOLVIMENTO");
    m_inst->dm().banco().executar(
        "insert into Usuario (CO_USUARIO, NO_USUARIO, ACESSO, STATUS) values (?, ?, ?, ?)",
        {5, "Analista", "Técnico", "A"});
    // Binds application, project, user code and role in the table's column order, giving user 5
    // the leading role in P1 only.
    m_inst->dm().banco().executar("insert into Grupo values (?, ?, ?, ?)", {"SIS", "P1", 5, "Liderança"});
    Contexto &c = m_inst->contexto();
    c.CodigoUsuario = "5";
    c.NivelAcesso = "Técnico";
    c.EstadoAcesso = "Sem acesso"; // identified already: no login at the refresh
    abrirPrincipal();
    responderPesquisa([](QWidget &w) { escolherProjeto(w, "P2"); });
    acao("mnuProjetoSelecionar")->trigger();
    // Choosing a project the user is not assigned to shows this message.
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Projeto não designado ao usuário!"});
    // No current project at all, not the previous one.
    QVERIFY(c.AplicativoCorrente.isEmpty() && c.ProjetoCorrente.isEmpty());
    // The stored project key is cleared as well as the session.
    QCOMPARE(m_inst->lerChave("CurrentProject", "Projeto"), QString());
    QCOMPARE(m_main->windowTitle(), QString("Análise de Pontos de Função - [//]"));

    // Cleared so the second selection's check starts from no messages.
    m_respostas->limparMensagens();
    responderPesquisa([](QWidget &w) { escolherProjeto(w, "P1"); });
    acao("mnuProjetoSelecionar")->trigger();
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QCOMPARE(c.PapelProjeto, QString("Liderança"));
    QCOMPARE(c.ProjetoCorrente, QString("P1"));
    // A technician who leads the project may finalize it.
    QVERIFY(acao("mnuProjetoFinalizar")->isEnabled());
    // Suspending is still in the technician's disabled set, even for the project's leader.
    QVERIFY(!acao("mnuProjetoSuspender")->isEnabled());
}

void TestMain::projetoSalvoNoCadastroTornaSeCorrente()
{
    m_inst->aplicativo("SIS");
    abrirPrincipal();
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnProjeto"), Qt::LeftButton);
    QWidget *cadastro = m_main->janelaAberta("TfProjetoRegistrar");
    QVERIFY(cadastro);
    QTest::mouseClick(cadastro->findChild<QToolButton *>("btnInclude"), Qt::LeftButton);
    // Each field is replaced rather than appended to: focus, select all, delete, then type.
    // QVERIFY here only leaves the lambda.
    const auto digitar = [cadastro](const char *caixa, const QString &texto) {
        auto *e = cadastro->findChild<QLineEdit *>(caixa);
        QVERIFY(e);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
    };
    digitar("edtCodAplicativo", "SIS");
    digitar("edtCodProjeto", "P7");
    digitar("edtTitulo", "Contagem inicial");
    auto *categoria = cadastro->findChild<QComboBox *>("edtCategoria");
    QVERIFY(categoria);
    categoria->setFocus();
    // Presses Down until DESENVOLVIMENTO is current, stopping at the last item so the loop ends
    // even if that text is missing.
    while (categoria->currentText() != "DESENVOLVIMENTO" &&
           categoria->currentIndex() < categoria->count() - 1)
        QTest::keyClick(categoria, Qt::Key_Down);
    QTest::mouseClick(cadastro->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    // The messages shown are joined into the failure text, so a refused save explains itself.
    QVERIFY2(m_respostas->mensagensMostradas().isEmpty(),
             qPrintable(m_respostas->mensagensMostradas().join('|')));
    // The main window refreshed with the saved project.
    QCOMPARE(m_main->windowTitle(), QString("Análise de Pontos de Função - [SIS/P7/DESENVOLVIMENTO]"));
    // A newly saved project is active, "A", and becomes the current project.
    QCOMPARE(m_inst->contexto().SituacaoCorrente, QString("A"));
    QCOMPARE(m_inst->contexto().EstadoAcesso, QString("Liberar opções"));
}

void TestMain::recusasDoCiclo_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("mensagem");
    // Each row pairs a situation with a command that refuses it: finalized projects refuse every
    // command, a suspended project refuses suspension and an active one refuses reactivation.
    QTest::newRow("Suspender finalizado") << "F"
                                          << "btnProjetoSuspender"
                                          << "O projeto já foi finalizado!";
    QTest::newRow("Suspender suspenso") << "S"
                                        << "btnProjetoSuspender"
                                        << "O projeto está suspenso!";
    QTest::newRow("Reativar finalizado") << "F"
                                         << "btnProjetoReativar"
                                         << "O projeto já foi finalizado!";
    QTest::newRow("Reativar ativo") << "A"
                                    << "btnProjetoReativar"
                                    << "O projeto está ativo!";
    QTest::newRow("Finalizar finalizado") << "F"
                                          << "btnProjetoFinalizar"
                                          << "O projeto já foi finalizado!";
}

void TestMain::recusasDoCiclo()
{
    QFETCH(QString, situacao);
    QFETCH(QString, comando);
    QFETCH(QString, mensagem);
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO", situacao);
    m_inst->lembrarProjeto("SIS", "P1", "DESENVOLVIMENTO");
    abrirPrincipal();
    QTest::mouseClick(m_main->findChild<QToolButton *>(comando), Qt::LeftButton);
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{mensagem});
    // No window was asked for: the situation dialog did not open.
    QVERIFY(m_respostas->semResposta().isEmpty());
    // this-> is needed because the QString situacao fetched above hides the member function.
    QCOMPARE(this->situacao("SIS", "P1"), situacao);
}

void TestMain::suspenderReativarFinalizar()
{
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_inst->lembrarProjeto("SIS", "P1", "DESENVOLVIMENTO");
    abrirPrincipal();

    // Records what the situation dialog showed, so the checks can run after the click returns.
    struct Visto {
        QString titulo, aplicativo, projeto, categoria, log;
        QStringList habilitados, marcados;
        // Starts true, so a false value proves the button was found disabled after confirming.
        bool confirmaDepois = true;
    };
    // Queues one window answer that reads the labels and the three radio buttons, confirms, reads
    // the log and the Confirma state, then closes with btnSai. The Visto must live until the
    // triggering click returns.
    const auto operar = [this](Visto &v) {
        m_respostas->responderJanela([&v](QWidget &w) {
            v.titulo = w.windowTitle();
            v.aplicativo = w.findChild<QLabel *>("lblCodAplicativo")->text();
            v.projeto = w.findChild<QLabel *>("lblCodProjeto")->text();
            v.categoria = w.findChild<QLabel *>("lblCatProjeto")->text();
            for (const char *nome : {"btnSuspender", "btnReativar", "btnFinalizar"}) {
                auto *b = w.findChild<QRadioButton *>(nome);
                if (b->isEnabled())
                    v.habilitados << nome;
                if (b->isChecked())
                    v.marcados << nome;
            }
            auto *confirma = w.findChild<QPushButton *>("btnConfirma");
            QCOMPARE(confirma->text(), QString("&Confirma"));
            QTest::mouseClick(confirma, Qt::LeftButton);
            v.log = w.findChild<QPlainTextEdit *>("Memo")->toPlainText();
            v.confirmaDepois = confirma->isEnabled();
            QTest::mouseClick(w.findChild<QPushButton *>("btnSai"), Qt::LeftButton);
        });
    };

    Visto suspender;
    operar(suspender);
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnProjetoSuspender"), Qt::LeftButton);
    QCOMPARE(suspender.titulo, QString("ZOR"));
    QCOMPARE(suspender.aplicativo, QString("SIS"));
    QCOMPARE(suspender.projeto, QString("P1"));
    QCOMPARE(suspender.categoria, QString("DESENVOLVIMENTO"));
    // Only the radio for the requested operation is enabled, and it is already checked.
    QCOMPARE(suspender.habilitados, QStringList{"btnSuspender"});
    QCOMPARE(suspender.marcados, QStringList{"btnSuspender"});
    QCOMPARE(suspender.log, QString("Suspendendo Projeto...\nProjeto suspenso!"));
    // After one operation, Confirma is disabled so the same operation cannot run twice.
    QVERIFY(!suspender.confirmaDepois);
    // The change reaches both the database and the session.
    QCOMPARE(situacao("SIS", "P1"), QString("S"));
    QCOMPARE(m_inst->contexto().SituacaoCorrente, QString("S"));

    // Suspended: "Suspender" refuses now, "Reativar" opens the dialog.
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnProjetoSuspender"), Qt::LeftButton);
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"O projeto está suspenso!"});
    Visto reativar;
    operar(reativar);
    acao("mnuProjetoReativar")->trigger();
    QCOMPARE(reativar.marcados, QStringList{"btnReativar"});
    QCOMPARE(reativar.log, QString("Reativando Projeto...\nProjeto reativado!"));
    QCOMPARE(situacao("SIS", "P1"), QString("A"));

    // A suspended project can be finalized directly.
    OperacoesProjeto(m_inst->dm().banco()).MudarSituacao("SIS", "P1", OperacoesProjeto::Acao::Suspender);
    // The direct call changes only the database, so the session's situation is set by hand to
    // match.
    m_inst->contexto().SituacaoCorrente = "S";
    Visto finalizar;
    operar(finalizar);
    // Finalizing asks first, with what it will do.
    m_respostas->responderSim();
    acao("mnuProjetoFinalizar")->trigger();
    // From a suspended project, the dialog offers only finalizing.
    QCOMPARE(finalizar.habilitados, QStringList{"btnFinalizar"});
    QCOMPARE(finalizar.log,
             QString("Atualizando Pontos de Conversão...\nFinalizando projeto...\nProjeto finalizado!"));
    QCOMPARE(situacao("SIS", "P1"), QString("F"));
    QCOMPARE(m_inst->contexto().SituacaoCorrente, QString("F"));
    // After finalizing, the stored current project is still P1 with its category.
    QCOMPARE(m_inst->lerChave("CurrentProject", "Projeto"), QString("P1"));
    QCOMPARE(m_inst->lerChave("CurrentProject", "Categoria"), QString("DESENVOLVIMENTO"));
    QVERIFY(m_respostas->semResposta().isEmpty());
}

void TestMain::focoVoltaAposFinalizar_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("comando"); // the window the user was in
    // A development project stays current: its function list stays open.
    QTest::newRow("desenvolvimento") << "DESENVOLVIMENTO" << "mnuFuncoesTipoDados";
    // A finalized enhancement gives way to the development project: the
    // windows of the enhancement close, the application register stays.
    QTest::newRow("melhoria") << "MELHORIA" << "mnuAplicativo";
}

void TestMain::focoVoltaAposFinalizar()
{
    QFETCH(QString, categoria);
    QFETCH(QString, comando);
    m_inst->aplicativo("SIS");
    // P1 is created finalized. In the development row it is set back to active at the update
    // below, so it is the project to finalize. In the enhancement row, M1 is finalized instead.
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO", "F");
    if (categoria == "MELHORIA")
        m_inst->projeto("SIS", "M1", "MELHORIA");
    const QString projeto = categoria == "MELHORIA" ? "M1" : "P1";
    if (categoria != "MELHORIA")
        m_inst->dm().banco().executar("update PROJETO set SITUACAO = 'A' where CO_PROJETO = 'P1'");
    m_inst->lembrarProjeto("SIS", projeto, categoria);
    abrirPrincipal();
    // The main window must be active before a widget inside it can take keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    // The function list always opens first. In the enhancement row, the application register opens
    // after it and becomes the active window.
    m_main->comando("mnuFuncoesTipoDados")->trigger();
    if (comando != "mnuFuncoesTipoDados")
        m_main->comando(comando)->trigger();
    QMdiSubWindow *ativa = m_main->areaJanelas()->activeSubWindow();
    QVERIFY(ativa);
    // The search box of whichever window is active is where focus must come back.
    auto *caixa = ativa->widget()->findChild<QLineEdit *>("edtSearchText");
    QVERIFY(caixa && caixa->isVisible());
    caixa->setFocus();
    QCOMPARE(QApplication::focusWidget(), caixa);

    // The dialog is a window of its own, shown and closed as the user does.
    m_respostas->responderSim();
    m_respostas->responderJanela([](QWidget &w) {
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.findChild<QPushButton *>("btnConfirma"), Qt::LeftButton);
        QTest::mouseClick(w.findChild<QPushButton *>("btnSai"), Qt::LeftButton);
        // Without a window manager, or with one that chooses so, the
        // keyboard stays where the window system leaves it: here with a
        // window that goes away, so with none.
        QWidget outra;
        outra.show();
        QVERIFY(QTest::qWaitForWindowActive(&outra));
    });
    acao("mnuProjetoFinalizar")->trigger();
    QCOMPARE(situacao("SIS", projeto), QString("F"));
    QCOMPARE(m_respostas->perguntas().size(), 1);
    // The keyboard is back in the box the user was in.
    QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
    QCOMPARE(m_main->areaJanelas()->activeSubWindow(), ativa);
    QCOMPARE(QApplication::focusWidget(), caixa);
}

void TestMain::ferramentasDoRegistro()
{
    RegistroSistema registro(RegistroSistema::Raiz::UsuarioAtual);
    // Creates the registry file's folder, then copies the prepared tool entries into place.
    QVERIFY(QDir().mkpath(QFileInfo(registro.arquivo()).path()));
    QVERIFY(
        QFile::copy(QStringLiteral(ZOR_TEST_DATA) + "/shell/registro-ferramentas.ini", registro.arquivo()));
    abrirPrincipal();
    m_main->MontarMenuFerramentas();
    const QList<QAction *> itens = m_main->menuFerramentas()->actions();
    // Only the entries after "Configurar..." come from the registry.
    const qsizetype configura = itens.indexOf(acao("mnuConfigura"));
    QStringList depois;
    for (qsizetype i = configura + 1; i < itens.size(); ++i)
        depois << (itens[i]->isSeparator() ? QString("-") : itens[i]->objectName() + "=" + itens[i]->text());
    // Slot 0 is empty, slot 2 holds a value that is not text.
    QCOMPARE(depois, QStringList({"-", "Path1=Calculadora", "Path3=Editor de Texto"}));
    // Rebuilding replaces the entries instead of adding to them.
    m_main->MontarMenuFerramentas();
    // The rebuilt menu has the same number of actions as the first build.
    QCOMPARE(m_main->menuFerramentas()->actions().size(), itens.size());
}

void TestMain::ferramentaSemCaminhoLegivel()
{
    RegistroSistema registro(RegistroSistema::Raiz::UsuarioAtual);
    // Only the caption, Key4, is written and no Path4, yet an entry named Path4 is still built
    // from it.
    QVERIFY(registro.abrirChave("\\SOFTWARE\\Tarvex\\Zor\\Tools", true));
    QVERIFY(registro.escreverTexto("Key4", "Planilha"));
    abrirPrincipal();
    m_main->MontarMenuFerramentas();
    QAction *item = m_main->menuFerramentas()->findChild<QAction *>("Path4");
    QVERIFY(item);
    QCOMPARE(item->text(), QString("Planilha"));
    // The key disappears before the entry is clicked.
    QVERIFY(registro.apagarChave("\\SOFTWARE\\Tarvex\\Zor\\Tools"));
    // With the key gone, the program cannot be read and the entry shows the failure message.
    item->trigger();
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Não foi possível executar o arquivo!"});
}

// A tool whose program is a name that is neither a file nor an address
// starts nothing (it is not taken for a web address): the menu says so, as
// the tools list does.
void TestMain::ferramentaQueNaoEArquivo()
{
    RegistroSistema registro(RegistroSistema::Raiz::UsuarioAtual);
    QVERIFY(registro.abrirChave("\\SOFTWARE\\Tarvex\\Zor\\Tools", true));
    QVERIFY(registro.escreverTexto("Key2", "Sem arquivo"));
    QVERIFY(registro.escreverTexto("Path2", "programa-que-nao-existe"));
    abrirPrincipal();
    m_main->MontarMenuFerramentas();
    QAction *item = m_main->menuFerramentas()->findChild<QAction *>("Path2");
    QVERIFY(item);
    // Direct calls: a bare name that is not a file fails to start, while an existing executable
    // path starts.
    QVERIFY(!IniciarFerramenta("programa-que-nao-existe"));
    QVERIFY(IniciarFerramenta("/bin/true"));
    item->trigger();
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Não foi possível executar o arquivo!"});
}

void TestMain::verificarEstruturaComFalha()
{
    // A table that cannot be created (a view holds its name): the failure is
    // shown with the table's name, never "A estrutura está atualizada!".
    abrirPrincipal();
    Banco &b = m_inst->dm().banco();
    // With a view holding the name, creating the table again fails.
    b.executar("DROP TABLE Custo");
    b.executar("create view Custo as select NU_FASE from Fase");
    acao("mnuVerificarEstruturaBaseDados")->trigger();
    const QStringList mostradas = m_respostas->mensagensMostradas();
    QCOMPARE(mostradas.size(), 1);
    QVERIFY2(mostradas.first().startsWith("A estrutura da base de dados não foi atualizada.") &&
                 mostradas.first().contains("Não foi possível criar a tabela Custo"),
             qPrintable(mostradas.first()));
    // The failure is also kept in the data module's list of structure failures.
    QCOMPARE(m_inst->dm().FalhasEstrutura().size(), 1);
}

void TestMain::verificarEstrutura()
{
    abrirPrincipal();
    acao("mnuVerificarEstruturaBaseDados")->trigger();
    // On an intact database, the check reports it up to date.
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"A estrutura está atualizada!"});
    m_respostas->limparMensagens();
    m_inst->dm().banco().executar("DROP TABLE Custo");
    acao("mnuVerificarEstruturaBaseDados")->trigger();
    QCOMPARE(m_respostas->mensagensMostradas().size(), 1);
    // After a table is dropped, the check reports a restructuring and creates the table again. The
    // message uses CR LF line breaks.
    QVERIFY(m_respostas->mensagensMostradas().first().startsWith(
        "ATENÇÃO!!!\r\n\r\nA base de dados do sistema foi "
        "reestruturada."));
    QVERIFY(m_inst->dm().banco().existeTabela("Custo"));
}

void TestMain::versaoNovaVerificaEstruturaUmaVez()
{
    // An older recorded version makes opening run the structure check once, with the dropped table
    // to repair.
    m_inst->gravarChave("CurrentVersion", "AppVersion", "0.9.0.0");
    m_inst->dm().banco().executar("DROP TABLE Fase_Prj");
    abrirPrincipal();
    QCOMPARE(m_respostas->mensagensMostradas().size(), 1);
    QVERIFY(m_respostas->mensagensMostradas().first().contains(
        "Execute agora a rotina Ferramentas > Indexar Tabelas"));
    // Opening records the build's version, which stops the check at the next start.
    QCOMPARE(m_inst->lerChave("CurrentVersion", "AppVersion"), QString(ZELMORA_VERSION));
    QVERIFY(m_inst->dm().banco().existeTabela("Fase_Prj"));
    // The next start with the same version checks nothing.
    m_main.reset();
    m_respostas->limparMensagens();
    m_inst->dm().banco().executar("DROP TABLE Fase_Prj");
    abrirPrincipal();
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    // The table dropped after the version was updated stays missing, showing that no check ran.
    QVERIFY(!m_inst->dm().banco().existeTabela("Fase_Prj"));
}

void TestMain::alternanciasDeVisualizacao_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("gravado");
    // Three toggles are stored as "0" when switched off. The two with an empty value write
    // nothing, and lerChave returns empty for an absent key.
    QTest::newRow("Barra Principal gravada") << "mnuBarraPrincipal"
                                             << "ProcessingBar"
                                             << "0";
    QTest::newRow("Barra Auxiliar gravada") << "mnuBarraAuxiliar"
                                            << "UtilsBar"
                                            << "0";
    QTest::newRow("Botões em Relevo gravado") << "mnuBotoesRelevo"
                                              << "FlatButtons"
                                              << "0";
    QTest::newRow("Barras Realçadas não gravada") << "mnuBarrasRealcadas"
                                                  << "RaisedBars"
                                                  << "";
    QTest::newRow("Barra de Mensagens não gravada") << "mnuStatusBar"
                                                    << "StatusBar"
                                                    << "";
}

void TestMain::alternanciasDeVisualizacao()
{
    QFETCH(QString, item);
    QFETCH(QString, chave);
    QFETCH(QString, gravado);
    abrirPrincipal();
    QAction *a = m_main->comando(item);
    const bool antes = a->isChecked();
    a->trigger();
    QCOMPARE(a->isChecked(), !antes);
    QCOMPARE(m_inst->lerChave("Preferences", chave), gravado);
    // Each toggle takes effect at once, on the widget the branches below check.
    auto *botao = m_main->findChild<QToolButton *>("btnAplicativo");
    if (item == "mnuBarraPrincipal")
        QVERIFY(m_main->barraPrincipal()->isHidden());
    if (item == "mnuBarraAuxiliar")
        QVERIFY(m_main->barraAuxiliar()->isHidden());
    if (item == "mnuBotoesRelevo")
        QVERIFY(!botao->autoRaise());
    if (item == "mnuBarrasRealcadas")
        QVERIFY(m_main->barraPrincipal()->property("realcada").toBool());
    if (item == "mnuStatusBar")
        QVERIFY(m_main->statusBar()->isHidden());
    // The next refresh applies what is stored: a toggle that was not stored is undone.
    m_main->FormShow();
    // Worked case: the main bar starts checked, is unchecked and stored as "0", and stays
    // unchecked after FormShow. The status-bar toggle is not stored, so it returns to its earlier
    // state.
    QCOMPARE(a->isChecked(), gravado.isEmpty() ? antes : !antes);
    // After the refresh, in every row, the bars are not highlighted and the status bar is shown.
    QCOMPARE(m_main->barraPrincipal()->property("realcada").toBool(), false);
    QCOMPARE(m_main->statusBar()->isHidden(), false);
}

void TestMain::barraDeMensagensComJanelasMaximizadas()
{
    // With stored window state "2", the status-bar item is disabled but still checked, and the bar
    // stays visible.
    m_inst->gravarChave("Preferences", "WindowState", "2");
    abrirPrincipal();
    QVERIFY(!acao("mnuStatusBar")->isEnabled());
    QVERIFY(acao("mnuStatusBar")->isChecked());
    QVERIFY(!m_main->statusBar()->isHidden());
    // Clicked anyway (by its shortcut-less trigger): unchecked, bar hidden.
    acao("mnuStatusBar")->setEnabled(true);
    acao("mnuStatusBar")->trigger();
    QVERIFY(!acao("mnuStatusBar")->isChecked());
    QVERIFY(m_main->statusBar()->isHidden());
}

void TestMain::preferenciasAplicar()
{
    // Stored before opening, so the dialog has a non-default address to show.
    m_inst->gravarChave("HomePages", "Update", "https://atualizacao.exemplo");
    abrirPrincipal();
    QStringList marcados;
    QString pagina;
    m_respostas->responderJanela([&](QWidget &w) {
        QCOMPARE(w.windowTitle(), QString("Preferências"));
        for (auto *ck : w.findChildren<QCheckBox *>())
            if (ck->isChecked())
                marcados << ck->objectName();
        pagina = w.findChild<QLineEdit *>("edtUpdate")->text();
        marcar(w.findChild<QCheckBox *>("ckMainColor"));
        marcar(w.findChild<QCheckBox *>("ckInfoForm"));
        marcar(w.findChild<QCheckBox *>("ckWindowState"));
        // The first address field is cleared and retyped, while the update address is left as
        // shown.
        auto *fornari = w.findChild<QLineEdit *>("edtFornari");
        fornari->clear();
        QTest::keyClicks(fornari, "https://inicio.exemplo");
        QTest::mouseClick(w.findChild<QPushButton *>("btnAplicar"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
    });
    acao("mnuPreferencias")->trigger();
    // No stored preferences means every check box starts unchecked.
    QVERIFY(marcados.isEmpty());
    QCOMPARE(pagina, QString("https://atualizacao.exemplo"));
    // Checked MainColor is stored as "Default", while the unchecked window colour is stored as
    // "UnDefault". Checked InfoForm becomes "1" and checked WindowState becomes "2".
    QCOMPARE(m_inst->lerChave("Preferences", "MainColor"), QString("Default"));
    QCOMPARE(m_inst->lerChave("Preferences", "WindowColor"), QString("UnDefault"));
    QCOMPARE(m_inst->lerChave("Preferences", "InfoForm"), QString("1"));
    QCOMPARE(m_inst->lerChave("Preferences", "WindowState"), QString("2"));
    QCOMPARE(m_inst->lerChave("HomePages", "Fornari"), QString("https://inicio.exemplo"));
    // The untouched update address keeps its stored value.
    QCOMPARE(m_inst->lerChave("HomePages", "Update"), QString("https://atualizacao.exemplo"));
    // The main window refreshed: black, and the status item follows "WindowState".
    QCOMPARE(m_main->areaJanelas()->background().color(), QColor(Qt::black));
    QVERIFY(!acao("mnuStatusBar")->isEnabled());
}

void TestMain::preferenciasCancelar()
{
    abrirPrincipal();
    m_respostas->responderJanela([](QWidget &w) {
        marcar(w.findChild<QCheckBox *>("ckMainColor"));
        QTest::mouseClick(w.findChild<QPushButton *>("btnCancelar"), Qt::LeftButton);
    });
    acao("mnuPreferencias")->trigger();
    // Cancelling writes nothing, so the key is still absent and the navy background remains.
    QCOMPARE(m_inst->lerChave("Preferences", "MainColor"), QString());
    QCOMPARE(m_main->areaJanelas()->background().color(), QColor(0, 0, 128));
}

void TestMain::janelaAbreUmaVez()
{
    abrirPrincipal();
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnAplicativo"), Qt::LeftButton);
    QWidget *primeira = m_main->janelaAberta("TfAplicativoRegistrar");
    QVERIFY(primeira);
    // Windows are looked up by class name, while the widget's object name drops the leading "T".
    QCOMPARE(primeira->objectName(), QString("fAplicativoRegistrar"));
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnProjeto"), Qt::LeftButton);
    QCOMPARE(m_main->areaJanelas()->activeSubWindow()->widget(), m_main->janelaAberta("TfProjetoRegistrar"));
    // A second click brings the same window to the front.
    acao("mnuAplicativo")->trigger();
    QCOMPARE(m_main->janelaAberta("TfAplicativoRegistrar"), primeira);
    QCOMPARE(m_main->areaJanelas()->activeSubWindow()->widget(), primeira);
    // Repeating a command reuses the open window: two commands, two sub-windows.
    QCOMPARE(m_main->areaJanelas()->subWindowList().size(), 2);
    // The active register's own menu stands in the menu bar, before "Ferramentas".
    const auto menus = m_main->menuBar()->actions();
    const QMenu *cadastro = primeira->findChild<QMenu *>("mnuCadastro", Qt::FindDirectChildrenOnly);
    QVERIFY(cadastro);
    // The register's menu appears exactly once in the menu bar, immediately left of Ferramentas.
    QCOMPARE(menus.count(cadastro->menuAction()), 1);
    QCOMPARE(menus.indexOf(cadastro->menuAction()) + 1, menus.indexOf(m_main->menuFerramentas()->menuAction()));
    BarraJanelas *abas = m_main->barraJanelas();
    QCOMPARE(abas->count(), 2);
    QCOMPARE(abas->tabText(0), primeira->windowTitle());
    QVERIFY(!abas->tabIcon(0).isNull());
    // A click on a tab brings its window to the front.
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    QCOMPARE(m_main->areaJanelas()->activeSubWindow()->widget(), m_main->janelaAberta("TfProjetoRegistrar"));
    // Closed, it leaves the tab bar and the next command creates it again.
    primeira->parentWidget()->close();
    QTRY_VERIFY(!m_main->janelaAberta("TfAplicativoRegistrar"));
    QCOMPARE(abas->count(), 1);
    int cadastros = 0;
    for (QAction *a : m_main->menuBar()->actions())
        cadastros += a->menu() && a->menu()->objectName() == QLatin1String("mnuCadastro");
    QCOMPARE(cadastros, 1); // only the project register's menu is left
    acao("mnuAplicativo")->trigger();
    QVERIFY(m_main->janelaAberta("TfAplicativoRegistrar"));
    QCOMPARE(abas->count(), 2);
}

// Windows opened for a project close when another project is selected; a
// window that refuses to close keeps its own project; windows that need no
// project stay.
void TestMain::janelasVinculadasFecham()
{
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_inst->projeto("SIS", "M1", "MELHORIA");
    m_inst->lembrarProjeto("SIS", "P1", "DESENVOLVIMENTO");
    abrirPrincipal();
    QCOMPARE(m_inst->contexto().ProjetoCorrente, QString("P1"));
    // Builds a catalogue entry whose command is "mnu" plus the class name and which creates a
    // JanelaDoProjeto, so the casts below are valid.
    const auto descricao = [](const QString &classe, RequisitoJanela requisito) {
        DescricaoJanela d;
        d.comando = "mnu" + classe;
        d.classe = classe;
        d.requisito = requisito;
        d.criar = [](TfDMZor &dm, const Contexto &sessao) { return new JanelaDoProjeto(dm, sessao); };
        return d;
    };
    QPointer<QWidget> vinculada = m_main->abrirDoCatalogo(descricao("Vinculada", RequisitoJanela::Projeto));
    QPointer<QWidget> teimosa = m_main->abrirDoCatalogo(descricao("Teimosa", RequisitoJanela::Projeto));
    QPointer<QWidget> livre = m_main->abrirDoCatalogo(descricao("Livre", RequisitoJanela::Nenhum));
    QVERIFY(vinculada && teimosa && livre);
    static_cast<JanelaDoProjeto *>(teimosa.data())->recusarFechar = true;
    QCOMPARE(static_cast<JanelaDoProjeto *>(vinculada.data())->projeto, QString("P1"));
    // Counts project changes: one per selection of a different project, none for a repeat.
    QSignalSpy alterado(m_main.get(), &TfMain::projetoAlterado);

    responderPesquisa([](QWidget &w) { escolherProjeto(w, "M1"); });
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnProjetoSelecionar"), Qt::LeftButton);
    QCOMPARE(m_inst->contexto().ProjetoCorrente, QString("M1"));
    QCOMPARE(alterado.size(), 1);
    // The QPointer turns null once the closed window is deleted, which happens later, hence QTRY.
    QTRY_VERIFY(!vinculada);
    QVERIFY(teimosa && teimosa->isVisible());
    // The refused window still reports the project it was opened for.
    QCOMPARE(static_cast<JanelaDoProjeto *>(teimosa.data())->projeto, QString("P1"));
    QVERIFY(livre && livre->isVisible());

    // Selecting the same project again changes nothing.
    responderPesquisa([](QWidget &w) { escolherProjeto(w, "M1"); });
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnProjetoSelecionar"), Qt::LeftButton);
    QCOMPARE(alterado.size(), 1);
    // The kept window is still bound: the next change closes it once it agrees.
    static_cast<JanelaDoProjeto *>(teimosa.data())->recusarFechar = false;
    responderPesquisa([](QWidget &w) { escolherProjeto(w, "P1"); });
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnProjetoSelecionar"), Qt::LeftButton);
    // The second change closes the formerly stubborn window, while the window that needs no
    // project stays open.
    QCOMPARE(alterado.size(), 2);
    QTRY_VERIFY(!teimosa);
    QVERIFY(livre && livre->isVisible());
}

// A restore over the live database in the running program: the open windows
// held rows of the database that was replaced and close; the program goes on
// with the restored rows.
void TestMain::restauracaoFechaAsJanelas()
{
    m_inst->aplicativo("SIS");
    abrirPrincipal();
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnAplicativo"), Qt::LeftButton);
    QPointer<QWidget> registro = m_main->janelaAberta("TfAplicativoRegistrar");
    QVERIFY(registro);
    QTemporaryDir saida;
    QStringList mensagens;
    // The answer drives the backup window: back up to the temporary folder, delete the application
    // rows, then restore from that folder.
    m_respostas->responderJanela([&](QWidget &janela) {
        janela.findChild<QLineEdit *>(QStringLiteral("edtPastaDestino"))->setText(saida.path());
        {
            // A nested answerer scoped to this click collects the backup's messages separately and
            // is gone before the restore starts.
            Dialogo::Respostas r;
            janela.findChild<QPushButton *>(QStringLiteral("btnIniciarBackup"))->click();
            mensagens << r.mensagensMostradas();
        }
        m_inst->dm().banco().executar(QStringLiteral("delete from APLICATI"));
        // Index 1 is the restore tab, where the folder's only backup file must be listed.
        janela.findChild<QTabWidget *>()->setCurrentIndex(1);
        janela.findChild<QLineEdit *>(QStringLiteral("edtPastaBackup"))->setText(saida.path());
        auto *lista = janela.findChild<QListWidget *>(QStringLiteral("listArqRecuperacao"));
        QCOMPARE(lista->count(), 1);
        lista->setCurrentRow(0);
        {
            Dialogo::Respostas r;
            r.responderSim(); // the list of original places
            r.responderSim(); // the database in use
            janela.findChild<QPushButton *>(QStringLiteral("btnRecuperarBackup"))->click();
            mensagens << r.mensagensMostradas();
        }
    });
    acao("mnuBackup")->trigger();
    // The first collected message is from the backup and the last is from the restore.
    QVERIFY2(mensagens.value(0).startsWith(QStringLiteral("Backup concluído!")), qPrintable(mensagens.join('|')));
    QVERIFY2(mensagens.last().startsWith(QStringLiteral("Restauração concluída!")), qPrintable(mensagens.join('|')));
    QTRY_VERIFY(!registro);
    QCOMPARE(m_main->areaJanelas()->subWindowList().size(), 0);
    // The single application row inserted before the backup is back after the restore.
    QCOMPARE(m_inst->dm().banco().valor(QStringLiteral("select count(*) from APLICATI")).toInt(), 1);
    // The register opens again on the restored rows.
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnAplicativo"), Qt::LeftButton);
    QVERIFY(m_main->janelaAberta("TfAplicativoRegistrar"));
}

void TestMain::posicaoGuardadaEEsquecida()
{
    m_inst->gravarChave("Preferences", "InfoForm", "1");
    abrirPrincipal();
    // With InfoForm at "1", closing the register writes its geometry to this profile file.
    const QString arquivo = QDir(m_inst->pastaPerfis()).filePath("fAplicativoRegistrar.txt");
    acao("mnuAplicativo")->trigger();
    auto *sub = qobject_cast<QMdiSubWindow *>(m_main->janelaAberta("TfAplicativoRegistrar")->parentWidget());
    sub->resize(610, 380);
    sub->close();
    QTRY_VERIFY(!m_main->janelaAberta("TfAplicativoRegistrar"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    f.close();
    // Of the five non-empty lines, the second holds the height, 380, and the fifth holds the
    // width, 610.
    QCOMPARE(linhas.size(), 5);
    QCOMPARE(linhas[1], QString("380"));
    QCOMPARE(linhas[4], QString("610"));
    // Reopened with the same size.
    acao("mnuAplicativo")->trigger();
    sub = qobject_cast<QMdiSubWindow *>(m_main->janelaAberta("TfAplicativoRegistrar")->parentWidget());
    QCOMPARE(sub->size(), QSize(610, 380));
    // "Guardar informações dos formulários" off: the next close forgets the window.
    m_inst->gravarChave("Preferences", "InfoForm", "0");
    sub->close();
    QTRY_VERIFY(!m_main->janelaAberta("TfAplicativoRegistrar"));
    QVERIFY(!QFile::exists(arquivo));
    // No file of any extension remains for the register.
    QVERIFY(QDir(m_inst->pastaPerfis()).entryList({"fAplicativoRegistrar*"}, QDir::Files).isEmpty());
}

void TestMain::fecharRemoveEstacao()
{
    // Registers this computer in Logon before opening, so exiting has a row to remove.
    m_inst->dm().RegistrarEstacao();
    abrirPrincipal();
    QVERIFY(m_inst->dm().banco().existeLinha("select COMPUTER_NAME from Logon where COMPUTER_NAME = ?",
                                             {NomeComputador()}));
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnSair"), Qt::LeftButton);
    // Exiting hides the window and removes this computer's Logon row.
    QVERIFY(!m_main->isVisible());
    QVERIFY(!m_inst->dm().banco().existeLinha("select COMPUTER_NAME from Logon where COMPUTER_NAME = ?",
                                              {NomeComputador()}));
}

void TestMain::sobre()
{
    abrirPrincipal();
    QStringList textos;
    bool fechou = false;
    // The answer reads three labels of the about box, then clicks near the corner of Panel1.
    m_respostas->responderJanela([&](QWidget &w) {
        for (const char *nome : {"ProductName", "CompanyName", "Version"})
            textos << w.findChild<QLabel *>(nome)->text();
        // A click on the panel closes the about box.
        QTest::mouseClick(w.findChild<QWidget *>("Panel1"), Qt::LeftButton, {}, QPoint(5, 5));
        fechou = !w.isVisible();
    });
    acao("mnuSobre")->trigger();
    // The version label is "Versão " followed by the build's version macro.
    QCOMPARE(textos, QStringList({"Zelmora", "Tarvex", QString("Versão ") + ZELMORA_VERSION}));
    QVERIFY(fechou);
}

void TestMain::enderecosVazios_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("chave");
    QTest::newRow("Fornari Home Page") << "mnuFornariHomePage"
                                       << "Fornari";
    QTest::newRow("Verificar Versão") << "mnuVerificarVersao"
                                      << "Update";
}

void TestMain::enderecosVazios()
{
    QFETCH(QString, item);
    QFETCH(QString, chave);
    // An address of spaces only counts as empty.
    m_inst->gravarChave("HomePages", chave, "  ");
    abrirPrincipal();
    m_main->comando(item)->trigger();
    QCOMPARE(m_respostas->mensagensMostradas(),
             QStringList{"Endereço não encontrado! Verifique a opção Ferramentas | Preferências"});
}

void TestMain::figurasDeLayout()
{
    abrirPrincipal();
    // A fixed size gives the layout figures room to be positive.
    m_main->resize(1200, 800);
    const LayoutPrincipal antes = m_main->layoutPrincipal();
    QVERIFY(antes.AlturaUtil > 0);
    QVERIFY(antes.LarguraTela > 0);
    QVERIFY(antes.TopoSecundaria > 0);
    acao("mnuBarraPrincipal")->trigger();
    const LayoutPrincipal depois = m_main->layoutPrincipal();
    // Hiding the main bar adds its height to the usable height and raises the top of secondary
    // windows by the same amount. The bar keeps its height value while hidden.
    QCOMPARE(depois.AlturaUtil, antes.AlturaUtil + m_main->barraPrincipal()->height());
    QCOMPARE(depois.TopoSecundaria, antes.TopoSecundaria - m_main->barraPrincipal()->height());
    // Secondary windows open just below the bars: at the top of the window area.
    QCOMPARE(depois.TopoSecundaria, m_main->areaJanelas()->mapToGlobal(QPoint(0, 0)).y());
}

// The full application object is needed because the tests create, show and click real widgets.
QTEST_MAIN(TestMain)
#include "tst_main.moc"
