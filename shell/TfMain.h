#pragma once

#include "widgets/CatalogoJanelas.h"
#include "widgets/JanelaPrincipal.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>

#include <functional>

class BarraJanelas;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class TfDMZor;
class TfFormPadrao;
struct Contexto;

// The main window: the multi-document frame in which every register and
// counting window opens, the session values (through the data module's
// Contexto), the menus and the two toolbars with their commands, the tab
// bar of open windows, the status bar, and the layout figures the child
// windows place themselves by.
//
// The commands are one table (TfMain.cpp): caption, shortcut, toolbar button
// and hint, icon and the handler; a command without a handler opens the
// window the feature folders' catalogue gives for it, which also states what
// the window needs (a project, a development project). Commands whose windows
// are not part of this version say so in a message.
class TfMain : public JanelaPrincipal
{
    Q_OBJECT
public:
    explicit TfMain(TfDMZor &dm, QWidget *parent = nullptr);
    ~TfMain() override;

    TfDMZor &dm() const { return m_dm; }
    QMdiArea *areaJanelas() const { return m_area; }
    QToolBar *barraPrincipal() const { return m_barra1; }
    QToolBar *barraAuxiliar() const { return m_barra2; }
    BarraJanelas *barraJanelas() const { return m_abas; }
    QAction *comando(const QString &nome) const { return m_comandos.value(nome); }
    QMenu *menuFerramentas() const { return m_menuFerramentas; }

    // The refresh of the whole window: settings, current project, access,
    // colour, title, bars and the enabling of the commands.
    void FormShow();
    void CarregarProjetoCorrente(const QString &aplicativo, const QString &projeto);
    // The tool entries of "Ferramentas" rebuilt from the registry store.
    void MontarMenuFerramentas();
    // Shows the active child window's own menu ("mnuCadastro") in the menu
    // bar, before "Ferramentas", while that window is active.
    void mesclarMenu(QMdiSubWindow *ativa);
    // The tool captions with their slot digit; false when the registry
    // store could not be read.
    bool LerFerramentas(QList<QPair<int, QString>> &ferramentas) const;
    // The help file of the program.
    QString arquivoAjuda() const;
    // The title for the current project.
    QString tituloProjeto() const;

    // Opens the child window of a class once: created by `criar` on first
    // use, registered with the tab bar under the command's icon, shown;
    // later calls bring the same window to the front unchanged.
    QWidget *abrirJanela(const QString &classe, int imagem, const std::function<TfFormPadrao *()> &criar);
    QWidget *janelaAberta(const QString &classe) const { return m_janelas.value(classe); }
    // True once the login step or "Novo Acesso" has ended the program.
    bool encerrando() const { return m_encerrando; }
    // Opens the catalogue's window: modal, or a child window once per class.
    // The window receives a copy of the session; a window bound to a project
    // is closed when the current project changes.
    QWidget *abrirDoCatalogo(const DescricaoJanela &descricao, int imagem = -1);
    const CatalogoJanelas &catalogo() const { return m_catalogo; }
    // Closes every child window (after "Novo Acesso": the previous user's
    // windows). False when one refused to close (pending changes kept).
    bool fecharJanelas();

    // The project required test: with no current application, the message,
    // then the project selection. True when there is a current application.
    bool ProjetoSelecionado(RequisitoJanela requisito = RequisitoJanela::Projeto);

    // One row of the command table (TfMain.cpp).
    struct Comando;

signals:
    // The layout figures changed (resize, toolbar toggles).
    void layoutAlterado();
    // The current project changed (another one selected, the current one
    // deleted); the windows bound to the previous one were closed first.
    void projetoAlterado();

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criarComandos();
    void executar(const Comando &comando);
    void aindaNaoDisponivel();
    // Closes the windows bound to a project when the session's project is no
    // longer the one they were opened under.
    void verificarTrocaProjeto();
    void recalcularLayout();
    void aplicarBarrasRealcadas(bool realcadas);
    void aplicarBotoesPlanos(bool planos);
    void gravarConfiguracao();
    void definirHabilitado(const QString &nome, bool habilitado);
    bool TesteUsuarios();
    bool TesteGrupo();
    void AplicarNivelAcesso();
    // The login step: false when the program is ending.
    bool SolicitarAcesso();
    void papelDoUsuarioNoProjeto();
    // Shows `mensagem` (when not empty) and ends the program.
    void encerrarPrograma(const QString &mensagem);
    void abrirSecundaria(const QString &classe, const std::function<TfFormPadrao *()> &criar);
    void abrirSituacao(int modo);
    void iniciarFerramenta(int slot);

    // Handlers of the commands.
    void mnuUsuarioClick();
    void mnuNivelSegurancaClick();
    void mnuNovoAcessoClick();
    void mnuUsuariosAtividadeClick();
    void mnuSairClick();
    void mnuProjetoSelecionarClick();
    void mnuProjetoSuspenderClick();
    void mnuProjetoReativarClick();
    void mnuProjetoFinalizarClick();
    void mnuVerificarEstruturaBaseDadosClick();
    void mnuConfiguracoesRegionaisClick();
    void mnuDataHoraClick();
    void mnuPropriedadesVideoClick();
    void mnuPreferenciasClick();
    void mnuBarraPrincipalClick();
    void mnuBarraAuxiliarClick();
    void mnuBarrasRealcadasClick();
    void mnuBotoesRelevoClick();
    void mnuStatusBarClick();
    void mnuSobreClick();
    void mnuFornariHomePageClick();
    void mnuVerificarVersaoClick();
    void mnuManualRTFClick();

    TfDMZor &m_dm;
    Contexto &m_contexto;
    QMdiArea *m_area = nullptr;
    QToolBar *m_barra1 = nullptr;
    QToolBar *m_barra2 = nullptr;
    BarraJanelas *m_abas = nullptr;
    QLabel *m_mensagem = nullptr;
    QMenu *m_menuFerramentas = nullptr;
    QPointer<QMenu> m_menuMesclado; // the active child window's own menu, shown in the menu bar
    QAction *m_configura = nullptr;
    QHash<QString, QAction *> m_comandos;
    QHash<QString, QPointer<QWidget>> m_janelas;
    CatalogoJanelas m_catalogo;
    QList<QPointer<QWidget>> m_vinculadas; // windows bound to the project they were opened for
    QString m_aplicativoVinculado, m_projetoVinculado;
    bool m_mostrada = false;
    bool m_recalculando = false;
    bool m_encerrando = false;
};
