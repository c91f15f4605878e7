/*
 * The dialog that changes a project's situation. The caller fills the three labels with
 * definirProjeto and picks the one allowed action with definirModo. Confirma reads the labels and
 * the checked radio button. For Finalizar it first shows a summary and asks for confirmation, then
 * OperacoesProjeto::MudarSituacao runs the change and sends each step to the read-only log through
 * registrar. After success Confirma is disabled; if the project is the session's current one, the
 * session context gets the new situation and is saved. Recusa exceptions show a message and
 * ErroBanco exceptions show an error.
 */
#include "shell/TfProjetoFinalizar.h"

#include "core/OperacoesProjeto.h"
#include "core/Recusa.h"

#include "core/Vocabulario.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"
#include "widgets/CoresJanela.h"
#include "widgets/Dialogo.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// Sets the object name and returns the same pointer, so widgets are created and named in one
// expression.
template <class T> T *nomeado(T *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

} // namespace

TfProjetoFinalizar::TfProjetoFinalizar(TfDMZor &dm, QWidget *parent) : TfFormPadrao(dm, parent)
{
    setObjectName(QStringLiteral("fProjetoFinalizar"));
    setWindowTitle(QStringLiteral("ZOR"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *grupoModo = nomeado(new QGroupBox(this), "GroupBox2");
    btnSuspender = nomeado(new QRadioButton(QStringLiteral("Suspender"), grupoModo), "btnSuspender");
    btnReativar = nomeado(new QRadioButton(QStringLiteral("Reativar"), grupoModo), "btnReativar");
    btnFinalizar = nomeado(new QRadioButton(QStringLiteral("Finalizar"), grupoModo), "btnFinalizar");
    auto *lm = new QVBoxLayout(grupoModo);
    lm->addWidget(btnSuspender);
    lm->addWidget(btnReativar);
    lm->addWidget(btnFinalizar);
    lm->addStretch();

    auto *grupoDados = nomeado(new QGroupBox(QStringLiteral(" Dados do Projeto "), this), "GroupBox1");
    lblCodAplicativo = nomeado(new QLabel(grupoDados), "lblCodAplicativo");
    lblCodProjeto = nomeado(new QLabel(grupoDados), "lblCodProjeto");
    lblCatProjeto = nomeado(new QLabel(grupoDados), "lblCatProjeto");
    // Bold copy of the form's font for the three value labels; they are mouse-selectable so the
    // codes can be copied.
    QFont negrito = font();
    negrito.setBold(true);
    for (QLabel *l : {lblCodAplicativo, lblCodProjeto, lblCatProjeto}) {
        l->setFont(negrito);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    auto *ld = new QFormLayout(grupoDados);
    ld->addRow(QStringLiteral("Aplicativo:"), lblCodAplicativo);
    ld->addRow(QStringLiteral("Projeto:"), lblCodProjeto);
    ld->addRow(QStringLiteral("Categoria:"), lblCatProjeto);

    Memo = nomeado(new QPlainTextEdit(this), "Memo");
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette paleta = Memo->palette();
    // The log background comes from CoresJanela::cadastro for the current settings; the text is
    // forced to black so it does not follow the default palette on that background.
    paleta.setColor(QPalette::Base, CoresJanela::cadastro(dm.configuracao()));
    paleta.setColor(QPalette::Text, Qt::black);
    Memo->setPalette(paleta);

    btnConfirma = nomeado(new QPushButton(QStringLiteral("&Confirma"), this), "btnConfirma");
    btnSai = nomeado(new QPushButton(QStringLiteral("Sai&r"), this), "btnSai");

    auto *topo = new QHBoxLayout;
    topo->addWidget(grupoModo);
    // Stretch 1 gives the data group the extra width; the mode group keeps its natural size.
    topo->addWidget(grupoDados, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnSai);
    auto *fundo = new QVBoxLayout(this);
    fundo->addLayout(topo);
    fundo->addWidget(Memo, 1);
    fundo->addLayout(botoes);
    resize(460, 320);

    connect(btnConfirma, &QPushButton::clicked, this, &TfProjetoFinalizar::btnConfirmaClick);
    // Sair closes with result 0 and changes nothing.
    connect(btnSai, &QPushButton::clicked, this, [this] { encerrar(0); });
}

void TfProjetoFinalizar::definirProjeto(const QString &aplicativo, const QString &projeto,
                                        const QString &categoria)
{
    lblCodAplicativo->setText(aplicativo);
    lblCodProjeto->setText(projeto);
    lblCatProjeto->setText(categoria);
}

// Exactly one radio button ends up enabled and checked, so btnConfirmaClick can only pick that
// action. If this is never called, nothing is checked and Confirma returns without doing anything.
void TfProjetoFinalizar::definirModo(Modo modo)
{
    btnSuspender->setEnabled(modo == Modo::Suspender);
    btnReativar->setEnabled(modo == Modo::Reativar);
    btnFinalizar->setEnabled(modo == Modo::Finalizar);
    btnSuspender->setChecked(modo == Modo::Suspender);
    btnReativar->setChecked(modo == Modo::Reativar);
    btnFinalizar->setChecked(modo == Modo::Finalizar);
}

void TfProjetoFinalizar::changeEvent(QEvent *evento)
{
    // The base handler runs first; only an activation change that leaves this window active clears
    // the log.
    TfFormPadrao::changeEvent(evento);
    // The log starts empty every time the window becomes active.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        Memo->clear();
}

void TfProjetoFinalizar::registrar(const QString &linha)
{
    // MudarSituacao runs synchronously inside the click handler with no event loop between steps,
    // so without the repaint the lines would only show up at the end.
    Memo->appendPlainText(linha);
    // The line is on screen before the next step's work starts.
    Memo->repaint();
}

void TfProjetoFinalizar::btnConfirmaClick()
{
    const QString aplicativo = lblCodAplicativo->text();
    const QString projeto = lblCodProjeto->text();
    using Acao = OperacoesProjeto::Acao;
    // The action comes from whichever radio button is checked; with none checked the click does
    // nothing.
    Acao acao;
    if (btnSuspender->isChecked())
        acao = Acao::Suspender;
    else if (btnReativar->isChecked())
        acao = Acao::Reativar;
    else if (btnFinalizar->isChecked())
        acao = Acao::Finalizar;
    else
        return;
    const QString categoria = lblCatProjeto->text();
    // Finalizar needs a Desenvolvimento or Melhoria category. Any other label text, including an
    // empty one, disables Confirma and saves the context without touching the database.
    if (acao == Acao::Finalizar && categoria != Vocabulario::Desenvolvimento && categoria != Vocabulario::Melhoria) {
        // A project of no known category has nothing to finalize.
        btnConfirma->setEnabled(false);
        dm().GravarContexto();
        return;
    }
    // The summary is built by a separate OperacoesProjeto over the same database, before any
    // change is made.
    if (acao == Acao::Finalizar) {
        // What finalizing will do, read before it is done: it cannot be undone.
        QString resumo;
        try {
            resumo = OperacoesProjeto(dm().banco()).ResumoFinalizacao(aplicativo, projeto);
        } catch (const Recusa &r) {
            Dialogo::mensagem(this, r.mensagem());
            return;
        } catch (const ErroBanco &e) {
            // The summary only informs: the question is still asked, and the
            // finalization reports its own failure.
            resumo = QStringLiteral("Não foi possível resumir o projeto: %1").arg(e.mensagem());
        }
        // Declining returns with nothing changed and Confirma still enabled.
        if (!Dialogo::Confirmar(this, resumo + QStringLiteral("\n\nFinalizar o projeto?")))
            return;
    }
    QString situacao;
    try {
        // MudarSituacao returns the new situation string; the lambda passes each step's text to
        // registrar, which shows it at once.
        situacao = OperacoesProjeto(dm().banco())
                       .MudarSituacao(aplicativo, projeto, acao, [this](const QString &etapa) { registrar(etapa); });
    } catch (const Recusa &r) {
        // The log stays as far as it got; Confirma stays enabled.
        Dialogo::mensagem(this, r.mensagem());
        return;
    } catch (const ErroBanco &e) {
        Dialogo::erro(this, e.mensagem());
        return;
    }
    // Disabled only after success, so the window cannot run a second change.
    btnConfirma->setEnabled(false);
    // The session follows only after the commit, and only for the project it holds.
    Contexto &contexto = dm().contexto();
    // The session is left alone unless both the application code and the project code match the
    // ones it holds; in that case the context is not saved here either.
    if (contexto.AplicativoCorrente != aplicativo || contexto.ProjetoCorrente != projeto)
        return;
    contexto.SituacaoCorrente = situacao;
    // Only finalizing a Melhoria project looks up the application's development project. An
    // ErroBanco there is swallowed so the context is still saved below.
    if (acao == Acao::Finalizar && categoria == Vocabulario::Melhoria) {
        try {
            dm().LocalizarProjetoDesenvolvimento(aplicativo);
        } catch (const ErroBanco &) {
            // Only the session's note of the development project stays as it was.
        }
    }
    // The error text comes from the configuration object, not from the context.
    if (!dm().GravarContexto())
        Dialogo::erro(
            this,
            QStringLiteral("Não foi possível gravar a configuração: %1").arg(dm().configuracao().erro()));
}
