/*
 * The preferences dialog builds two tab pages (check boxes for the window options, two line edits
 * for the addresses) plus the Aplicar and Cancelar buttons. Every show that the program asks for
 * refills the widgets from the Configuracao held by the data module. Aplicar turns the widgets
 * back into strings, sets them all and writes once. On success it emits aplicado and closes with
 * result 1; on failure it shows the error and stays open. Cancelar closes with 0 and writes
 * nothing.
 */
#include "shell/TfPreferencias.h"

#include "data/TfDMZor.h"
#include "settings/Configuracao.h"
#include "widgets/Dialogo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Sets the object name from a Latin-1 C string and returns the same pointer, so a widget can be
// created and named in one expression.
template <class T> T *nomeado(T *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

} // namespace

TfPreferencias::TfPreferencias(TfDMZor &dm, QWidget *parent) : TfFormPadrao(dm, parent)
{
    setObjectName(QStringLiteral("fPreferencias"));
    setWindowTitle(QStringLiteral("Preferências"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Kept as a member so carregar can switch back to the first page each time the window opens.
    m_paginas = nomeado(new QTabWidget(this), "PageControl1");

    // The pages are created without a parent; addTab reparents them to the tab widget.
    auto *pagPreferencias = nomeado(new QWidget, "tabPreferences");
    auto *grupoSecundarias =
        nomeado(new QGroupBox(QStringLiteral(" Janelas Secundárias "), pagPreferencias), "GroupBox1");
    ckWindowState =
        nomeado(new QCheckBox(QStringLiteral("Exibir maximizadas"), grupoSecundarias), "ckWindowState");
    ckWindowColor =
        nomeado(new QCheckBox(QStringLiteral("Cor padrão (cinza)"), grupoSecundarias), "ckWindowColor");
    ckInfoForm = nomeado(
        new QCheckBox(QStringLiteral("Guardar informações dos formulários"), grupoSecundarias), "ckInfoForm");
    auto *l1 = new QVBoxLayout(grupoSecundarias);
    l1->addWidget(ckWindowState);
    l1->addWidget(ckWindowColor);
    l1->addWidget(ckInfoForm);
    auto *grupoPrincipal =
        nomeado(new QGroupBox(QStringLiteral(" Janela Principal  "), pagPreferencias), "GroupBox2");
    ckMainColor = nomeado(new QCheckBox(QStringLiteral("Cor padrão (preto)"), grupoPrincipal), "ckMainColor");
    auto *l2 = new QVBoxLayout(grupoPrincipal);
    l2->addWidget(ckMainColor);
    auto *lp = new QVBoxLayout(pagPreferencias);
    lp->addWidget(grupoSecundarias);
    lp->addWidget(grupoPrincipal);
    lp->addStretch();
    m_paginas->addTab(pagPreferencias, QStringLiteral("Preferências"));

    auto *pagEnderecos = nomeado(new QWidget, "tabHomePages");
    edtFornari = nomeado(new QLineEdit(pagEnderecos), "edtFornari");
    edtUpdate = nomeado(new QLineEdit(pagEnderecos), "edtUpdate");
    auto *le = new QVBoxLayout(pagEnderecos);
    auto *rotuloFornari = new QLabel(QStringLiteral("Fornari Home Page"), pagEnderecos);
    rotuloFornari->setBuddy(edtFornari);
    auto *rotuloUpdate = new QLabel(QStringLiteral("Verifica Versão"), pagEnderecos);
    rotuloUpdate->setBuddy(edtUpdate);
    le->addWidget(rotuloFornari);
    le->addWidget(edtFornari);
    le->addSpacing(8);
    le->addWidget(rotuloUpdate);
    le->addWidget(edtUpdate);
    le->addStretch();
    m_paginas->addTab(pagEnderecos, QStringLiteral("Home Pages"));

    btnAplicar = nomeado(new QPushButton(QStringLiteral("Aplicar"), this), "btnAplicar");
    btnCancelar = nomeado(new QPushButton(QStringLiteral("Cancelar"), this), "btnCancelar");
    btnAplicar->setDefault(true);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnAplicar);
    botoes->addWidget(btnCancelar);

    auto *fundo = new QVBoxLayout(this);
    fundo->addWidget(m_paginas);
    fundo->addLayout(botoes);
    resize(420, 260);

    connect(btnAplicar, &QPushButton::clicked, this, &TfPreferencias::btnAplicarClick);
    // Result 0 marks the Cancel close, as opposed to the 1 returned after a successful apply; no
    // setting is touched.
    connect(btnCancelar, &QPushButton::clicked, this, [this] { encerrar(0); });
}

void TfPreferencias::showEvent(QShowEvent *evento)
{
    // The base handler runs first. Spontaneous show events come from the window system, for
    // example restoring a minimized window, so they skip the reload and keep the user's unsaved
    // edits.
    TfFormPadrao::showEvent(evento);
    if (!evento->spontaneous())
        carregar();
}

void TfPreferencias::carregar()
{
    using C = Configuracao;
    Configuracao &c = dm().configuracao();
    // Each opening starts on the first tab, whatever tab was left open before.
    m_paginas->setCurrentIndex(0);
    // CarregarConfiguracao runs before any value is read, so the widgets show what it loaded
    // rather than earlier in-memory values.
    c.CarregarConfiguracao();
    // A box is checked only on an exact string match: "Default" for the two colours, "2" for
    // WindowState, "1" for InfoForm. Anything else, an empty value included, leaves it unchecked;
    // for example a WindowState of "0" or "" unchecks ckWindowState.
    ckMainColor->setChecked(c.valor(C::MainColor) == QLatin1String("Default"));
    ckWindowColor->setChecked(c.valor(C::WindowColor) == QLatin1String("Default"));
    ckWindowState->setChecked(c.valor(C::WindowState) == QLatin1String("2"));
    ckInfoForm->setChecked(c.valor(C::InfoForm) == QLatin1String("1"));
    edtFornari->setText(c.valor(C::Fornari));
    edtUpdate->setText(c.valor(C::Update));
}

void TfPreferencias::btnAplicarClick()
{
    using C = Configuracao;
    Configuracao &c = dm().configuracao();
    // This is the inverse of carregar's test: checked gives "Default" and unchecked gives
    // "UnDefault", so a saved value loads back in the same state.
    const auto padrao = [](QCheckBox *ck) {
        return ck->isChecked() ? QStringLiteral("Default") : QStringLiteral("UnDefault");
    };
    c.definir(C::Fornari, edtFornari->text());
    c.definir(C::Update, edtUpdate->text());
    c.definir(C::MainColor, padrao(ckMainColor));
    c.definir(C::WindowColor, padrao(ckWindowColor));
    // "2"/"0" and "1"/"0" are the strings carregar tests for, so each box round-trips through the
    // settings.
    c.definir(C::WindowState, ckWindowState->isChecked() ? QStringLiteral("2") : QStringLiteral("0"));
    c.definir(C::InfoForm, ckInfoForm->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // All six values are set before a single write. If the write fails, the message text comes
    // from c.erro() and nothing is emitted or closed, so Aplicar can be pressed again.
    if (!c.GravarConfiguracao()) {
        // Nothing is lost: the window stays open with the user's choices.
        Dialogo::erro(this, QStringLiteral("Não foi possível gravar as preferências: %1").arg(c.erro()));
        return;
    }
    // This is reached only after a successful write: listeners hear aplicado before the window
    // closes with result 1.
    emit aplicado();
    encerrar(1);
}
