/*
 * Login dialog that checks the typed code and password when the password box is left, and only
 * then enables "Entra". eventFilter on the two boxes and on "Entra" drives the control flow.
 * Leaving the code box updates "Nova Senha". Leaving the password box calls edSenhaExit, which
 * counts attempts, asks Seguranca::ConferirAcesso and, when the configured initial password is
 * used, forces a change through trocarSenha. Boolean members carry the state between these
 * handlers, and editing the code box undoes a check. sair stores the outcome in the session's
 * EstadoAcesso, and done clears the typed passwords and records the station when no user was
 * identified.
 */
#include "security/TfAcesso.h"

#include "core/ErroBanco.h"
#include "core/Recusa.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"
#include "widgets/Dialogo.h"
#include "widgets/Icones.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
template <typename T> T *nomeado(T *w, const char *nome)
{
    // Returns the same pointer, so a widget can be created and named in one expression.
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}
} // namespace

TfAcesso::TfAcesso(TfDMZor &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("fAcesso"));
    setWindowTitle(QStringLiteral("Acesso ao Aplicativo"));
    setWindowIcon(QIcon(Icones::logotipo(64)));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto *produto =
        nomeado(new QLabel(QStringLiteral("Zelmora - Análise de Pontos de Função"), this), "lblProduto");
    QFont f = produto->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    produto->setFont(f);
    auto *logo = new QLabel(this);
    logo->setPixmap(Icones::logotipo(48));

    edCoUsuario = nomeado(new QLineEdit(this), "edCoUsuario");
    edCoUsuario->setMaxLength(9);
    edSenha = nomeado(new QLineEdit(this), "edSenha");
    edSenha->setEchoMode(QLineEdit::Password);
    // The box shows "*" for every character.
    edSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    pnlUsuario = nomeado(new QLabel(this), "pnlUsuario");
    pnlUsuario->setFrameShape(QFrame::Panel);
    pnlUsuario->setFrameShadow(QFrame::Sunken);
    pnlUsuario->setMinimumHeight(24);

    btnEntra = nomeado(new QPushButton(QStringLiteral("Entra"), this), "btnEntra");
    btnNovaSenha = nomeado(new QPushButton(QStringLiteral("Nova Senha"), this), "btnNovaSenha");
    btnCancela = nomeado(new QPushButton(QStringLiteral("Cancela"), this), "btnCancela");
    btnSai = nomeado(new QPushButton(QStringLiteral("Sai"), this), "btnSai");
    // Enter belongs to the boxes (it checks the password), never to a button.
    for (QPushButton *b : {btnEntra, btnNovaSenha, btnCancela, btnSai}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *topo = new QHBoxLayout;
    topo->addWidget(logo);
    topo->addWidget(produto, 1);
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Código"), edCoUsuario);
    campos->addRow(QStringLiteral("Senha"), edSenha);
    campos->addRow(pnlUsuario);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnEntra, btnNovaSenha, btnCancela, btnSai})
        botoes->addWidget(b);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addLayout(campos);
    l->addLayout(botoes);
    // The dialog's size follows the layout's size hint and cannot be resized.
    l->setSizeConstraint(QLayout::SetFixedSize);

    // The checks run from eventFilter rather than from signals, so focus loss and Enter can be
    // told apart.
    edCoUsuario->installEventFilter(this);
    edSenha->installEventFilter(this);
    btnEntra->installEventFilter(this);
    // Marks a typed change, so leaving the box again without typing does not count as another
    // attempt.
    connect(edSenha, &QLineEdit::textEdited, this, [this] { m_senhaDigitada = true; });
    connect(edCoUsuario, &QLineEdit::textEdited, this, [this] {
        // Another code: the check and the new password belong to the code checked.
        m_senhaDigitada = true;
        if (m_conferido) {
            m_conferido = false;
            m_novaSenha = false;
            m_trocaObrigatoria = false;
            btnEntra->setEnabled(false);
            btnNovaSenha->setEnabled(false);
            pnlUsuario->clear();
        }
    });
    connect(btnEntra, &QPushButton::clicked, this, &TfAcesso::btnEntraClick);
    connect(btnNovaSenha, &QPushButton::clicked, this, &TfAcesso::btnNovaSenhaClick);
    connect(btnCancela, &QPushButton::clicked, this, &TfAcesso::btnCancelaClick);
    connect(btnSai, &QPushButton::clicked, this, &TfAcesso::btnSaiClick);
    // Called last, because it touches every widget made above.
    FormActivate();
}

TfAcesso::~TfAcesso()
{
    // The held passwords are overwritten with spaces before the dialog goes away.
    m_ultimaSenha.fill(QLatin1Char(' '));
    m_novaSenhaPrimeira.fill(QLatin1Char(' '));
}

void TfAcesso::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // FormShow: centred on the screen.
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

void TfAcesso::FormActivate()
{
    // Attempts, flags, boxes and the checked user all start over.
    m_tentativas = 0;
    m_conferido = false;
    m_novaSenha = false;
    m_trocaObrigatoria = false;
    m_senhaDigitada = false;
    m_identificado = false;
    m_ultimaSenha.clear();
    m_novaSenhaPrimeira.clear();
    m_usuario = {};
    btnEntra->setEnabled(false);
    btnNovaSenha->setEnabled(false);
    edCoUsuario->clear();
    edSenha->clear();
    pnlUsuario->clear();
    edCoUsuario->setFocus();
}

bool TfAcesso::eventFilter(QObject *objeto, QEvent *evento)
{
    // Once done has started, clearing edSenha or moving focus must not trigger a check.
    if (m_encerrando)
        return QDialog::eventFilter(objeto, evento);
    // Focus lost because the window was deactivated or a popup opened is not a leave. Switching to
    // another application does not count.
    const bool saida = evento->type() == QEvent::FocusOut &&
                       static_cast<QFocusEvent *>(evento)->reason() != Qt::ActiveWindowFocusReason &&
                       static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason;
    const bool enter =
        evento->type() == QEvent::KeyPress && (static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Return ||
                                               static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Enter);
    if (objeto == btnEntra && enter) {
        // Enter on a focused "Entra" enters, as a click does.
        if (btnEntra->isEnabled())
            btnEntra->click();
        return true;
    }
    // A leave or Enter in the code box refreshes "Nova Senha". Enter also moves to the password
    // box and is consumed.
    if (objeto == edCoUsuario && (saida || enter)) {
        edCoUsuarioExit();
        if (enter) {
            edSenha->setFocus();
            return true;
        }
    } else if (objeto == edSenha && (saida || enter)) {
        // Clicking "Cancela" or "Sai" is not an attempt; Tab, which lands on
        // "Cancela" while "Entra" is still disabled, is one, as Enter is.
        const QWidget *destino = QApplication::focusWidget();
        if (saida && static_cast<QFocusEvent *>(evento)->reason() != Qt::TabFocusReason &&
            (destino == btnCancela || destino == btnSai))
            return QDialog::eventFilter(objeto, evento);
        // One leave of the box, however signalled, is one attempt.
        if (m_senhaDigitada || edSenha->text().trimmed().isEmpty() || m_novaSenha) {
            // An untouched, non-empty box is not checked again. An empty box always goes through
            // so its message shows, and so does every leave while a new password is being typed.
            m_senhaDigitada = false;
            edSenhaExit();
        }
        if (enter)
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfAcesso::edCoUsuarioExit()
{
    // "Nova Senha" serves only the active user who has just passed the check.
    btnNovaSenha->setEnabled(m_conferido && Seguranca::PodeTrocarSenha(m_usuario));
}

void TfAcesso::btnNovaSenhaClick()
{
    // The guard matches the button's enabled state, because edSenhaExit also calls this directly.
    // The first entry is cleared so the double entry starts over.
    if (!m_conferido || !Seguranca::PodeTrocarSenha(m_usuario))
        return;
    Dialogo::mensagem(this, QStringLiteral("Forneça a nova senha!"));
    m_novaSenha = true;
    m_novaSenhaPrimeira.clear();
    edSenha->clear();
    edSenha->setFocus();
}

void TfAcesso::edSenhaExit()
{
    // A missing code is reported first, before the password is looked at.
    pnlUsuario->clear();
    if (edCoUsuario->text().trimmed().isEmpty()) {
        Dialogo::mensagem(this, QStringLiteral("Forneça o código de identificação!"));
        edCoUsuario->setFocus();
        return;
    }
    if (edSenha->text().trimmed().isEmpty()) {
        // An emptied box cancels an optional new password and restores the last checked password.
        // A forced change asks again instead.
        if (m_novaSenha && !m_trocaObrigatoria) {
            m_novaSenha = false;
            m_novaSenhaPrimeira.clear();
            edSenha->setText(m_ultimaSenha);
            if (m_conferido)
                pnlUsuario->setText(m_usuario.nome);
        } else {
            Dialogo::mensagem(this, m_novaSenha ? QStringLiteral("Forneça a nova senha!")
                                                : QStringLiteral("Forneça a senha!"));
            edSenha->setFocus();
        }
        return;
    }
    // A new password after a successful check goes to trocarSenha and uses no attempt.
    if (m_novaSenha && m_conferido) {
        trocarSenha(edSenha->text());
        return;
    }

    // Attempts are counted before the check. The first two leaves are checked, and the third
    // reaches 3 and ends with "Limite esgotado" unchecked.
    ++m_tentativas;
    if (m_tentativas >= 3) {
        sair(QStringLiteral("Limite esgotado"));
        return;
    }
    Seguranca::Identificacao id;
    try {
        id = Seguranca::ConferirAcesso(m_dm.banco(), edCoUsuario->text(), edSenha->text());
    } catch (const ErroBanco &e) {
        Dialogo::erro(this, e.mensagem());
        return;
    }
    // An unknown code and a wrong password get the same message and both disable the buttons.
    if (!id.conferido) {
        m_conferido = false;
        btnEntra->setEnabled(false);
        btnNovaSenha->setEnabled(false);
        Dialogo::mensagem(this, Seguranca::UsuarioNaoRegistrado);
        edCoUsuario->setFocus();
        return;
    }
    m_conferido = true;
    m_usuario = id;
    // The checked password is kept so that cancelling a new password can put it back.
    m_ultimaSenha = edSenha->text();
    btnNovaSenha->setEnabled(Seguranca::PodeTrocarSenha(id));
    pnlUsuario->setText(id.nome);
    // The initial password of the supervisor must be replaced at its first use.
    const QString inicial = m_dm.configuracao().valor(Configuracao::SenhaInicial);
    // This applies to any user whose password equals the configured initial one, compared exactly,
    // and only when that value is non-empty.
    if (!inicial.isEmpty() && edSenha->text() == inicial) {
        m_trocaObrigatoria = true;
        btnEntra->setEnabled(false);
        btnNovaSenhaClick();
        return;
    }
    btnEntra->setEnabled(true);
    btnEntra->setFocus();
}

void TfAcesso::trocarSenha(const QString &texto)
{
    // The first call stores the entry, and the second compares against it.
    if (m_novaSenhaPrimeira.isEmpty()) {
        // The new password is typed twice.
        m_novaSenhaPrimeira = texto;
        edSenha->clear();
        Dialogo::mensagem(this, QStringLiteral("Confirme a nova senha!"));
        edSenha->setFocus();
        return;
    }
    const QString primeira = m_novaSenhaPrimeira;
    // The first entry is cleared before comparing, so a mismatch restarts from the first entry.
    m_novaSenhaPrimeira.clear();
    edSenha->clear();
    if (texto != primeira) {
        Dialogo::mensagem(this, QStringLiteral("As senhas não conferem! Forneça a nova senha!"));
        edSenha->setFocus();
        return;
    }
    const QString inicial = m_dm.configuracao().valor(Configuracao::SenhaInicial);
    // A forced change may not keep the initial password.
    if (m_trocaObrigatoria && texto == inicial) {
        Dialogo::mensagem(this, QStringLiteral("A nova senha deve ser diferente da senha inicial!"));
        edSenha->setFocus();
        return;
    }
    QString erro;
    try {
        // AlterarSenha checks again that the user is active, inside its own transaction. A refusal
        // and a database error are shown alike.
        Seguranca::AlterarSenha(m_dm.banco(), m_usuario.codigo, texto);
    } catch (const Recusa &r) {
        erro = r.mensagem();
    } catch (const ErroBanco &e) {
        erro = e.mensagem();
    }
    if (!erro.isEmpty()) {
        Dialogo::erro(this, erro);
        edSenha->setFocus();
        return;
    }
    // On success the box holds the new password, and m_senhaDigitada is false, so leaving the box
    // does not check it again.
    m_novaSenha = false;
    m_trocaObrigatoria = false;
    m_ultimaSenha = texto;
    edSenha->setText(texto);
    m_senhaDigitada = false;
    pnlUsuario->setText(m_usuario.nome);
    Dialogo::mensagem(this, QStringLiteral("Senha alterada!"));
    btnEntra->setEnabled(true);
    btnEntra->setFocus();
}

void TfAcesso::btnEntraClick()
{
    // Entra is ignored while a forced change is pending.
    if (!m_conferido || m_trocaObrigatoria)
        return;
    // done reads m_identificado to decide whether m_usuario is kept.
    m_identificado = true;
    accept();
}

void TfAcesso::btnCancelaClick()
{
    sair(QStringLiteral("Acesso cancelado"));
}

void TfAcesso::btnSaiClick()
{
    sair(QStringLiteral("Sair"));
}

void TfAcesso::sair(const QString &estado)
{
    // "Sair" and "Limite esgotado" are the states MotivoEncerramento tests. "Acesso cancelado"
    // matches neither, so the result then depends on the name and status.
    m_dm.contexto().EstadoAcesso = estado;
    reject();
}

void TfAcesso::done(int resultado)
{
    // Set first, so that clearing edSenha below cannot start a check in eventFilter. This runs for
    // accept, reject and closing alike.
    m_encerrando = true;
    if (!m_identificado)
        m_usuario = {};
    m_ultimaSenha.clear();
    edSenha->clear();
    // FormClose: the station is recorded whatever the outcome, with the
    // user the session holds then; an identified user is recorded by
    // Seguranca::Entrar once the caller has made him the session's user.
    if (!m_estacaoRegistrada && !m_identificado) {
        // Set before the call, so the station is recorded at most once even if done runs again.
        m_estacaoRegistrada = true;
        try {
            m_dm.RegistrarEstacao();
        } catch (const ErroBanco &e) {
            Dialogo::erro(this, e.mensagem());
        }
    }
    QDialog::done(resultado);
}
