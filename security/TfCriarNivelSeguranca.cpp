/*
 * Builds the "Criar Nível de Segurança" window, a read-only memo above "Cria" and "Cancela", and
 * runs the creation when "Cria" is pressed. Seguranca::Criar does the work. A database error shows
 * its message and leaves "Cria" enabled. A refusal or a success disables the button, and only a
 * success writes the first-login text, built from the configured initial password, and emits
 * criada.
 */
#include "security/TfCriarNivelSeguranca.h"

#include "core/ErroBanco.h"
#include "core/Recusa.h"
#include "data/TfDMZor.h"
#include "security/Seguranca.h"
#include "settings/Configuracao.h"
#include "widgets/Dialogo.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfCriarNivelSeguranca::TfCriarNivelSeguranca(TfDMZor &dm, QWidget *parent) : TfFormPadrao(dm, parent)
{
    setObjectName(QStringLiteral("fCriarNivelSeguranca"));
    setWindowTitle(QStringLiteral("Criar Nível de Segurança"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    memoResult = new QPlainTextEdit(this);
    memoResult->setObjectName(QStringLiteral("memoResult"));
    memoResult->setReadOnly(true);
    btnCria = new QPushButton(QStringLiteral("Cria"), this);
    btnCria->setObjectName(QStringLiteral("btnCria"));
    btnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnCria);
    botoes->addWidget(btnCancela);
    auto *l = new QVBoxLayout(this);
    l->addWidget(memoResult, 1);
    l->addLayout(botoes);
    resize(460, 260);

    connect(btnCria, &QPushButton::clicked, this, &TfCriarNivelSeguranca::btnCriaClick);
    connect(btnCancela, &QPushButton::clicked, this, &QWidget::close);
}

void TfCriarNivelSeguranca::btnCriaClick()
{
    try {
        Seguranca::Criar(dm());
    } catch (const ErroBanco &e) {
        Dialogo::erro(this, e.mensagem());
        return;
    } catch (const Recusa &r) {
        btnCria->setEnabled(false);
        Dialogo::mensagem(this, r.mensagem());
        return;
    }
    btnCria->setEnabled(false);
    memoResult->appendPlainText(
        Seguranca::textoCriado(dm().configuracao().valor(Configuracao::SenhaInicial)));
    emit criada();
}
