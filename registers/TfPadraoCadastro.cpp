/*
 * Drives the base register window: it builds the include, change, exclude, save and cancel
 * commands as toolbar buttons and as shortcut actions of the window menu, and a record page that
 * holds pnlCadastre above a status bar. The commands switch the window between browse
 * (ModoNavegacao) and edit (ModoEdicao) by enabling and disabling buttons and actions and by
 * hiding the list tab during an edit. Saving and deleting first post to the dataset, then apply
 * its pending changes in one transaction of m_baseDados, catching ErroBanco and Recusa. m_marcador
 * remembers the row to return to on cancel, and m_ativada with m_desativada decide the single
 * automatic load in showEvent. The include and change handlers call iniciarEdicao, then
 * ModoEdicao, then the dataset command.
 */
#include "registers/TfPadraoCadastro.h"

#include "core/Recusa.h"

#include "core/ErroBanco.h"
#include "data/Conjunto.h"
#include "data/TfDMZor.h"
#include "registers/ControleCampo.h"
#include "settings/Configuracao.h"
#include "widgets/CoresJanela.h"
#include "widgets/Dialogo.h"
#include "widgets/ExecutarOperacao.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

const QString TfPadraoCadastro::TextoInclusao = QStringLiteral("Inclusão em andamento...");
const QString TfPadraoCadastro::TextoAlteracao = QStringLiteral("Alteração em andamento...");

// m_baseDados starts as the data module's database and can be replaced with definirBaseDados.
// Every transaction in gravar, excluir and resolverPendencias runs on it.
TfPadraoCadastro::TfPadraoCadastro(TfDMZor &dm, QWidget *parent)
    : TfPadraoLista(dm, parent), m_baseDados(&dm.banco())
{
    btnInclude = criarBotao("btnInclude", QStringLiteral("Incluir"), QStringLiteral("Incluir registro (F2)"),
                            QStyle::SP_FileIcon);
    btnChange = criarBotao("btnChange", QStringLiteral("Alterar"), QStringLiteral("Alterar registro  (F3)"),
                           QStyle::SP_FileDialogContentsView);
    btnExclude = criarBotao("btnExclude", QStringLiteral("Excluir"), QStringLiteral("Excluir registro (F4)"),
                            QStyle::SP_TrashIcon);
    btnSave = criarBotao("btnSave", QStringLiteral("Salvar"), QStringLiteral("Salvar registro (F5)"),
                         QStyle::SP_DialogSaveButton);
    btnCancel = criarBotao("btnCancel", QStringLiteral("Cancelar"),
                           QStringLiteral("Cancelar a operação (F6)"), QStyle::SP_DialogCancelButton);
    // Each command goes in ahead of the action m_acaoPrimeiro, keeping this order, and a separator
    // follows the five.
    for (QToolButton *b : {btnInclude, btnChange, btnExclude, btnSave, btnCancel})
        ToolBar->insertWidget(m_acaoPrimeiro, b);
    ToolBar->insertSeparator(m_acaoPrimeiro);
    btnReport = criarBotao("btnReport", {}, QStringLiteral("Relatório"), QStyle::SP_FileDialogDetailedView);
    btnExcel = criarBotao("btnExcel", {}, QStringLiteral("Excel"), QStyle::SP_FileDialogListView);
    // Report and Excel are placed just before m_acaoSaida and get no handler here.
    ToolBar->insertWidget(m_acaoSaida, btnReport);
    ToolBar->insertWidget(m_acaoSaida, btnExcel);

    // The lambdas call the virtual handlers, so a register's overrides run. The boolean from
    // btnSaveClick is dropped here.
    connect(btnInclude, &QToolButton::clicked, this, [this] { btnIncludeClick(); });
    connect(btnChange, &QToolButton::clicked, this, [this] { btnChangeClick(); });
    connect(btnExclude, &QToolButton::clicked, this, [this] { btnExcludeClick(); });
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { btnCancelClick(); });

    // The window menu; its shortcuts work while the focus is in the window.
    m_mnuCadastro = new QMenu(QStringLiteral("&Cadastro"), this);
    m_mnuCadastro->setObjectName(QStringLiteral("mnuCadastro"));
    // Each action is also added to the window itself with WidgetWithChildrenShortcut. Its key then
    // fires only while the focus is in this window or one of its children.
    auto item = [this](const char *nome, const QString &texto, const QKeySequence &tecla) {
        QAction *a = m_mnuCadastro->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    mnuInclude = item("mnuInclude", QStringLiteral("&Novo"), QKeySequence(Qt::Key_F2));
    mnuChange = item("mnuChange", QStringLiteral("&Altera"), QKeySequence(Qt::Key_F3));
    mnuExclude = item("mnuExclude", QStringLiteral("&Elimina"), QKeySequence(Qt::Key_F4));
    mnuSave = item("mnuSave", QStringLiteral("&Salva"), QKeySequence(Qt::Key_F5));
    mnuCancel = item("mnuCancel", QStringLiteral("&Cancela"), QKeySequence(Qt::Key_F6));
    m_mnuCadastro->addSeparator();
    mnuSair = item("mnuSair", QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4));
    // A key acts only when the matching toolbar button is enabled, so a register that disables a
    // button also blocks its shortcut.
    connect(mnuInclude, &QAction::triggered, this, [this] {
        if (btnInclude->isEnabled())
            btnIncludeClick();
    });
    connect(mnuChange, &QAction::triggered, this, [this] {
        if (btnChange->isEnabled())
            btnChangeClick();
    });
    connect(mnuExclude, &QAction::triggered, this, [this] {
        if (btnExclude->isEnabled())
            btnExcludeClick();
    });
    connect(mnuSave, &QAction::triggered, this, [this] {
        if (btnSave->isEnabled())
            btnSaveClick();
    });
    connect(mnuCancel, &QAction::triggered, this, [this] {
        if (btnCancel->isEnabled())
            btnCancelClick();
    });
    // Alt+F4 goes straight to btnExitClick, with no enabled check.
    connect(mnuSair, &QAction::triggered, this, [this] { btnExitClick(); });

    // The record page is added after the tabs that TfPadraoLista has already put in PageControl.
    tabCadastre = new QWidget;
    tabCadastre->setObjectName(QStringLiteral("tabCadastre"));
    PageControl->addTab(tabCadastre, QStringLiteral("Cadastro"));
    pnlCadastre = new QFrame(tabCadastre);
    pnlCadastre->setObjectName(QStringLiteral("pnlCadastre"));
    pnlCadastre->setFrameShape(QFrame::StyledPanel);
    pnlCadastre->setAutoFillBackground(true);
    StatusBar = new QStatusBar(tabCadastre);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    m_status = new QLabel(StatusBar);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    StatusBar->addWidget(m_status, 1);
    auto *pagina = new QVBoxLayout(tabCadastre);
    pagina->setContentsMargins(4, 4, 4, 0);
    pagina->setSpacing(2);
    pagina->addWidget(pnlCadastre, 1);
    pagina->addWidget(StatusBar);
}

TfPadraoCadastro::~TfPadraoCadastro() = default;

// The text is kept so that TextoStatus can read it back. resolverPendencias treats a non-empty
// text as an edit in progress.
void TfPadraoCadastro::definirTextoStatus(const QString &texto)
{
    m_textoStatus = texto;
    m_status->setText(texto);
}

// A null dataset counts as not editing.
bool TfPadraoCadastro::emEdicao() const
{
    return conjunto() && (conjunto()->estado() == Conjunto::Estado::Edicao ||
                          conjunto()->estado() == Conjunto::Estado::Insercao);
}

void TfPadraoCadastro::iniciarEdicao(bool inclusao)
{
    m_inclusao = inclusao;
    definirTextoStatus(inclusao ? TextoInclusao : TextoAlteracao);
}

// The browse state ends the include flag, clears the status and shows the list tab again. The
// toolbar takes the focus only when the window is visible.
void TfPadraoCadastro::ModoNavegacao()
{
    m_inclusao = false;
    definirTextoStatus({});
    for (QToolButton *b : {btnFirst, btnPrior, btnNext, btnLast, btnAscending, btnDescending, btnRefresh,
                           btnInclude, btnChange, btnExclude})
        b->setEnabled(true);
    btnSave->setEnabled(false);
    btnCancel->setEnabled(false);
    for (QAction *a : {mnuInclude, mnuChange, mnuExclude})
        a->setEnabled(true);
    mnuSave->setEnabled(false);
    mnuCancel->setEnabled(false);
    PageControl->setTabVisible(PageControl->indexOf(tabList), true);
    if (isVisible())
        ToolBar->setFocus();
}

// The current row is stored only when the dataset has fields. Otherwise m_marcador keeps its
// value, which is -1 after a save or a cancel. The list tab is hidden so the user cannot leave the
// record page during the edit.
void TfPadraoCadastro::ModoEdicao()
{
    if (conjunto() && conjunto()->quantidadeCampos() > 0)
        m_marcador = conjunto()->linhaAtual();
    for (QToolButton *b : {btnFirst, btnPrior, btnNext, btnLast, btnAscending, btnDescending, btnRefresh,
                           btnInclude, btnChange, btnExclude})
        b->setEnabled(false);
    btnSave->setEnabled(true);
    btnCancel->setEnabled(true);
    for (QAction *a : {mnuInclude, mnuChange, mnuExclude})
        a->setEnabled(false);
    mnuSave->setEnabled(true);
    mnuCancel->setEnabled(true);
    PageControl->setCurrentWidget(tabCadastre);
    PageControl->setTabVisible(PageControl->indexOf(tabList), false);
}

// The edit is cancelled first, then any cached updates are dropped, then the old row is restored.
// For example, with m_marcador 7 and 5 rows fetched, it moves to row 4.
void TfPadraoCadastro::CancelarEdicao()
{
    if (Conjunto *c = conjunto()) {
        if (emEdicao())
            c->Cancelar();
        // A record whose save the database refused is still pending.
        if (c->PossuiPendencias())
            c->CancelarAtualizacoes();
        if (m_marcador >= 0 && c->aberto() && !c->vazio())
            c->irPara(qMin(m_marcador, c->quantidadeBuscada() - 1));
    }
    m_marcador = -1;
    ModoNavegacao();
}

// This collects every descendant widget that is also a ControleCampo. The check uses dynamic_cast
// because ControleCampo is not a QWidget type.
QList<ControleCampo *> TfPadraoCadastro::controles() const
{
    QList<ControleCampo *> r;
    // findChildren walks the children depth first in creation order.
    for (QWidget *w : findChildren<QWidget *>())
        if (auto *c = dynamic_cast<ControleCampo *>(w))
            r << c;
    return r;
}

bool TfPadraoCadastro::CampoObrigatorioVazio(QWidget *form)
{
    if (!form)
        return false;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        auto *c = dynamic_cast<ControleCampo *>(w);
        // A control is skipped when it is not a ControleCampo, is not required, is disabled, or
        // has non-blank text. Text made only of spaces counts as empty.
        if (!c || !c->obrigatorio() || !w->isEnabled() || !c->textoAtual().trimmed().isEmpty())
            continue;
        QApplication::beep();
        Dialogo::mensagem(this, QStringLiteral("O campo deve conter valor"));
        w->setFocus();
        return true;
    }
    return false;
}

void TfPadraoCadastro::MostrarErroBanco(const ErroBanco &erro)
{
    QApplication::beep();
    Dialogo::mensagem(this, erro.mensagem());
}

// Only controls bound to this window's dataset are written. The first failure shows its message,
// takes the focus and stops the loop, so later controls are not written.
bool TfPadraoCadastro::gravarControles()
{
    for (ControleCampo *c : controles()) {
        if (c->conjunto() != conjunto())
            continue;
        QString erro;
        if (!c->gravar(&erro)) {
            QApplication::beep();
            Dialogo::mensagem(this, erro);
            c->widget()->setFocus();
            return false;
        }
    }
    return true;
}

void TfPadraoCadastro::btnIncludeClick()
{
    Conjunto *c = conjunto();
    if (!c)
        return;
    PageControl->setCurrentWidget(tabCadastre);
    // When the dataset is closed or empty, the list is loaded first. If rows come back, column 0
    // becomes the search column.
    if (!c->aberto() || c->vazio()) {
        CarregarLista();
        if (!c->vazio())
            definirColunaPesquisa(0);
    }
    // The edit state is set before Incluir runs. If Incluir fails or throws ErroBanco,
    // CancelarEdicao returns the window to browse.
    iniciarEdicao(true);
    ModoEdicao();
    QString erro;
    bool ok = false;
    try {
        ok = c->Incluir(&erro);
    } catch (const ErroBanco &e) {
        erro = e.mensagem();
    }
    if (!ok) {
        QApplication::beep();
        Dialogo::mensagem(this, erro);
        CancelarEdicao();
    }
}

// A change needs an open, non-empty dataset. Unlike include, an ErroBanco thrown by Alterar is not
// caught here.
void TfPadraoCadastro::btnChangeClick()
{
    Conjunto *c = conjunto();
    if (!c || !c->aberto() || c->vazio())
        return;
    PageControl->setCurrentWidget(tabCadastre);
    iniciarEdicao(false);
    ModoEdicao();
    QString erro;
    if (!c->Alterar(&erro)) {
        QApplication::beep();
        Dialogo::mensagem(this, erro);
        CancelarEdicao();
    }
}

void TfPadraoCadastro::btnExcludeClick()
{
    excluirRegistro();
}

// Each wrapper passes exactly one of the two callbacks, and the other stays empty.
bool TfPadraoCadastro::excluirRegistro(const std::function<void()> &dependentes)
{
    return excluir(dependentes, {});
}

bool TfPadraoCadastro::excluirPorOperacao(const std::function<void(const Conjunto::Pendencia &)> &escrever)
{
    return excluir({}, escrever);
}

QGridLayout *TfPadraoCadastro::gradeCampos()
{
    // The grid is made on first use. Column 1, the controls, takes the extra width. The row
    // stretch starts on row 0 and is moved by reservarLinhasCampos.
    if (!m_gradeCampos) {
        m_gradeCampos = new QGridLayout(pnlCadastre);
        m_gradeCampos->setContentsMargins(16, 16, 16, 16);
        m_gradeCampos->setHorizontalSpacing(10);
        m_gradeCampos->setVerticalSpacing(8);
        m_gradeCampos->setColumnStretch(1, 1);
        m_gradeCampos->setRowStretch(0, 1);
    }
    return m_gradeCampos;
}

// The stretch moves to the first free row, which keeps the fields at the top. For example, with
// m_linhaCampos at 3 and linhas 2, row 3 gets stretch 0 and row 5 gets stretch 1.
void TfPadraoCadastro::reservarLinhasCampos(int linhas)
{
    QGridLayout *grade = gradeCampos();
    grade->setRowStretch(m_linhaCampos, 0);
    m_linhaCampos += linhas;
    grade->setRowStretch(m_linhaCampos, 1);
}

int TfPadraoCadastro::campoRotulado(const QString &rotulo, QWidget *controle, QWidget *lado)
{
    QGridLayout *grade = gradeCampos();
    auto *l = new QLabel(rotulo, pnlCadastre);
    l->setBuddy(controle);
    // The row is read before reservarLinhasCampos advances the counter, so the returned value is
    // the row just filled.
    const int linha = m_linhaCampos;
    grade->addWidget(l, linha, 0, Qt::AlignRight);
    if (lado) {
        // A hint or a name right after its box.
        auto *junto = new QHBoxLayout;
        junto->addWidget(controle);
        junto->addWidget(lado);
        junto->addStretch(1);
        grade->addLayout(junto, linha, 1);
    } else {
        grade->addWidget(controle, linha, 1, Qt::AlignLeft);
    }
    reservarLinhasCampos(1);
    return linha;
}

QWidget *TfPadraoCadastro::controleDoCampo(const QString &campo) const
{
    // An empty name gives null. Otherwise the first control on this dataset whose field matches,
    // ignoring case, is returned.
    if (campo.isEmpty())
        return nullptr;
    for (ControleCampo *c : controles())
        if (c->conjunto() == conjunto() && c->campo().compare(campo, Qt::CaseInsensitive) == 0)
            return c->widget();
    return nullptr;
}

bool TfPadraoCadastro::executarOperacao(const std::function<void()> &operacao)
{
    // ExecutarOperacao gets a lookup from field name to control, so a refusal can move the focus
    // to that control.
    return ExecutarOperacao(this, operacao, [this](const QString &campo) { return controleDoCampo(campo); });
}

bool TfPadraoCadastro::excluir(const std::function<void()> &dependentes,
                               const std::function<void(const Conjunto::Pendencia &)> &escrever)
{
    Conjunto *c = conjunto();
    // Deletion needs an open, non-empty dataset. If Excluir succeeds but leaves no pending change,
    // nothing is applied and the result is false.
    if (!c || !c->aberto() || c->vazio())
        return false;
    bool excluido = false;
    try {
        // No cursor stays open while the transaction writes.
        c->buscarRestantes();
        QString erro;
        if (!c->Excluir(&erro)) {
            QApplication::beep();
            Dialogo::mensagem(this, erro);
        } else if (c->PossuiPendencias()) {
            // dependentes runs before the dataset's own updates, inside the same transaction. When
            // escrever is given, it writes the updates in place of the default apply.
            m_baseDados->transacao([&] {
                if (dependentes)
                    dependentes();
                if (escrever)
                    c->AplicarAtualizacoes(escrever);
                else
                    c->AplicarAtualizacoes();
            });
            excluido = true;
        }
    } catch (const ErroBanco &e) {
        // The record reappears.
        c->CancelarAtualizacoes();
        MostrarErroBanco(e);
    } catch (const Recusa &r) {
        // A refusal is undone like a database error, but its own message is shown.
        c->CancelarAtualizacoes();
        QApplication::beep();
        Dialogo::mensagem(this, r.mensagem());
    }
    // The window returns to browse whether or not the deletion went through.
    ModoNavegacao();
    return excluido;
}

bool TfPadraoCadastro::btnSaveClick()
{
    return gravarRegistro();
}

bool TfPadraoCadastro::gravarRegistro(const std::function<void()> &dependentes)
{
    return gravar(dependentes, {});
}

bool TfPadraoCadastro::gravarPorOperacao(const std::function<void(const Conjunto::Pendencia &)> &escrever)
{
    return gravar({}, escrever);
}

bool TfPadraoCadastro::gravar(const std::function<void()> &dependentes,
                              const std::function<void(const Conjunto::Pendencia &)> &escrever)
{
    Conjunto *c = conjunto();
    if (!c)
        return false;
    // The record is posted only while it is in edit. If a control or Gravar fails, the window
    // stays in edit and returns false.
    if (emEdicao()) {
        if (!gravarControles())
            return false;
        QString erro;
        if (!c->Gravar(&erro)) {
            QApplication::beep();
            Dialogo::mensagem(this, erro);
            return false;
        }
    }
    // With no edit and no pending change, nothing is written and the window just goes back to
    // browse with true.
    if (c->PossuiPendencias()) {
        try {
            // As in excluir, the remaining rows are fetched before the transaction opens.
            c->buscarRestantes();
            m_baseDados->transacao([&] {
                if (dependentes)
                    dependentes();
                if (escrever)
                    c->AplicarAtualizacoes(escrever);
                else
                    c->AplicarAtualizacoes();
            });
        } catch (const ErroBanco &e) {
            // Nothing was written: the record goes back into edit with what
            // was typed, the commands stay in the edit state.
            if (c->estado() == Conjunto::Estado::Navegacao && c->linhaAtual() >= 0)
                c->Alterar();
            MostrarErroBanco(e);
            return false;
        } catch (const Recusa &r) {
            // A refusal gets the same recovery as a database error. In addition, the control of
            // the refused field, when there is one, takes the focus.
            if (c->estado() == Conjunto::Estado::Navegacao && c->linhaAtual() >= 0)
                c->Alterar();
            QApplication::beep();
            Dialogo::mensagem(this, r.mensagem());
            if (QWidget *w = controleDoCampo(r.campo()))
                w->setFocus();
            return false;
        }
    }
    // Only a complete save clears the bookmark. A later cancel then does not move the cursor.
    m_marcador = -1;
    ModoNavegacao();
    return true;
}

void TfPadraoCadastro::btnCancelClick()
{
    CancelarEdicao();
}

// A double-click in the grid only shows the record page; it starts no edit.
void TfPadraoCadastro::DBGridDblClick()
{
    PageControl->setCurrentWidget(tabCadastre);
}

void TfPadraoCadastro::aoNavegar()
{
    // Moving to another record clears the status text.
    definirTextoStatus({});
}

void TfPadraoCadastro::showEvent(QShowEvent *evento)
{
    TfPadraoLista::showEvent(evento);
    // The rest runs once. A window marked deactivated before its first showing, or already in
    // edit, skips the automatic load.
    if (m_ativada)
        return;
    m_ativada = true;
    // The first showing: panel colours, the list page, and the only load
    // the window makes by itself.
    QPalette lista = pnlList->palette();
    lista.setColor(QPalette::Window, CoresJanela::lista(dm().configuracao()));
    pnlList->setPalette(lista);
    QPalette cadastro = pnlCadastre->palette();
    cadastro.setColor(QPalette::Window, CoresJanela::cadastro(dm().configuracao()));
    pnlCadastre->setPalette(cadastro);
    PageControl->setCurrentWidget(tabList);
    if (!m_desativada && !emEdicao()) {
        fixarFiltroBase();
        ModoNavegacao();
        CarregarLista();
    }
    m_desativada = false;
}

void TfPadraoCadastro::changeEvent(QEvent *evento)
{
    TfPadraoLista::changeEvent(evento);
    // Losing activation after the first showing sets m_desativada.
    if (evento->type() == QEvent::ActivationChange && m_ativada && !isActiveWindow())
        m_desativada = true;
}

bool TfPadraoCadastro::resolverPendencias()
{
    Conjunto *c = conjunto();
    // With no dataset, or nothing in edit and nothing pending, there is nothing to resolve and the
    // close may go on.
    if (!c || (!emEdicao() && !c->PossuiPendencias()))
        return true;
    // When the user declines, both the edit and the cached updates are dropped, and the close
    // still goes on.
    if (!Dialogo::Confirmar(this, QStringLiteral("Confirmar atualizações pendentes?"))) {
        c->Cancelar();
        c->CancelarAtualizacoes();
        return true;
    }
    // A record in edit is saved with the register's own rules.
    if (emEdicao() || !TextoStatus().isEmpty())
        return btnSaveClick();
    try {
        c->buscarRestantes();
        m_baseDados->transacao([&] { c->AplicarAtualizacoes(); });
    } catch (const ErroBanco &e) {
        MostrarErroBanco(e);
        return false;
    }
    return true;
}

QWidget *TfPadraoCadastro::proximaCaixa(QWidget *caixa) const
{
    // A box is inside pnlCadastre, enabled, shown there, reachable by Tab, has no focus proxy and
    // is not a button. A line edit must also be editable; otherwise it must be a combo box or a
    // text editor.
    const auto ehCaixa = [this](QWidget *w) {
        if (!pnlCadastre->isAncestorOf(w) || !w->isEnabled() || !w->isVisibleTo(pnlCadastre) ||
            !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || qobject_cast<QAbstractButton *>(w))
            return false;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return !e->isReadOnly();
        return qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w);
    };
    // The page's boxes in tab order, from the page's start (the focus chain is a ring).
    bool depois = false;
    // The walk starts right after pnlCadastre and stops on coming back to it. Widgets before
    // `caixa` are ignored, and if `caixa` is never met the result is null.
    for (QWidget *w = pnlCadastre->nextInFocusChain(); w && w != pnlCadastre; w = w->nextInFocusChain()) {
        if (w == caixa)
            depois = true;
        else if (depois && ehCaixa(w))
            return w;
    }
    return nullptr;
}

void TfPadraoCadastro::keyPressEvent(QKeyEvent *evento)
{
    // The keypad flag is masked out, so the keypad Enter works like Return.
    const Qt::KeyboardModifiers modificadores = evento->modifiers() & ~Qt::KeypadModifier;
    const bool editando = btnSave->isEnabled();
    // While editing, Esc is consumed even when cancel is disabled. In browse it goes on to
    // TfPadraoLista.
    if (evento->key() == Qt::Key_Escape && modificadores == Qt::NoModifier && editando) {
        if (btnCancel->isEnabled())
            btnCancelClick();
        return;
    }
    QWidget *foco = QApplication::focusWidget();
    // Enter acts only while editing and with the focus inside the record page. On the last box it
    // saves instead of moving.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
        modificadores == Qt::NoModifier && editando && foco && pnlCadastre->isAncestorOf(foco)) {
        if (QWidget *proxima = proximaCaixa(foco))
            proxima->setFocus(Qt::TabFocusReason);
        else
            btnSaveClick();
        return;
    }
    TfPadraoLista::keyPressEvent(evento);
}

void TfPadraoCadastro::closeEvent(QCloseEvent *evento)
{
    // The close is refused when the pending changes are not resolved. The dataset is closed before
    // the base handler runs.
    if (!resolverPendencias()) {
        evento->ignore();
        return;
    }
    if (conjunto())
        conjunto()->fechar();
    TfPadraoLista::closeEvent(evento);
}
