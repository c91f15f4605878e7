/*
 * A rating window that keeps one AvaliacaoCaracteristicas value, m_avaliacao, as the single source
 * for fourteen characteristic pages and a summary page of digit boxes. Every user change (a
 * choice, a tick, an additional item, a typed or shortcut degree) goes into m_avaliacao, sets
 * m_modificado and repaints through mostrar or atualizarGraus. While mostrar writes the controls
 * it raises m_mostrando, so the signals those writes fire are ignored. The ratings are read once
 * on the first show by carregar and stored by btnSaveClick. Esc and closing decide what to do from
 * m_modificado.
 */
#include "counting/TfItensInfluenciaRegistrar.h"

#include "core/ErroBanco.h"
#include "core/FormatoNumero.h"
#include "core/ItensInfluencia.h"
#include "core/OperacoesProjeto.h"
#include "core/Recusa.h"
#include "core/RegrasContagem.h"
#include "core/Vocabulario.h"
#include "data/TfDMZor.h"
#include "widgets/Dialogo.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace
{

// Tag of the window's own menu; each characteristic's item carries TagRegistro + 1 + c, so
// characteristic 0 gets 317 and characteristic 13 gets 330, which mnuComunicaodeDadosClick maps
// back to pages.
constexpr int TagRegistro = 316;

QString textoGrau(int grau)
{
    return QStringLiteral("Grau de influência: %1").arg(grau);
}

} // namespace

TfItensInfluenciaRegistrar::TfItensInfluenciaRegistrar(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfFormPadrao(dm, parent), m_sessao(sessao)
{
    setObjectName(QStringLiteral("fItensInfluenciaRegistrar"));
    setWindowTitle(QStringLiteral("Registrar Itens de Influência"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar"));
    auto botao = [&](const char *nome, const QString &texto, QStyle::StandardPixmap icone) {
        auto *b = new QToolButton(barra);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(texto);
        b->setIcon(style()->standardIcon(icone));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setMinimumWidth(58);
        barra->addWidget(b);
        return b;
    };
    btnSave = botao("btnSave", QStringLiteral("Salvar"), QStyle::SP_DialogSaveButton);
    barra->addSeparator();
    btnExit = botao("btnExit", QStringLiteral("Sair"), QStyle::SP_DialogCloseButton);
    // The lambda drops btnSaveClick's bool result; only closeEvent uses it.
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    btnSave->setToolTip(QStringLiteral("Salvar (F5)"));
    // The window closes its multi-document frame, as every other window does.
    connect(btnExit, &QToolButton::clicked, this, [this] { fecharJanela(); });

    // Its tab bar is hidden later by criarListaPaginas; the page list on the left switches pages
    // instead.
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    m_menu = new QMenu(QStringLiteral("Registro"), this);
    m_menu->setObjectName(QStringLiteral("mnuCadastro"));
    m_menu->menuAction()->setData(TagRegistro);

    // Pages are added in characteristic order, so tab index c is characteristic c; mostrar,
    // focarPagina, definirGrauDaPagina and the menu tags all rely on this.
    for (int c = 0; c < 14; ++c)
        criarPagina(c);
    m_menu->addSeparator();
    QAction *sair = m_menu->addAction(QStringLiteral("Sai&r"));
    sair->setObjectName(QStringLiteral("mnuSair"));
    sair->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    sair->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Added to the window itself so Alt+F4 works while focus is anywhere inside it, even with the
    // menu not shown.
    addAction(sair);
    connect(sair, &QAction::triggered, this, [this] { fecharJanela(); });

    // Added after the fourteen pages, so the summary is tab 14, the index focarPagina tests.
    tabResumo = criarResumo();
    PageControl->addTab(tabResumo, QStringLiteral("Resumo"));
    m_nomesPaginas << QStringLiteral("Resumo");
    // Connected only after all tabs exist, so adding them does not call focarPagina on a
    // half-built window.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { focarPagina(); });

    // Must follow every addTab, because the list is filled from m_nomesPaginas and sized to its
    // longest name.
    QListWidget *lstPaginas = criarListaPaginas();
    criarAtalhos();

    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblFator = new QLabel(this);
    lblFator->setObjectName(QStringLiteral("lblFator"));
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(lblTotal);
    rodape->addSpacing(24);
    rodape->addWidget(lblFator);
    rodape->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(barra);
    auto *paginas = new QHBoxLayout;
    paginas->addWidget(lstPaginas);
    paginas->addWidget(PageControl, 1);
    layout->addLayout(paginas, 1);
    layout->addLayout(rodape);

    // Fills the controls from a default-constructed evaluation; the stored ratings replace it in
    // showEvent.
    mostrar();
}

// The page of characteristic `c`: its header, its statements (ticks or one
// choice), its degree; and its item in the window's menu.
void TfItensInfluenciaRegistrar::criarPagina(int c)
{
    // The control name without its first three characters is the suffix shared by the tab, header
    // and degree label object names.
    const TextoCaracteristica &t = TextosCaracteristicas()[c];
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("tab") + t.controle.mid(3));
    auto *v = new QVBoxLayout(pagina);
    auto *cabecalho = new QPlainTextEdit(t.cabecalho.join(QLatin1Char('\n')), pagina);
    cabecalho->setObjectName(QStringLiteral("mem") + t.controle.mid(3));
    cabecalho->setReadOnly(true);
    cabecalho->setFocusPolicy(Qt::NoFocus);
    // Room for four header lines plus 12 pixels of margin; longer headers scroll inside the
    // read-only box.
    cabecalho->setFixedHeight(cabecalho->fontMetrics().lineSpacing() * 4 + 12);
    v->addWidget(cabecalho);

    auto *caixa = new QGroupBox(pagina);
    caixa->setObjectName(t.controle);
    auto *vc = new QVBoxLayout(caixa);
    // Exactly one of m_listas[c] and m_escolhas[c] is set for each page, the other stays null;
    // mostrar and focarPagina test which one exists.
    if (t.marcas())
        criarMarcas(c, caixa, vc);
    else
        criarEscolhas(c, caixa, vc);
    v->addWidget(caixa, 1);
    m_graus[c] = new QLabel(pagina);
    m_graus[c]->setObjectName(QStringLiteral("lblGrau") + t.controle.mid(3));
    v->addWidget(m_graus[c]);
    PageControl->addTab(pagina, t.pagina);
    m_nomesPaginas << t.menu;

    QAction *item = m_menu->addAction(t.menu);
    // The tag, not the action, identifies the page, so the handler can range-check it.
    item->setData(TagRegistro + 1 + c);
    connect(item, &QAction::triggered, this,
            [this, item] { mnuComunicaodeDadosClick(item->data().toInt()); });
}

// The statements of a characteristic rated by ticks; the user interface page
// also has its three additional statements beside them.
void TfItensInfluenciaRegistrar::criarMarcas(int c, QGroupBox *caixa, QVBoxLayout *vc)
{
    const TextoCaracteristica &t = TextosCaracteristicas()[c];
    auto *lista = new QListWidget(caixa);
    lista->setObjectName(t.controle + QStringLiteral("Lista"));
    // Long statements wrap within the list's width instead of scrolling sideways.
    lista->setWordWrap(true);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setResizeMode(QListView::Adjust);
    for (const QString &a : t.afirmacoes) {
        auto *item = new QListWidgetItem(a, lista);
        // Without ItemIsSelectable the items can only be ticked, never highlighted as a selection.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_listas[c] = lista;
    connect(lista, &QListWidget::itemChanged, this,
            [this, c](QListWidgetItem *item) { marcaAlterada(c, item); });
    // Only this page creates m_adicionais and boxItensAdicionais; mostrar and atualizarGraus use
    // both without a null check, so this page must be built before either runs.
    if (c == AvaliacaoCaracteristicas::Interface) {
        auto *h = new QHBoxLayout;
        h->addWidget(lista, 3);
        boxItensAdicionais = new QGroupBox(caixa);
        boxItensAdicionais->setObjectName(QStringLiteral("boxItensAdicionais"));
        auto *va = new QVBoxLayout(boxItensAdicionais);
        m_adicionais = new QButtonGroup(this);
        for (int i = 0; i < 3; ++i) {
            auto *r = new QRadioButton(TextosItensAdicionais()[i].join(QLatin1Char('\n')),
                                       boxItensAdicionais);
            r->setObjectName(QStringLiteral("btnItemAdicional_%1").arg(i + 1));
            // Ids start at 1, matching the values mostrar compares with adicional(); any other
            // value leaves all three unchecked.
            m_adicionais->addButton(r, i + 1);
            va->addWidget(r);
        }
        va->addStretch(1);
        h->addWidget(boxItensAdicionais, 2);
        vc->addLayout(h);
        connect(m_adicionais, &QButtonGroup::idClicked, this,
                [this](int id) { adicionalEscolhido(id); });
    } else {
        vc->addWidget(lista);
    }
}

// The statements of a characteristic rated by one choice.
void TfItensInfluenciaRegistrar::criarEscolhas(int c, QGroupBox *caixa, QVBoxLayout *vc)
{
    const TextoCaracteristica &t = TextosCaracteristicas()[c];
    auto *grupo = new QButtonGroup(this);
    for (int i = 0; i < t.afirmacoes.size(); ++i) {
        auto *r = new QRadioButton(t.afirmacoes[i], caixa);
        r->setObjectName(t.controle + QString::number(i));
        // The button id is the statement's position, the same number escolha(c) returns and
        // mostrar looks up with button().
        grupo->addButton(r, i);
        vc->addWidget(r);
    }
    vc->addStretch(1);
    m_escolhas[c] = grupo;
    // idToggled fires for the button being unchecked as well as the one being checked; only the
    // checked one updates the evaluation, so a change is applied once.
    connect(grupo, &QButtonGroup::idToggled, this, [this, c](int id, bool marcado) {
        if (marcado)
            escolhaAlterada(c, id);
    });
}

QListWidget *TfItensInfluenciaRegistrar::criarListaPaginas()
{
    // Fifteen tabs do not fit side by side at the opening size: the pages are
    // listed down the left by their full names instead, every one in view.
    // The list takes no focus, so the keys keep acting on the page.
    auto *lstPaginas = new QListWidget(this);
    lstPaginas->setObjectName(QStringLiteral("lstPaginas"));
    lstPaginas->addItems(m_nomesPaginas);
    lstPaginas->setFocusPolicy(Qt::NoFocus);
    lstPaginas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstPaginas->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Width is the widest page name plus both frame sides and 12 pixels, so no name is cut and no
    // horizontal bar is needed.
    lstPaginas->setFixedWidth(lstPaginas->sizeHintForColumn(0) + 2 * lstPaginas->frameWidth() + 12);
    lstPaginas->setCurrentRow(PageControl->currentIndex());
    PageControl->tabBar()->hide();
    connect(lstPaginas, &QListWidget::currentRowChanged, this, [this](int linha) {
        // currentRowChanged can report -1 when no row is current; that must not select a page.
        if (linha >= 0)
            PageControl->setCurrentIndex(linha);
    });
    // Keeps the list in step when pages change by keyboard or menu; setting an index that is
    // already current emits nothing, so the two connections do not loop.
    connect(PageControl, &QTabWidget::currentChanged, lstPaginas, [lstPaginas](int pagina) {
        lstPaginas->setCurrentRow(pagina);
    });
    return lstPaginas;
}

void TfItensInfluenciaRegistrar::criarAtalhos()
{
    // The keyboard: pages with Ctrl+Tab / Ctrl+PgDn (and back), a degree by
    // its digit on a characteristic's page, F5 saves.
    auto atalho = [this](const QKeySequence &tecla, const std::function<void()> &acao) {
        auto *a = new QShortcut(tecla, this);
        // Active only while focus is inside this window, so several open windows do not fight over
        // the same keys.
        a->setContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QShortcut::activated, this, acao);
    };
    atalho(QKeySequence(Qt::CTRL | Qt::Key_Tab), [this] { mudarPagina(1); });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { mudarPagina(1); });
    // Ctrl+Shift+Tab may arrive as Backtab or as Tab with Shift, so both sequences are registered.
    atalho(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [this] { mudarPagina(-1); });
    atalho(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), [this] { mudarPagina(-1); });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { mudarPagina(-1); });
    atalho(QKeySequence(Qt::Key_F5), [this] { btnSaveClick(); });
    for (int g = 0; g <= 5; ++g) {
        atalho(QKeySequence(Qt::Key(Qt::Key_0 + g)), [this, g] { definirGrauDaPagina(g); });
        // The keypad digits carry KeypadModifier and are a different sequence, so each degree is
        // registered twice.
        atalho(QKeySequence(QKeyCombination(Qt::KeypadModifier, Qt::Key(Qt::Key_0 + g))), [this, g] { definirGrauDaPagina(g); });
    }
}

QWidget *TfItensInfluenciaRegistrar::criarResumo()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("tabResumo"));
    auto *grade = new QGridLayout(pagina);
    // Column 2 takes the spare width, keeping names and boxes at their natural size.
    grade->setColumnStretch(2, 1);
    auto *dica = new QLabel(QStringLiteral("Digite o grau de influência (0 a 5) de cada característica."), pagina);
    dica->setWordWrap(true);
    grade->addWidget(dica, 0, 0, 1, 3);
    const auto &textos = TextosCaracteristicas();
    for (int c = 0; c < 14; ++c) {
        auto *digito = new QLineEdit(pagina);
        digito->setObjectName(QStringLiteral("edtGrau") + textos[c].controle.mid(3));
        // Two characters with the validator's 0 to 5 class let a second digit be typed into a
        // filled box; the textEdited handler keeps only the new one.
        digito->setMaxLength(2);
        digito->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-5]{0,2}")), digito));
        digito->setAlignment(Qt::AlignCenter);
        digito->setFixedWidth(digito->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 16);
        auto *nome = new QLabel(QStringLiteral("%1. %2").arg(c + 1).arg(textos[c].menu), pagina);
        nome->setBuddy(digito);
        grade->addWidget(nome, c + 1, 0);
        grade->addWidget(digito, c + 1, 1);
        m_digitos[c] = digito;
        // The digit just typed counts, whatever the box held.
        connect(digito, &QLineEdit::textEdited, this, [this, c, digito](const QString &t) {
            const int cursor = digito->cursorPosition();
            // Example: the box holds "3", the cursor is at the end and the user types 5; the text
            // is "35", the cursor is 2, mid(1, 1) gives "5", so the degree becomes 5 and mostrar
            // rewrites the box to "5".
            grauDigitado(c, cursor > 0 ? t.mid(cursor - 1, 1) : t.left(1));
        });
    }
    // Rows 0 to 14 are used; the stretch on row 15 keeps them packed at the top.
    grade->setRowStretch(15, 1);
    return pagina;
}

void TfItensInfluenciaRegistrar::grauDigitado(int caracteristica, const QString &texto)
{
    // An empty string (the box was cleared) or any other character changes nothing.
    if (texto.size() != 1 || texto[0] < QLatin1Char('0') || texto[0] > QLatin1Char('5'))
        return;
    m_avaliacao.definirGrau(caracteristica, texto.toInt());
    marcarModificado();
    mostrar();
    // The last box, characteristic 13, keeps the focus.
    if (caracteristica + 1 < 14)
        m_digitos[caracteristica + 1]->setFocus(Qt::TabFocusReason);
}

void TfItensInfluenciaRegistrar::definirGrauDaPagina(int grau)
{
    const int c = PageControl->currentIndex();
    // On the summary page (index 14) the digit keys set nothing here.
    if (c < 0 || c >= 14)
        return;
    m_avaliacao.definirGrau(c, grau);
    marcarModificado();
    mostrar();
}

void TfItensInfluenciaRegistrar::mudarPagina(int passo)
{
    const int n = PageControl->count();
    // Wraps both ways: with 15 pages, 14 plus 1 gives 0 and 0 minus 1 gives (0 - 1 + 15) % 15 =
    // 14.
    PageControl->setCurrentIndex((PageControl->currentIndex() + passo + n) % n);
}

void TfItensInfluenciaRegistrar::focarPagina()
{
    // The keys go on working on the page just shown: its rating control takes the focus.
    const int c = PageControl->currentIndex();
    if (c == 14) {
        m_digitos[0]->setFocus(Qt::TabFocusReason);
    } else if (c >= 0 && c < 14 && m_escolhas[c]) {
        // With no statement chosen yet, the focus is left where it was.
        if (QAbstractButton *b = m_escolhas[c]->checkedButton())
            b->setFocus(Qt::TabFocusReason);
    } else if (c >= 0 && c < 14 && m_listas[c]) {
        m_listas[c]->setFocus(Qt::TabFocusReason);
    }
}

void TfItensInfluenciaRegistrar::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        // With changes, Esc reloads the stored ratings instead of closing; a second Esc then
        // closes.
        if (m_modificado)
            carregar();
        else
            fecharJanela();
        return;
    }
    TfFormPadrao::keyPressEvent(evento);
}

void TfItensInfluenciaRegistrar::showEvent(QShowEvent *evento)
{
    TfFormPadrao::showEvent(evento);
    // Only the first show reads the ratings; later shows keep unsaved choices.
    if (!m_carregado) {
        m_carregado = true;
        PageControl->setCurrentIndex(0);
        carregar();
        focarPagina();
    }
}

void TfItensInfluenciaRegistrar::carregar()
{
    try {
        m_avaliacao = AvaliacaoCaracteristicas::deItens(
            LerItensInfluencia(dm().banco(), m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente));
    } catch (const ErroBanco &e) {
        // On a read failure the defaults are shown and the flag is cleared below, so closing asks
        // nothing about them.
        m_avaliacao = AvaliacaoCaracteristicas();
        QApplication::beep();
        Dialogo::mensagem(this, e.mensagem());
    }
    mostrar();
    m_modificado = false;
}

void TfItensInfluenciaRegistrar::mostrar()
{
    m_mostrando = true;
    for (int c = 0; c < 14; ++c) {
        if (QButtonGroup *g = m_escolhas[c]) {
            // A position with no button checks nothing and leaves the group as it was.
            if (QAbstractButton *b = g->button(m_avaliacao.escolha(c)))
                b->setChecked(true);
        } else if (QListWidget *l = m_listas[c]) {
            for (int i = 0; i < l->count(); ++i)
                l->item(i)->setCheckState(m_avaliacao.marcado(c, i) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Exclusive radio buttons can only be cleared with exclusivity off.
    m_adicionais->setExclusive(false);
    for (int i = 1; i <= 3; ++i)
        m_adicionais->button(i)->setChecked(m_avaliacao.adicional() == i);
    m_adicionais->setExclusive(true);
    m_mostrando = false;
    // Runs after m_mostrando is lowered; it writes only labels and digit boxes, which emit no
    // handled signal here.
    atualizarGraus();
}

void TfItensInfluenciaRegistrar::atualizarGraus()
{
    boxItensAdicionais->setVisible(m_avaliacao.adicionaisVisiveis());
    for (int c = 0; c < 14; ++c) {
        m_graus[c]->setText(textoGrau(m_avaliacao.grau(c)));
        // setText does not emit textEdited, so rewriting the boxes does not call grauDigitado
        // again.
        m_digitos[c]->setText(QString::number(m_avaliacao.grau(c)));
    }
    const int total = m_avaliacao.total();
    lblTotal->setText(QStringLiteral("Total de influência: %1").arg(total));
    lblFator->setText(QStringLiteral("Fator de ajuste: ") +
                      FormatoNumero::numero(static_cast<double>(FatorAjuste(total)), 2));
}

void TfItensInfluenciaRegistrar::marcarModificado()
{
    m_modificado = true;
}

void TfItensInfluenciaRegistrar::escolhaAlterada(int caracteristica, int posicao)
{
    // Only degrees need repainting; the radio button already shows the new choice.
    if (m_mostrando)
        return;
    m_avaliacao.escolher(caracteristica, posicao);
    marcarModificado();
    atualizarGraus();
}

void TfItensInfluenciaRegistrar::marcaAlterada(int caracteristica, QListWidgetItem *item)
{
    if (m_mostrando)
        return;
    QListWidget *lista = m_listas[caracteristica];
    m_avaliacao.marcar(caracteristica, lista->row(item), item->checkState() == Qt::Checked);
    marcarModificado();
    // The exclusive statements and a cleared additional choice show at once.
    mostrar();
}

void TfItensInfluenciaRegistrar::adicionalEscolhido(int adicional)
{
    if (m_mostrando)
        return;
    // As with a choice, only the degrees and the box's visibility need repainting.
    m_avaliacao.escolherAdicional(adicional);
    marcarModificado();
    atualizarGraus();
}

void TfItensInfluenciaRegistrar::mnuComunicaodeDadosClick(int tag)
{
    // Only tags 317 to 330 select a page; the menu's own tag 316 and any other value are ignored.
    if (tag > TagRegistro && tag <= TagRegistro + 14)
        PageControl->setCurrentIndex(tag - TagRegistro - 1);
}

bool TfItensInfluenciaRegistrar::btnSaveClick()
{
    // The copy goes back into m_avaliacao only after gravar succeeds, so a failed save leaves the
    // shown ratings as they were.
    AvaliacaoCaracteristicas avaliacao = m_avaliacao;
    const ItensInfluencia itens = avaliacao.paraItens();
    try {
        // The operation reads the project's situation in its own transaction:
        // another station may have finalized or suspended it since the window opened.
        itens.gravar(dm().banco(), m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente);
    } catch (const Recusa &r) {
        // Ratings that can no longer be saved give way to the stored ones.
        QApplication::beep();
        Dialogo::mensagem(this, r.mensagem());
        // carregar also clears m_modificado, which lets closeEvent close after this refusal.
        carregar();
        return false;
    } catch (const ErroBanco &e) {
        QApplication::beep();
        Dialogo::mensagem(this, e.mensagem());
        // A database failure keeps the ratings on screen and m_modificado set, so the user can try
        // again.
        return false;
    }
    m_avaliacao = avaliacao;
    mostrar();
    m_modificado = false;
    return true;
}

bool TfItensInfluenciaRegistrar::podeGravar()
{
    try {
        // An empty text from VerificarEditavel means the project's current situation takes a save.
        return OperacoesProjeto::VerificarEditavel(
                   OperacoesProjeto::LerProjetoTravado(dm().banco(), m_sessao.AplicativoCorrente,
                                                       m_sessao.ProjetoCorrente)
                       .situacao)
            .isEmpty();
    } catch (const Recusa &) {
        // A refusal while reading the project means it cannot be saved, so the question is
        // skipped.
        return false;
    } catch (const ErroBanco &) {
        // Unknown: the question is asked and the save reports the failure.
        return true;
    }
}

void TfItensInfluenciaRegistrar::closeEvent(QCloseEvent *evento)
{
    // Ratings of a suspended or finalized project (as it is now) cannot be
    // saved: nothing is asked. A save refused while closing shows its message
    // and the window still closes; only a database failure keeps it open.
    if (m_modificado && podeGravar() &&
        Dialogo::Confirmar(this, QStringLiteral("Os dados foram modificados. Salvar alterações?")) &&
        !btnSaveClick() && m_modificado) {
        // The ratings stay on screen to be saved again or dropped.
        evento->ignore();
        return;
    }
    // Reached when nothing changed, the project takes no save, the user declined, the save
    // succeeded, or a refusal reloaded the ratings.
    TfFormPadrao::closeEvent(evento);
}
