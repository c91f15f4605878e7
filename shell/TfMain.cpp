/*
 * Runs the program's main window. It builds the menus and the main toolbar from a command table.
 * It opens catalogue windows inside a multi-document area, as modal dialogs, or as separate
 * top-level windows, each class once at a time. The session context (application, project,
 * category, situation, user and access state) is loaded from the settings and checked against the
 * database. FormShow is the central refresh: it reloads everything, asks for a login when security
 * is active, applies the bar preferences and enables commands by access level. Windows opened for
 * a project are recorded and closed when verificarTrocaProjeto sees another project become
 * current.
 */
#include "shell/TfMain.h"

#include "core/Contagem.h"
#include "core/Contexto.h"
#include "core/OperacoesProjeto.h"
#include "core/Recusa.h"
#include "core/Utilitarios.h"
#include "core/Vocabulario.h"
#include "data/TfDMZor.h"
#include "registers/TfProjetoPesquisar.h"
#include "security/Seguranca.h"
#include "security/TfAcesso.h"
#include "security/TfCriarNivelSeguranca.h"
#include "security/TfUsuariosAtividade.h"
#include "settings/Configuracao.h"
#include "shell/CatalogoCompleto.h"
#include "shell/ComandosSistema.h"
#include "tools/IniciarFerramenta.h"
#include "tools/ListaFerramentas.h"
#include "shell/TfPreferencias.h"
#include "shell/TfProjetoFinalizar.h"
#include "shell/TfSplash.h"
#include "tools/TfAjuda.h"
#include "widgets/BarraJanelas.h"
#include "widgets/CoresJanela.h"
#include "widgets/Dialogo.h"
#include "widgets/Icones.h"
#include "widgets/InfoVersao.h"
#include "widgets/TfFormPadrao.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <memory>

#include <vector>

namespace
{

// Setting EstadoAcesso to this value before FormShow makes SolicitarAcesso skip the login.
// Refreshes that follow the session's own changes use it.
const QString SemAcesso = QStringLiteral("Sem acesso");
// Shown for a command that has neither a handler nor a catalogue window for the current category.
const QString AindaNaoDisponivel = QStringLiteral("Esta função ainda não está disponível nesta versão.");

// Marks of a command in the table.
enum Marca { Separador = 1, Desabilitado = 2, Marcavel = 4, Marcado = 8, PorCategoria = 16 };

// Colours of the command groups (the icons' badges).
const QColor CorArquivos(30, 80, 160);
const QColor CorAnalise(20, 120, 60);
const QColor CorProjetos(200, 110, 20);
const QColor CorRelatorios(110, 50, 140);
const QColor CorFerramentas(70, 90, 100);
// Used instead of the menu's colour only for the exit command, which criarComandos recognizes by
// its handler.
const QColor CorSair(170, 30, 30);

// The buttons of the main bar, in order; empty for a separator.
const char *const BotoesBarra[] = {
    "btnAplicativo",
    "btnProjeto",
    "btnFase",
    "btnAmbiente",
    "btnRecurso",
    "btnEquipe",
    "btnUsuario",
    "btnGrupo",
    "",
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
    "",
    "btnProjetoSelecionar",
    "btnProjetoSuspender",
    "btnProjetoReativar",
    "btnProjetoFinalizar",
    "",
    "btnRelFuncoesTipoDados",
    "btnRelFuncoesTipoTransacao",
    "btnRelProcessos",
    "",
    "btnSair",
};

} // namespace

// One command of the menus: its item, caption, shortcut, toolbar button and
// hint, icon (Icones::comando) and icon index and its handler (none: it opens
// the window the catalogue gives for it, after the test its row asks for).
struct TfMain::Comando {
    // Object name of the action; it keys m_comandos and the catalogue lookups in executar.
    const char *nome;
    const char *legenda;
    const char *atalho;
    // Name of the toolbar button, matched against BotoesBarra; null when the command has no
    // button.
    const char *botao;
    const char *dica;
    const char *icone;
    // Index shared with the catalogue windows; abrirJanela gives a new subwindow the icon of the
    // command with the same index. -1 means no index.
    int imagem;
    // Member function to run; null means the catalogue decides which window opens.
    void (TfMain::*acao)();
    // Marca bits combined with "|". For example, Desabilitado | Separador (2 + 1 = 3) creates the
    // item disabled with a separator after it.
    int marcas;
};

namespace
{

// One top-level menu: object name, caption with its "&" accelerator, the badge colour of its
// icons, and its commands in display order.
struct Menu {
    const char *nome;
    const char *legenda;
    QColor cor;
    std::vector<TfMain::Comando> comandos;
};

} // namespace

// The toolbars must exist before criarComandos, which fills m_barra1, and the first settings load
// happens only after the whole window is built.
TfMain::TfMain(TfDMZor &dm, QWidget *parent) : JanelaPrincipal(parent), m_dm(dm), m_contexto(dm.contexto())
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("Zelmora"));
    setWindowIcon(QIcon(Icones::logotipo(64)));
    // Installs the F1 help of the base class, which works through the data module.
    instalarAjudaF1(dm);

    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("ClientArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    // Each activation of a child window merges that window's own menu into the menu bar (see
    // mesclarMenu).
    connect(m_area, &QMdiArea::subWindowActivated, this, &TfMain::mesclarMenu);

    m_barra1 = new QToolBar(QStringLiteral("Barra Principal"), this);
    m_barra1->setObjectName(QStringLiteral("ToolBar1"));
    m_barra1->setMovable(false);
    m_barra1->setIconSize(QSize(24, 24));
    m_barra2 = new QToolBar(QStringLiteral("Barra Auxiliar"), this);
    m_barra2->setObjectName(QStringLiteral("ToolBar2"));
    m_barra2->setMovable(false);
    // The window tabs live inside the auxiliary bar, so hiding that bar hides the tabs too.
    m_abas = new BarraJanelas(*m_area, m_barra2);
    m_abas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_barra2->addWidget(m_abas);
    addToolBar(Qt::TopToolBarArea, m_barra1);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_barra2);
    // The bars and the status bar are filtered so that a resize, show or hide of any of them
    // recalculates the layout values.
    for (QToolBar *b : {m_barra1, m_barra2})
        b->installEventFilter(this);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->installEventFilter(this);
    // Raised bars: edges above and below each toolbar.
    setStyleSheet(QStringLiteral("QToolBar[realcada=\"true\"] { border-top: 1px solid palette(light); "
                                 "border-bottom: 1px solid palette(dark); }"));

    // Creating the commands needs m_barra1; the catalogue is only read later, when a command runs.
    criarComandos();
    m_catalogo = CatalogoCompleto();

    // Messages of the data module (the restructuring warning, the manual's
    // messages) appear in a box over this window.
    m_dm.definirAviso([this](const QString &texto) { Dialogo::mensagem(this, texto); });
    // A new title from the data module can mean another current project, so the bound windows are
    // checked right after.
    connect(&m_dm, &TfDMZor::tituloAlterado, this, [this](const QString &titulo) {
        setWindowTitle(titulo);
        verificarTrocaProjeto();
    });
    // After a restore the open windows would show and save rows of the
    // database that was replaced: they close, the program goes on.
    connect(&m_dm, &TfDMZor::bancoSubstituido, this, [this] { m_area->closeAllSubWindows(); });

    // FormCreate. The whole screen also without a window manager that
    // honours the maximized state.
    if (const QScreen *tela = screen())
        setGeometry(tela->availableGeometry());
    // Settings are loaded and the version compared in the constructor, before the first show and
    // its login.
    setWindowState(Qt::WindowMaximized);
    Configuracao &c = m_dm.configuracao();
    c.CarregarConfiguracao();
    // The running version comes from the executable's version information and replaces the build
    // macro set by Configuracao.
    c.definirVersaoPrograma(InfoVersao::doPrograma().versaoArquivo);
    if (c.VersaoGravada() != c.versaoPrograma()) {
        m_dm.VerificarEstrutura();
        // A check that failed runs again at the next start.
        if (m_dm.FalhasEstrutura().isEmpty()) {
            // Recording the running version is what makes the next start skip the check; it is
            // saved at once.
            c.definir(Configuracao::AppVersion, c.versaoPrograma());
            gravarConfiguracao();
        }
    }
}

TfMain::~TfMain()
{
    // Child windows closing during the teardown must not reach the menu bar.
    disconnect(m_area, &QMdiArea::subWindowActivated, this, &TfMain::mesclarMenu);
    // The message callback captures this, so it is removed before the window is destroyed while
    // the data module lives on.
    m_dm.definirAviso({});
}

// Turns the menu table into actions owned by this window, each registered in m_comandos under its
// object name. It then places the actions that have a button name on the main bar in the order of
// BotoesBarra.
void TfMain::criarComandos()
{
    const std::vector<Menu> menus{
        {"mnuArquivos",
         "&Arquivos",
         CorArquivos,
         {
             {"mnuAplicativo", "Registrar Aplicativo", nullptr, "btnAplicativo", "Registrar Aplicativo",
              "aplicativo", 0, nullptr, 0},
             {"mnuProjeto", "Registrar Projeto", nullptr, "btnProjeto", "Registrar Projeto", "projeto", 1, nullptr, 0},
             {"mnuFase", "Registrar Fase", nullptr, "btnFase", "Registrar Fase", "fase", 36,
              nullptr, Separador},
             {"mnuAmbiente", "Registrar Ambiente", nullptr, "btnAmbiente", "Registrar Ambiente", "ambiente",
              2, nullptr, 0},
             {"mnuRecurso", "Registrar Recurso", nullptr, "btnRecurso", "Registrar Recurso", "recurso", 3, nullptr, 0},
             {"mnuEquipe", "Registrar Equipe", nullptr, "btnEquipe", "Registrar Equipe", "equipe", 4, nullptr, 0},
             {"mnuUsuario", "Registrar Usuário", nullptr, "btnUsuario", "Registrar Usuário", "usuario", 29, &TfMain::mnuUsuarioClick, Desabilitado},
             {"mnuGrupo", "Registrar Grupo", nullptr, "btnGrupo", "Registrar Grupo", "grupo", 31,
              nullptr, Desabilitado | Separador},
             {"mnuSair", "Sai&r", nullptr, "btnSair", "Sair", "application-exit", -1,
              &TfMain::mnuSairClick, 0},
         }},
        {"mnuAnalise",
         "A&nálise",
         CorAnalise,
         {
             {"mnuFuncoesTipoDados", "Funções Tipo Dados", nullptr, "btnFuncoesTipoDados",
              "Registrar Funções Tipo Dados", "funcoes-dados", 5, nullptr, PorCategoria},
             {"mnuFuncoesTipoTransacao", "Funções Tipo Transação", nullptr, "btnFuncoesTipoTransacao",
              "Registrar Funções Tipo Transação", "funcoes-transacao", 6, nullptr,
              PorCategoria},
             {"mnuItensInfluencia", "Itens de Influência", nullptr, "btnItensInfluenciaD",
              "Registrar Itens Influência", "caracteristicas", 7, nullptr, 0},
             {"mnuEstruturarProcessos", "Estruturar Processos", nullptr, "btnEstruturarProcessos",
              "Estruturar Processos", "processos", 24, nullptr, PorCategoria | Separador},
             {"mnuContagemIndicativa", "Contagem Indicativa", "Ctrl+I", "btnContagemIndicativa",
              "Contagem Indicativa", "contagem-indicativa", 28, nullptr, 0},
             {"mnuContagemEstimada", "Contagem Estimada", "Ctrl+E", "btnContagemEstimada",
              "Contagem Estimada", "contagem-estimada", 9, nullptr, 0},
             {"mnuContagemDetalhada", "Contagem Detalhada", "Ctrl+D", "btnContagemDetalhada",
              "Contagem Detalhada", "contagem-detalhada", 8, nullptr, PorCategoria},
             {"mnuContagemContrato", "Contagem para Contrato", nullptr, nullptr,
              "Contagem para Contrato", "contagem-contrato", -1, nullptr, 0},
             {"mnuItensNaoMensuraveis", "Itens Não Mensuráveis", nullptr, nullptr,
              "Registrar Itens Não Mensuráveis", "itens-nao-mensuraveis", -1, nullptr, Separador},
             {"mnuCustoProjetoEstimar", "Estimar Custo de Projetos", "Ctrl+P", "btnCustoProjetoEstimar",
              "Estimar Custo de Projetos", "custo", 10, nullptr, PorCategoria},
             {"mnuDetalharFases", "Detalhar Fases", nullptr, "btnDetalharFases", "Detalhar Fases",
              "detalhar-fases", 38, nullptr, 0},
             {"mnuDetalharCustos", "Detalhar Custos", nullptr, "btnDetalharCustos", "Detalhar Custos",
              "detalhar-custos", 37, nullptr, 0},
         }},
        {"mnuProjetos",
         "&Projetos",
         CorProjetos,
         {
             {"mnuProjetoSelecionar", "Selecionar", nullptr, "btnProjetoSelecionar", "Selecionar Projeto",
              "document-open", -1, &TfMain::mnuProjetoSelecionarClick, 0},
             {"mnuProjetoSuspender", "Suspender", nullptr, "btnProjetoSuspender", "Suspender Projeto",
              "media-playback-pause", -1, &TfMain::mnuProjetoSuspenderClick, 0},
             {"mnuProjetoReativar", "Reativar", nullptr, "btnProjetoReativar", "Reativar Projeto",
              "media-playback-start", -1, &TfMain::mnuProjetoReativarClick, 0},
             {"mnuProjetoFinalizar", "Finalizar", nullptr, "btnProjetoFinalizar", "Finalizar Projeto",
              "finalizar", -1, &TfMain::mnuProjetoFinalizarClick, 0},
         }},
        {"mnuRelatorios",
         "&Relatórios",
         CorRelatorios,
         {
             {"mnuRelFuncoesTipoDados", "Funções Tipo Dados", nullptr, "btnRelFuncoesTipoDados",
              "Relatório Funções Tipo Dados", "relatorio-dados", -1, nullptr, PorCategoria},
             {"mnuRelFuncoesTipoTransacao", "Funções Tipo Transação", nullptr, "btnRelFuncoesTipoTransacao",
              "Relatório Funções Tipo Transação", "relatorio-transacao", -1, nullptr,
              PorCategoria},
             {"mnuRelProcessos", "Processos", nullptr, "btnRelProcessos", "Relatórios Processos",
              "relatorio-processos", -1, nullptr, 0},
             {"mnuRelContagemContrato", "Contagem para Contrato", nullptr, nullptr,
              "Relatório Contagem para Contrato", "relatorio-contrato", -1, nullptr, 0},
         }},
        {"mnuTabelas",
         "&Tabelas",
         CorRelatorios,
         {
             {"mnuGuiasMetricas", "Guias de Métricas", nullptr, nullptr, nullptr, nullptr, -1, nullptr,
              0},
         }},
        {"mnuFerramentas",
         "&Ferramentas",
         CorFerramentas,
         {
             {"mnuNivelSeguranca", "Criar Nível de Segurança", nullptr, nullptr, nullptr, nullptr, -1, &TfMain::mnuNivelSegurancaClick, 0},
             {"mnuNovoAcesso", "Novo Acesso", nullptr, nullptr, nullptr, nullptr, -1,
              &TfMain::mnuNovoAcessoClick, Desabilitado | Separador},
             {"mnuIndexar", "Indexar Tabelas", nullptr, nullptr, nullptr, nullptr, -1, nullptr, 0},
             {"mnuBackup", "Backup", nullptr, nullptr, nullptr, nullptr, -1, nullptr, 0},
             {"mnuVerificarEstruturaBaseDados", "Verificar Estrutura da Base de Dados", nullptr, nullptr,
              nullptr, nullptr, -1, &TfMain::mnuVerificarEstruturaBaseDadosClick, Separador},
             {"mnuConfiguracoesRegionais", "Configurações Regionais", nullptr, nullptr, nullptr, nullptr, -1, &TfMain::mnuConfiguracoesRegionaisClick, 0},
             {"mnuDataHora", "Data e Hora", nullptr, nullptr, nullptr, nullptr, -1,
              &TfMain::mnuDataHoraClick, 0},
             {"mnuPropriedadesVideo", "Propriedades de Vídeo", nullptr, nullptr, nullptr, nullptr, -1, &TfMain::mnuPropriedadesVideoClick, Separador},
             {"mnuPreferencias", "Preferências", nullptr, nullptr, nullptr, nullptr, -1,
              &TfMain::mnuPreferenciasClick, Separador},
             {"mnuConfigura", "Configurar...", nullptr, nullptr, nullptr, nullptr, -1, nullptr, 0},
         }},
        {"mnuVisualizar",
         "&Visualizar",
         CorFerramentas,
         {
             {"mnuBarraPrincipal", "Barra Principal", nullptr, nullptr, nullptr, nullptr, -1,
              &TfMain::mnuBarraPrincipalClick, Marcavel | Marcado},
             {"mnuBarraAuxiliar", "Barra Auxiliar", nullptr, nullptr, nullptr, nullptr, -1,
              &TfMain::mnuBarraAuxiliarClick, Marcavel | Marcado | Separador},
             {"mnuBarrasRealcadas", "Barras Realçadas", nullptr, nullptr, nullptr, nullptr, -1,
              &TfMain::mnuBarrasRealcadasClick, Marcavel},
             {"mnuBotoesRelevo", "Botões em Relevo", nullptr, nullptr, nullptr, nullptr, -1,
              &TfMain::mnuBotoesRelevoClick, Marcavel},
             {"mnuStatusBar", "Barra de Mensagens", nullptr, nullptr, nullptr, nullptr, -1,
              &TfMain::mnuStatusBarClick, Marcavel | Marcado | Separador},
             {"mnuUsuariosAtividade", "Usuários em Atividade", nullptr, nullptr, nullptr, nullptr, -1, &TfMain::mnuUsuariosAtividadeClick, 0},
         }},
        {"mnuAjuda",
         "Aj&uda",
         CorFerramentas,
         {
             {"mnuSobre", "Sobre", nullptr, nullptr, nullptr, nullptr, -1, &TfMain::mnuSobreClick,
              0},
             {"mnuManual", "Manual", nullptr, nullptr, nullptr, nullptr, -1, nullptr, 0},
             {"mnuLicenca", "Licença", nullptr, nullptr, nullptr, nullptr, -1, nullptr, Separador},
             {"mnuFornariHomePage", "Fornari Home Page", nullptr, nullptr, nullptr, nullptr, -1,
              &TfMain::mnuFornariHomePageClick, 0},
             {"mnuVerificarVersao", "Verificar Versão", nullptr, nullptr, nullptr, nullptr, -1,
              &TfMain::mnuVerificarVersaoClick, Separador},
             {"mnuManualRTF", "Imprime Manual (RTF)", nullptr, nullptr, nullptr, nullptr, -1,
              &TfMain::mnuManualRTFClick, 0},
             {"mnuHistoricoVersao", "Histórico Versão", nullptr, nullptr, nullptr, nullptr, -1,
              nullptr, 0},
         }},
    };

    // Button name to action; used only while filling the bar below.
    QHash<QString, QAction *> botoes;
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    for (const Menu &m : menus) {
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(m.legenda));
        menu->setObjectName(QString::fromLatin1(m.nome));
        menu->setToolTipsVisible(false);
        // The tools menu is remembered as the insertion point for merged menus and as the home of
        // the tool entries.
        if (menu->objectName() == QLatin1String("mnuFerramentas"))
            m_menuFerramentas = menu;
        for (const Comando &c : m.comandos) {
            auto *acao = new QAction(QString::fromUtf8(c.legenda), this);
            acao->setObjectName(QString::fromLatin1(c.nome));
            // Without a hint, the caption without its "&" is used. For example, "Sai&r" would give
            // "Sair".
            const QString dica =
                c.dica ? QString::fromUtf8(c.dica) : QString(acao->text()).remove(QLatin1Char('&'));
            acao->setToolTip(dica);
            acao->setStatusTip(dica);
            if (c.atalho)
                acao->setShortcut(QKeySequence(QString::fromLatin1(c.atalho)));
            if (c.icone)
                acao->setIcon(Icones::comando(QString::fromLatin1(c.icone),
                                              c.acao == &TfMain::mnuSairClick ? CorSair : m.cor));
            // Stored on the action for abrirJanela's icon search.
            acao->setProperty("imagem", c.imagem);
            acao->setCheckable(c.marcas & Marcavel);
            acao->setChecked(c.marcas & Marcado);
            acao->setEnabled(!(c.marcas & Desabilitado));
            // The command is captured by value because the menu table is a local that is gone when
            // the action fires.
            connect(acao, &QAction::triggered, this, [this, c] { executar(c); });
            menu->addAction(acao);
            if (c.marcas & Separador)
                menu->addSeparator();
            m_comandos.insert(acao->objectName(), acao);
            if (c.botao)
                botoes.insert(QString::fromLatin1(c.botao), acao);
        }
    }
    // Tool entries are later added after this action by MontarMenuFerramentas.
    m_configura = m_comandos.value(QStringLiteral("mnuConfigura"));

    // An empty name in BotoesBarra becomes a separator; any other name must match a command's
    // button name.
    for (const char *nome : BotoesBarra) {
        if (!*nome) {
            m_barra1->addSeparator();
            continue;
        }
        QAction *acao = botoes.value(QString::fromLatin1(nome));
        m_barra1->addAction(acao);
        // The button widget gets the name from the table, so it can be found by the same name as
        // in the original layout.
        if (QWidget *botao = m_barra1->widgetForAction(acao))
            botao->setObjectName(QString::fromLatin1(nome));
    }
}

// Runs a command in these steps: project requirement, development-only check, category filter,
// then the handler or the catalogue window. Refusals and database errors raised on the way become
// message boxes instead of escaping the slot.
void TfMain::executar(const Comando &c)
{
    try {
        const QString nome = QString::fromLatin1(c.nome);
        // Only commands without a handler take a requirement from the catalogue. Handled ones,
        // such as the project situation commands, check the project themselves.
        const RequisitoJanela requisito = c.acao ? RequisitoJanela::Nenhum : RequisitoDoComando(m_catalogo, nome);
        // Without a selected project, ProjetoSelecionado offers the selection; the command
        // continues only if one was chosen.
        if (requisito != RequisitoJanela::Nenhum && !ProjetoSelecionado(requisito))
            return;
        const QString &categoria = m_contexto.CategoriaCorrente;
        if (requisito == RequisitoJanela::ProjetoDesenvolvimento)
            Contagem::ExigirDesenvolvimento(categoria);
        // A command with a development and an enhancement window opens
        // nothing for any other category.
        if ((c.marcas & PorCategoria) && categoria != Vocabulario::Desenvolvimento &&
            categoria != Vocabulario::Melhoria)
            return;
        if (c.acao) {
            (this->*c.acao)();
        } else if (const DescricaoJanela *d = LocalizarJanela(m_catalogo, nome, categoria)) {
            abrirDoCatalogo(*d, c.imagem);
        } else {
            aindaNaoDisponivel();
        }
    } catch (const Recusa &r) {
        Dialogo::mensagem(this, r.mensagem());
    } catch (const ErroBanco &e) {
        Dialogo::erro(this, e.mensagem());
    } catch (const std::exception &e) {
        Dialogo::erro(this, QString::fromLocal8Bit(e.what()));
    }
}

// Opens a catalogue window in one of three ways. A modal window lives only during this call. An
// MDI window is reused per class. A creator that returns null has already done its work and opens
// nothing.
QWidget *TfMain::abrirDoCatalogo(const DescricaoJanela &d, int imagem)
{
    if (d.modal) {
        std::unique_ptr<TfFormPadrao> janela(d.criar(m_dm, m_contexto));
        if (!janela) // a command that did its work without a window
            return nullptr;
        // The unique_ptr deletes the dialog, so deleting on close would free it twice.
        janela->setAttribute(Qt::WA_DeleteOnClose, false);
        // A dialog that changes the session refreshes the main window without asking for the login
        // again.
        connect(janela.get(), &TfFormPadrao::sessaoAlterada, this, [this] {
            m_contexto.EstadoAcesso = SemAcesso;
            FormShow();
        });
        janela->exibirModal();
        return nullptr;
    }
    // Computed before abrirJanela, which fills m_janelas. Only a window created by this call is
    // added to m_vinculadas, so a reused window is never listed twice.
    const bool nova = !m_janelas.value(d.classe);
    // The creator captures d by reference; abrirJanela calls it before returning, while d is still
    // valid.
    QWidget *janela = abrirJanela(d.classe, imagem, [&]() -> TfFormPadrao * {
        TfFormPadrao *criada = d.criar(m_dm, m_contexto);
        if (!criada) // a command that did its work without a window (a report shown in the preview)
            return nullptr;
        // The saved or deleted project changes the session: the refresh
        // must not ask for a login again.
        connect(criada, &TfFormPadrao::sessaoAlterada, this, [this] {
            m_contexto.EstadoAcesso = SemAcesso;
            FormShow();
        });
        return criada;
    });
    // Only windows whose catalogue entry needs a project are bound to it and closed on a project
    // change.
    if (nova && janela && d.requisito != RequisitoJanela::Nenhum)
        m_vinculadas << janela;
    return janela;
}

// Compares the current application and project with the pair the bound windows were opened for.
// Only a change closes them and emits projetoAlterado.
void TfMain::verificarTrocaProjeto()
{
    if (m_contexto.AplicativoCorrente == m_aplicativoVinculado && m_contexto.ProjetoCorrente == m_projetoVinculado)
        return;
    m_aplicativoVinculado = m_contexto.AplicativoCorrente;
    m_projetoVinculado = m_contexto.ProjetoCorrente;
    // A window that shows or writes a project's data works on the project it
    // was opened for: it closes now (asking about pending changes; kept open
    // it stays bound to its own project).
    const QList<QPointer<QWidget>> vinculadas = m_vinculadas;
    m_vinculadas.clear();
    for (const QPointer<QWidget> &janela : vinculadas) {
        if (!janela)
            continue;
        // An MDI window is closed through its subwindow frame; a window without a parent is closed
        // itself.
        QWidget *moldura = janela->parentWidget() ? janela->parentWidget() : janela.data();
        moldura->close();
        // A window deleted on close leaves the QPointer null or invisible. One that refused, such
        // as one with kept changes, is still visible and stays bound.
        if (janela && janela->isVisible())
            m_vinculadas << janela;
    }
    emit projetoAlterado();
}

bool TfMain::fecharJanelas()
{
    // Each subwindow may refuse to close. One left visible means the user kept it, and the caller
    // must not go on.
    m_area->closeAllSubWindows();
    for (QMdiSubWindow *sub : m_area->subWindowList())
        if (sub->isVisible())
            return false;
    return true;
}

void TfMain::aindaNaoDisponivel()
{
    Dialogo::mensagem(this, AindaNaoDisponivel);
}

// Returns at once when an application is current. Otherwise it shows a notice, differing only in
// the final "!" for ProjetoTransacao, and opens the project selection. The result is whether a
// project is current afterwards.
bool TfMain::ProjetoSelecionado(RequisitoJanela requisito)
{
    if (!m_contexto.AplicativoCorrente.isEmpty())
        return true;
    Dialogo::mensagem(this, requisito == RequisitoJanela::ProjetoTransacao
                                ? QStringLiteral("Você deve selecionar um projeto")
                                : QStringLiteral("Você deve selecionar um projeto!"));
    mnuProjetoSelecionarClick();
    return !m_contexto.AplicativoCorrente.isEmpty();
}

// Keeps one window per class in m_janelas. The QPointer becomes null when the window is deleted,
// so the next call creates it again.
QWidget *TfMain::abrirJanela(const QString &classe, int imagem, const std::function<TfFormPadrao *()> &criar)
{
    // The window appears in one step, and painting resumes even when a step fails.
    setUpdatesEnabled(false);
    // The guard restores painting on every return, including the null return and an exception from
    // the creator.
    const auto retomar = qScopeGuard([this] { setUpdatesEnabled(true); });
    QPointer<QWidget> &janela = m_janelas[classe];
    QMdiSubWindow *sub = nullptr;
    if (!janela) {
        TfFormPadrao *nova = criar();
        if (!nova)
            return nullptr;
        nova->setAttribute(Qt::WA_DeleteOnClose);
        sub = m_area->addSubWindow(nova);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(nova->windowIcon());
        janela = nova;
        QIcon icone;
        // The icon of the command with the same image index is chosen, and the last such command
        // with an icon wins. For example, imagem 29 takes mnuUsuario's icon, while -1 leaves the
        // icon empty.
        for (QAction *a : std::as_const(m_comandos))
            if (a->property("imagem").toInt() == imagem && !a->icon().isNull() && imagem >= 0)
                icone = a->icon();
        sub->setWindowIcon(icone);
        // The subwindow gets its tab in the auxiliary bar with the same icon.
        m_abas->registrar(sub, icone);
        nova->AplicarPosicao();
        sub->show();
    } else {
        // A window opened through abrirSecundaria has no subwindow frame, so sub is null and the
        // area's active window is left unchanged.
        sub = qobject_cast<QMdiSubWindow *>(janela->parentWidget());
        if (sub && sub->isMinimized())
            sub->showNormal();
    }
    if (sub)
        m_area->setActiveSubWindow(sub);
    return janela;
}

// Shows a menu named "mnuCadastro" that is a direct child of the active window's widget. It goes
// before the tools menu, or at the end of the bar if that menu is missing. The previously merged
// menu is removed, and activating a window with the same menu changes nothing.
void TfMain::mesclarMenu(QMdiSubWindow *ativa)
{
    QMenu *menu = ativa && ativa->widget()
                      ? ativa->widget()->findChild<QMenu *>(QStringLiteral("mnuCadastro"), Qt::FindDirectChildrenOnly)
                      : nullptr;
    if (menu == m_menuMesclado)
        return;
    if (m_menuMesclado)
        menuBar()->removeAction(m_menuMesclado->menuAction());
    m_menuMesclado = menu;
    if (menu)
        menuBar()->insertMenu(m_menuFerramentas ? m_menuFerramentas->menuAction() : nullptr, menu);
}

void TfMain::showEvent(QShowEvent *evento)
{
    JanelaPrincipal::showEvent(evento);
    // The first show only: the login and the tool entries come once the window is visible, not on
    // every re-show after minimizing.
    if (!m_mostrada) {
        m_mostrada = true;
        FormShow();
        MontarMenuFerramentas();
    }
}

void TfMain::changeEvent(QEvent *evento)
{
    JanelaPrincipal::changeEvent(evento);
    // FormActivate: the tool entries follow changes made by other instances.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        MontarMenuFerramentas();
}

void TfMain::resizeEvent(QResizeEvent *evento)
{
    JanelaPrincipal::resizeEvent(evento);
    recalcularLayout();
}

// Called for the two bars and the status bar; the event is passed on untouched.
bool TfMain::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::Resize || evento->type() == QEvent::Show || evento->type() == QEvent::Hide)
        recalcularLayout();
    return JanelaPrincipal::eventFilter(objeto, evento);
}

void TfMain::recalcularLayout()
{
    // Also called during construction before the bars exist. The flag stops re-entry, because
    // activating the layout resizes the bars and their Resize events come back through
    // eventFilter.
    if (!m_barra1 || !m_barra2 || m_recalculando)
        return;
    // The bars and the area take their new places first.
    m_recalculando = true;
    const auto fim = qScopeGuard([this] { m_recalculando = false; });
    if (layout())
        layout()->activate();
    const auto visivel = [](const QWidget *w) { return w && !w->isHidden(); };
    LayoutPrincipal l;
    // For example, window 800, menu bar 25, bars 36 and 30, and status bar 22 give AlturaUtil =
    // 800 - 25 - 36 - 30 - 22 - 6 = 681.
    const int cliente = height() - (menuBar()->isHidden() ? 0 : menuBar()->height());
    l.AlturaUtil = cliente - (visivel(m_barra1) ? m_barra1->height() : 0) -
                   (visivel(m_barra2) ? m_barra2->height() : 0) -
                   (visivel(statusBar()) ? statusBar()->height() : 0) - 6;
    const QScreen *tela = screen();
    // Without a screen, the window's own width stands in.
    l.LarguraTela = tela ? tela->geometry().width() : width();
    // Just below the main window's toolbars, in screen coordinates: the top
    // of the multi-document area.
    l.TopoSecundaria = m_area->mapToGlobal(QPoint(0, 0)).y();
    definirLayoutPrincipal(l);
    // Listeners read the new values through the layout set just before.
    emit layoutAlterado();
}

void TfMain::gravarConfiguracao()
{
    // The reason shown is the settings' erro(), set by a failed write.
    if (!m_dm.GravarContexto())
        Dialogo::erro(
            this,
            QStringLiteral("Não foi possível gravar a configuração: %1").arg(m_dm.configuracao().erro()));
}

void TfMain::definirHabilitado(const QString &nome, bool habilitado)
{
    // A name with no action is ignored.
    if (QAction *a = m_comandos.value(nome))
        a->setEnabled(habilitado);
}

QString TfMain::tituloProjeto() const
{
    // For example, "Análise de Pontos de Função - [APP/PRJ/Desenvolvimento]"; with no project
    // current it ends in "[//]".
    return QStringLiteral("Análise de Pontos de Função - [") + m_contexto.AplicativoCorrente +
           QLatin1Char('/') + m_contexto.ProjetoCorrente + QLatin1Char('/') + m_contexto.CategoriaCorrente +
           QLatin1Char(']');
}

QString TfMain::arquivoAjuda() const
{
    return IncluirBarra(m_dm.configuracao().valor(Configuracao::RootDirectory)) +
           QStringLiteral("Help/ManZor.hlp");
}

// The central refresh. The settings are reloaded so that changes made by Preferências or another
// instance apply. The remembered project is checked against the database and the login is asked
// for. Then the bars are set from the settings and the commands are enabled by the security tables
// and the access level.
void TfMain::FormShow()
{
    using C = Configuracao;
    Configuracao &c = m_dm.configuracao();
    c.CarregarConfiguracao();
    m_contexto.AplicativoCorrente = c.valor(C::Aplicativo);
    m_contexto.ProjetoCorrente = c.valor(C::Projeto);
    m_contexto.CategoriaCorrente = c.valor(C::Categoria);
    // The remembered project may have been deleted since it was saved; the database decides which
    // values stay.
    CarregarProjetoCorrente(m_contexto.AplicativoCorrente, m_contexto.ProjetoCorrente);
    // A false result means encerrarPrograma has been scheduled, so nothing else is applied.
    if (!SolicitarAcesso())
        return; // the program is ending

    m_area->setBackground(CoresJanela::principal(c));
    setWindowTitle(tituloProjeto());

    QAction *mensagens = m_comandos.value(QStringLiteral("mnuStatusBar"));
    // The status bar item is usable only with WindowState "0".
    mensagens->setEnabled(c.valor(C::WindowState) == QLatin1String("0"));
    const bool processamento = c.valor(C::ProcessingBar) == QLatin1String("1");
    m_barra1->setVisible(processamento);
    m_comandos.value(QStringLiteral("mnuBarraPrincipal"))->setChecked(processamento);
    const bool utilitarios = c.valor(C::UtilsBar) == QLatin1String("1");
    m_barra2->setVisible(utilitarios);
    m_comandos.value(QStringLiteral("mnuBarraAuxiliar"))->setChecked(utilitarios);
    const bool realcadas = c.valor(C::RaisedBars) == QLatin1String("1");
    aplicarBarrasRealcadas(realcadas);
    m_comandos.value(QStringLiteral("mnuBarrasRealcadas"))->setChecked(realcadas);
    aplicarBotoesPlanos(c.valor(C::FlatButtons) == QLatin1String("1"));
    m_comandos.value(QStringLiteral("mnuBotoesRelevo"))
        ->setChecked(c.valor(C::FlatButtons) == QLatin1String("0"));
    // With maximized child windows the item is disabled; the bar itself
    // follows "StatusBar".
    const bool barraMensagens = c.valor(C::StatusBar) == QLatin1String("1");
    statusBar()->setVisible(barraMensagens);
    mensagens->setChecked(barraMensagens);

    try {
        // Users exist, so security has been created: the user register and Novo Acesso open, and
        // creating the security level closes.
        if (TesteUsuarios()) {
            definirHabilitado(QStringLiteral("mnuUsuario"), true);
            definirHabilitado(QStringLiteral("mnuNivelSeguranca"), false);
            definirHabilitado(QStringLiteral("mnuNovoAcesso"), true);
        }
        const bool grupo = TesteGrupo();
        // Access levels apply only once the group table exists.
        if (grupo) {
            definirHabilitado(QStringLiteral("mnuGrupo"), true);
            AplicarNivelAcesso();
        }
        // The state is passed to Seguranca::MotivoEncerramento at the next login.
        m_contexto.EstadoAcesso = grupo ? QStringLiteral("Tabela existe") : QStringLiteral("Liberar opções");
    } catch (const ErroBanco &e) {
        Dialogo::erro(this, e.mensagem());
    }
    // Runs last so that the bound windows are compared with the context this refresh settled on.
    verificarTrocaProjeto();
    recalcularLayout();
}

void TfMain::CarregarProjetoCorrente(const QString &aplicativo, const QString &projeto)
{
    try {
        // A found project supplies its category and situation from the database; a missing one
        // clears the project from the context.
        if (const auto p = OperacoesProjeto(m_dm.banco()).BuscarProjeto(aplicativo, projeto)) {
            m_contexto.AplicativoCorrente = aplicativo;
            m_contexto.ProjetoCorrente = projeto;
            m_contexto.CategoriaCorrente = p->categoria;
            m_contexto.SituacaoCorrente = p->situacao;
        } else {
            m_contexto.limparProjeto();
        }
    } catch (const ErroBanco &) {
        // The four values stay as they were.
    }
}

// Returns false only when the program is ending. With SemAcesso, after the session's own change,
// no dialog is shown. Without users, security is off and the options are released.
bool TfMain::SolicitarAcesso()
{
    if (m_contexto.EstadoAcesso == SemAcesso)
        return true;
    try {
        if (!TesteUsuarios()) {
            m_contexto.EstadoAcesso = QStringLiteral("Liberar opções");
            return true;
        }
        TfAcesso acesso(m_dm, this);
        Dialogo::executar(acesso);
        // An unidentified dialog gives an empty identification, which MotivoEncerramento judges
        // together with the access state.
        const Seguranca::Identificacao id = acesso.identificado() ? acesso.identificacao() : Seguranca::Identificacao{};
        const QString motivo = Seguranca::MotivoEncerramento(m_contexto.EstadoAcesso, id.nome, id.status);
        if (!motivo.isEmpty()) {
            encerrarPrograma(motivo.trimmed());
            return false;
        }
        // After entry the project role is checked and the session saved. The tool entries are
        // rebuilt because they depend on the signed-in state.
        Seguranca::Entrar(m_dm, id);
        papelDoUsuarioNoProjeto();
        gravarConfiguracao();
        MontarMenuFerramentas();
    } catch (const ErroBanco &e) {
        // Security could not be checked: nobody works unidentified.
        Dialogo::erro(this, e.mensagem());
        // The database error was already shown, so the program ends without a second message.
        encerrarPrograma({});
        return false;
    }
    return true;
}

void TfMain::papelDoUsuarioNoProjeto()
{
    // The supervisor has no roles: he keeps the remembered project.
    if (m_contexto.CodigoUsuario.isEmpty() || m_contexto.CodigoUsuario == QLatin1String("0"))
        return;
    m_contexto.PapelProjeto = Seguranca::PapelDoUsuario(m_dm.banco(), m_contexto.AplicativoCorrente,
                                                        m_contexto.ProjetoCorrente, m_contexto.CodigoUsuario);
    // A user without a role in the current project loses it, so no project stays current that was
    // not assigned to them.
    if (m_contexto.PapelProjeto.isEmpty())
        m_contexto.limparProjeto();
}

void TfMain::encerrarPrograma(const QString &mensagem)
{
    if (!mensagem.isEmpty())
        Dialogo::mensagem(this, mensagem);
    // m_encerrando records the ending for the rest of the window.
    m_encerrando = true;
    // Nothing of the window stays usable while the program ends.
    for (QAction *a : std::as_const(m_comandos))
        a->setEnabled(false);
    // Closing is deferred to the event loop, so callers such as FormShow inside showEvent return
    // before the window closes.
    QTimer::singleShot(0, this, [this] {
        close();
        QCoreApplication::quit();
    });
}

// Order matters here. Windows close before the dialog, so nothing of the previous user stays open.
// The previous user is marked as disconnected only after a new identification succeeds. The
// refresh then skips a second login.
void TfMain::mnuNovoAcessoClick()
{
    if (!TesteUsuarios()) {
        m_contexto.EstadoAcesso = QStringLiteral("Liberar opções");
        return;
    }
    // The windows of the previous user close before anyone else works; a
    // window the user keeps open (pending changes) keeps the user too.
    if (!fecharJanelas()) {
        Dialogo::mensagem(this, QStringLiteral("Feche as janelas abertas antes de um novo acesso."));
        return;
    }
    // The security windows are top-level, outside the MDI area, so fecharJanelas does not reach
    // them.
    for (const char *classe : {"TfCriarNivelSeguranca", "TfUsuariosAtividade"})
        if (QWidget *janela = m_janelas.value(QString::fromLatin1(classe)))
            janela->close();
    const QString anterior = m_contexto.CodigoUsuario;
    TfAcesso acesso(m_dm, this);
    Dialogo::executar(acesso);
    // With this state the dialog was cancelled: the previous user stays signed in and the state is
    // cleared.
    if (m_contexto.EstadoAcesso == QLatin1String("Acesso cancelado")) {
        m_contexto.EstadoAcesso.clear();
        return;
    }
    const Seguranca::Identificacao id = acesso.identificado() ? acesso.identificacao() : Seguranca::Identificacao{};
    const QString motivo = Seguranca::MotivoEncerramento(m_contexto.EstadoAcesso, id.nome, id.status);
    if (!motivo.isEmpty()) {
        encerrarPrograma(motivo.trimmed());
        return;
    }
    if (!anterior.isEmpty())
        Seguranca::MarcarConexao(m_dm.banco(), anterior, false);
    Seguranca::Entrar(m_dm, id);
    papelDoUsuarioNoProjeto();
    gravarConfiguracao();
    m_contexto.EstadoAcesso = SemAcesso;
    FormShow();
}

// Opens a top-level window once per class, sharing m_janelas with the MDI windows, then brings it
// to the front. The creator must return a window; its result is used without a check.
void TfMain::abrirSecundaria(const QString &classe, const std::function<TfFormPadrao *()> &criar)
{
    QPointer<QWidget> &janela = m_janelas[classe];
    if (!janela) {
        TfFormPadrao *nova = criar();
        nova->setAttribute(Qt::WA_DeleteOnClose);
        janela = nova;
        nova->AplicarPosicao();
    }
    janela->show();
    janela->raise();
    janela->activateWindow();
}

void TfMain::mnuNivelSegurancaClick()
{
    abrirSecundaria(QStringLiteral("TfCriarNivelSeguranca"), [this] {
        auto *janela = new TfCriarNivelSeguranca(m_dm, this);
        janela->setWindowFlag(Qt::Window);
        // After security is created the supervisor is marked as connected, the session is saved,
        // and the window refreshes without a login.
        connect(janela, &TfCriarNivelSeguranca::criada, this, [this] {
            // The supervisor is the session's user and no project is current.
            Seguranca::MarcarConexao(m_dm.banco(), m_contexto.CodigoUsuario, true);
            gravarConfiguracao();
            m_contexto.EstadoAcesso = SemAcesso;
            FormShow();
        });
        return janela;
    });
}

void TfMain::mnuUsuariosAtividadeClick()
{
    abrirSecundaria(QStringLiteral("TfUsuariosAtividade"), [this] {
        auto *janela = new TfUsuariosAtividade(m_dm, this);
        janela->setWindowFlag(Qt::Window);
        return janela;
    });
}

bool TfMain::TesteUsuarios()
{
    return Seguranca::TesteUsuarios(m_dm.banco());
}

bool TfMain::TesteGrupo()
{
    return Seguranca::TesteGrupo(m_dm.banco());
}

// Uses the first letter of the level, in upper case. For example, "t" disables the management
// commands and "S" also enables Fase, Usuário and Grupo. Any other letter keeps the management
// commands but leaves those three disabled.
void TfMain::AplicarNivelAcesso()
{
    const QChar nivel = m_contexto.NivelAcesso.isEmpty() ? QChar() : m_contexto.NivelAcesso.at(0).toUpper();
    const bool tecnico = nivel == QLatin1Char('T');
    const bool supervisao = nivel == QLatin1Char('S');
    const auto definir = [this](std::initializer_list<const char *> nomes, bool habilitado) {
        for (const char *n : nomes)
            definirHabilitado(QString::fromLatin1(n), habilitado);
    };
    definir({"mnuAplicativo", "mnuProjeto", "mnuRecurso", "mnuEquipe", "mnuCustoProjetoEstimar",
             "mnuDetalharFases", "mnuDetalharCustos", "mnuProjetoSuspender", "mnuProjetoReativar",
             "mnuProjetoFinalizar"},
            !tecnico);
    definir({"mnuFase", "mnuUsuario", "mnuGrupo"}, supervisao);
    // The metric guides that price contracts: supervisor and manager levels.
    definir({"mnuGuiasMetricas"}, !tecnico);
    // For a user other than the supervisor, Finalizar follows the project role instead: it is
    // enabled only when the role starts with "L", which overrides the line above.
    if (m_contexto.CodigoUsuario != QLatin1String("0"))
        definirHabilitado(QStringLiteral("mnuProjetoFinalizar"),
                          m_contexto.PapelProjeto.startsWith(QLatin1Char('L')));
}

// Rebuilds the entries after "Configurar..." from the tool list. It runs at first show, at each
// activation and after a login, so the old entries are removed first to avoid duplicates. If the
// list cannot be read, the menu keeps no tool entries.
void TfMain::MontarMenuFerramentas()
{
    if (!m_menuFerramentas || !m_configura)
        return;
    const QList<QAction *> itens = m_menuFerramentas->actions();
    const qsizetype depois = itens.indexOf(m_configura) + 1;
    for (qsizetype i = depois; i < itens.size(); ++i) {
        m_menuFerramentas->removeAction(itens[i]);
        // Entries created by addAction belong to the menu and are deleted; actions owned by this
        // window are only removed.
        if (itens[i]->parent() == m_menuFerramentas)
            itens[i]->deleteLater();
    }
    QList<QPair<int, QString>> ferramentas;
    if (!LerFerramentas(ferramentas))
        return;
    // The separator after "Configurar..." shows even when no tool follows it.
    m_menuFerramentas->setSeparatorsCollapsible(false);
    m_menuFerramentas->addSeparator();
    for (const auto &[slot, legenda] : std::as_const(ferramentas)) {
        QAction *item = m_menuFerramentas->addAction(legenda);
        // The object name carries the slot. For example, slot 3 gives "Path3".
        item->setObjectName(QStringLiteral("Path") + QString::number(slot));
        // The slot is captured instead of the path; iniciarFerramenta reads the path at click
        // time.
        connect(item, &QAction::triggered, this, [this, slot] { iniciarFerramenta(slot); });
    }
}

bool TfMain::LerFerramentas(QList<QPair<int, QString>> &ferramentas) const
{
    QList<ListaFerramentas::Ferramenta> lista;
    if (!ListaFerramentas().Carregar(lista))
        return false;
    for (const ListaFerramentas::Ferramenta &f : std::as_const(lista))
        ferramentas.append({f.slot, f.titulo});
    return true;
}

void TfMain::iniciarFerramenta(int slot)
{
    // The tool as the registry holds it now; started without a shell, and a
    // program that does not start is reported too.
    QList<ListaFerramentas::Ferramenta> lista;
    bool iniciada = false;
    // A slot no longer present in the list leaves iniciada false and shows the message.
    if (ListaFerramentas().Carregar(lista))
        for (const ListaFerramentas::Ferramenta &f : std::as_const(lista))
            if (f.slot == slot)
                iniciada = IniciarFerramenta(f.caminho);
    if (!iniciada)
        Dialogo::mensagem(this, QStringLiteral("Não foi possível executar o arquivo!"));
}

// Closing is refused while any child window stays open. Once they close, the user is marked
// disconnected (only if the Usuario table exists) and the station is removed. A database error is
// shown, but the program still closes.
void TfMain::closeEvent(QCloseEvent *evento)
{
    // Child windows close first; one that refuses (pending changes kept)
    // keeps the program open.
    if (!fecharJanelas()) {
        evento->ignore();
        return;
    }
    try {
        if (!m_contexto.CodigoUsuario.isEmpty() && m_dm.banco().existeTabela(QStringLiteral("Usuario")))
            Seguranca::MarcarConexao(m_dm.banco(), m_contexto.CodigoUsuario, false);
        // Network drive letters do not exist on this system: "MappedLetter" is ignored.
        m_dm.RemoverEstacao();
    } catch (const ErroBanco &e) {
        Dialogo::erro(this, e.mensagem());
    }
    evento->accept();
}

void TfMain::aplicarBarrasRealcadas(bool realcadas)
{
    for (QToolBar *b : {m_barra1, m_barra2}) {
        // The property matches the style sheet selector set in the constructor. Unpolish and
        // polish make the style re-read it, since a changed property alone does not refresh the
        // style sheet.
        b->setProperty("realcada", realcadas);
        b->style()->unpolish(b);
        b->style()->polish(b);
        b->update();
    }
}

void TfMain::aplicarBotoesPlanos(bool planos)
{
    for (QToolBar *b : {m_barra1, m_barra2})
        for (QToolButton *botao : b->findChildren<QToolButton *>())
            botao->setAutoRaise(planos);
}

// Commands.

void TfMain::mnuUsuarioClick()
{
    // The user register opens only once users exist.
    if (!TesteUsuarios())
        return;
    // Looked up with an empty category; 29 is the image index of the mnuUsuario command.
    if (const DescricaoJanela *d = LocalizarJanela(m_catalogo, QStringLiteral("mnuUsuario"), {}))
        abrirDoCatalogo(*d, 29);
}

void TfMain::mnuSairClick()
{
    close();
}

void TfMain::mnuProjetoSelecionarClick()
{
    TfProjetoPesquisar pesquisa(m_dm, this);
    pesquisa.exec();
    // Closing the search without a choice leaves the current project unchanged.
    if (!pesquisa.selecionado())
        return;
    m_contexto.AplicativoCorrente = pesquisa.valor(QStringLiteral("CO_APLICATIVO")).toString();
    m_contexto.ProjetoCorrente = pesquisa.valor(QStringLiteral("CO_PROJETO")).toString();
    m_contexto.CategoriaCorrente = pesquisa.valor(QStringLiteral("CATEGORIA")).toString();
    m_contexto.SituacaoCorrente = pesquisa.valor(QStringLiteral("SITUACAO")).toString();
    // A user other than the supervisor must have a role in the chosen project; without one the
    // choice is refused and the project cleared.
    if (!m_contexto.CodigoUsuario.isEmpty() && m_contexto.CodigoUsuario != QLatin1String("0")) {
        m_contexto.PapelProjeto = Seguranca::PapelDoUsuario(m_dm.banco(), m_contexto.AplicativoCorrente,
                                                            m_contexto.ProjetoCorrente, m_contexto.CodigoUsuario);
        if (m_contexto.PapelProjeto.isEmpty()) {
            Dialogo::mensagem(this, QStringLiteral("Projeto não designado ao usuário!"));
            m_contexto.limparProjeto();
        }
    }
    // The choice is saved before the refresh, because FormShow reloads the context from the
    // settings.
    gravarConfiguracao();
    m_contexto.EstadoAcesso = SemAcesso;
    FormShow();
}

// Maps the dialog's mode to the project action and asks OperacoesProjeto whether the current
// situation allows it. A non-empty refusal text is shown instead of the dialog.
void TfMain::abrirSituacao(int modo)
{
    const auto m = static_cast<TfProjetoFinalizar::Modo>(modo);
    if (!ProjetoSelecionado())
        return;
    using Acao = OperacoesProjeto::Acao;
    const Acao acao = m == TfProjetoFinalizar::Modo::Suspender  ? Acao::Suspender
                      : m == TfProjetoFinalizar::Modo::Reativar ? Acao::Reativar
                                                                : Acao::Finalizar;
    const QString recusa = OperacoesProjeto::VerificarAcao(acao, m_contexto.SituacaoCorrente);
    if (!recusa.isEmpty()) {
        Dialogo::mensagem(this, recusa);
        return;
    }
    TfProjetoFinalizar janela(m_dm, this);
    janela.definirProjeto(m_contexto.AplicativoCorrente, m_contexto.ProjetoCorrente,
                          m_contexto.CategoriaCorrente);
    janela.definirModo(m);
    janela.exibirModal();
}

void TfMain::mnuProjetoSuspenderClick()
{
    abrirSituacao(static_cast<int>(TfProjetoFinalizar::Modo::Suspender));
}
void TfMain::mnuProjetoReativarClick()
{
    abrirSituacao(static_cast<int>(TfProjetoFinalizar::Modo::Reativar));
}
void TfMain::mnuProjetoFinalizarClick()
{
    abrirSituacao(static_cast<int>(TfProjetoFinalizar::Modo::Finalizar));
}

void TfMain::mnuVerificarEstruturaBaseDadosClick()
{
    m_dm.VerificarEstrutura();
    // Failures were already shown by the check itself.
    if (!m_dm.EstruturaAlterada() && m_dm.FalhasEstrutura().isEmpty())
        Dialogo::mensagem(this, QStringLiteral("A estrutura está atualizada!"));
}

namespace
{

void abrirPainel(QWidget *pai, ComandosSistema::Painel painel, const QString &nome)
{
    // The message names the panel through the caption passed by the caller.
    if (!ComandosSistema::abrirPainel(painel))
        Dialogo::mensagem(
            pai, QStringLiteral("Não foi encontrada neste computador uma ferramenta da área de trabalho "
                                "para %1.")
                     .arg(nome));
}

} // namespace

void TfMain::mnuConfiguracoesRegionaisClick()
{
    abrirPainel(this, ComandosSistema::Painel::Regional, QStringLiteral("as configurações regionais"));
}

void TfMain::mnuDataHoraClick()
{
    abrirPainel(this, ComandosSistema::Painel::DataHora, QStringLiteral("ajustar a data e a hora"));
}

void TfMain::mnuPropriedadesVideoClick()
{
    abrirPainel(this, ComandosSistema::Painel::Video, QStringLiteral("as propriedades de vídeo"));
}

void TfMain::mnuPreferenciasClick()
{
    TfPreferencias janela(m_dm, this);
    // "Aplicar" refreshes the whole window (the login is asked again when
    // security is active).
    connect(&janela, &TfPreferencias::aplicado, this, &TfMain::FormShow);
    janela.exibirModal();
}

void TfMain::mnuBarraPrincipalClick()
{
    // QAction has already toggled the check state when triggered fires, so isChecked is the new
    // state.
    const bool visivel = m_comandos.value(QStringLiteral("mnuBarraPrincipal"))->isChecked();
    m_barra1->setVisible(visivel);
    // "1" shows the bar at the next FormShow, and any other value hides it.
    m_dm.configuracao().definir(Configuracao::ProcessingBar,
                                visivel ? QStringLiteral("1") : QStringLiteral("0"));
    gravarConfiguracao();
    recalcularLayout();
}

void TfMain::mnuBarraAuxiliarClick()
{
    const bool visivel = m_comandos.value(QStringLiteral("mnuBarraAuxiliar"))->isChecked();
    m_barra2->setVisible(visivel);
    m_dm.configuracao().definir(Configuracao::UtilsBar, visivel ? QStringLiteral("1") : QStringLiteral("0"));
    // The main bar stays above the auxiliary one (they are on rows of
    // their own, the main bar first).
    gravarConfiguracao();
    recalcularLayout();
}

void TfMain::mnuBarrasRealcadasClick()
{
    aplicarBarrasRealcadas(m_comandos.value(QStringLiteral("mnuBarrasRealcadas"))->isChecked());
    // The raised borders change the bars' height, so the layout values are recalculated.
    recalcularLayout();
}

void TfMain::mnuBotoesRelevoClick()
{
    const bool relevo = m_comandos.value(QStringLiteral("mnuBotoesRelevo"))->isChecked();
    // The relief item is the inverse of FlatButtons: checked means raised buttons and FlatButtons
    // "0".
    aplicarBotoesPlanos(!relevo);
    m_dm.configuracao().definir(Configuracao::FlatButtons,
                                relevo ? QStringLiteral("0") : QStringLiteral("1"));
    gravarConfiguracao();
    recalcularLayout();
}

void TfMain::mnuStatusBarClick()
{
    QAction *item = m_comandos.value(QStringLiteral("mnuStatusBar"));
    // With WindowState other than "0", the bar cannot be shown, so the item is forced off.
    if (m_dm.configuracao().valor(Configuracao::WindowState) != QLatin1String("0"))
        item->setChecked(false);
    statusBar()->setVisible(item->isChecked());
}

void TfMain::mnuSobreClick()
{
    TfSplash sobre(TfSplash::Modo::Sobre, this);
    Dialogo::executar(sobre);
}

void TfMain::mnuFornariHomePageClick()
{
    Configuracao &c = m_dm.configuracao();
    // Settings are reloaded so that an address just changed in Preferências is used.
    c.CarregarConfiguracao();
    const QString endereco = c.valor(Configuracao::Fornari).trimmed();
    if (endereco.isEmpty()) {
        Dialogo::mensagem(
            this, QStringLiteral("Endereço não encontrado! Verifique a opção Ferramentas | Preferências"));
        return;
    }
    // fromUserInput also accepts an address typed without a scheme.
    QDesktopServices::openUrl(QUrl::fromUserInput(endereco));
}

void TfMain::mnuVerificarVersaoClick()
{
    Configuracao &c = m_dm.configuracao();
    c.CarregarConfiguracao();
    const QString endereco = c.valor(Configuracao::Update).trimmed();
    if (endereco.isEmpty()) {
        Dialogo::mensagem(
            this, QStringLiteral("Endereço não encontrado! Verifique a opção Ferramentas | Preferências"));
        return;
    }
    const InfoVersao info = InfoVersao::doPrograma();
    // The page name and the executable's file and product versions are appended to the update
    // address as the ver and prd query items.
    QDesktopServices::openUrl(QUrl::fromUserInput(endereco + QStringLiteral("/Zelmora.asp?ver=") +
                                                  info.versaoArquivo + QStringLiteral("&prd=") +
                                                  info.versaoProdutoNumero()));
}

void TfMain::mnuManualRTFClick()
{
    const QString arquivo = IncluirBarra(m_dm.configuracao().valor(Configuracao::RootDirectory)) +
                            QStringLiteral("Help/ManualZor.rtf");
    if (!QFileInfo::exists(arquivo)) {
        Dialogo::mensagem(this, QStringLiteral("Manual RTF não encontrado!"));
        return;
    }
    // openUrl returns false when no program on the desktop handles the file.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)))
        Dialogo::mensagem(this, QStringLiteral("O Word pode não estar instalado!"));
}
