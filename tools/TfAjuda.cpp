/*
 * Provides the manual window and the F1 key that opens it, along with the licence and
 * version-history windows. One event filter on the application catches a bare F1 and picks the
 * window that takes input. That is the active modal window, otherwise the active window, and when
 * that window holds an MDI area, its active child. topicoDe walks that widget and its parents to
 * find a topic number. abrirAjuda then shows that page in the single shared TfAjuda kept in
 * g_ajuda. Pages come from the "ajuda" Qt resource, and a topic without a page shows the contents
 * page instead.
 */
#include "tools/TfAjuda.h"

#include "widgets/Dialogo.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this file-level function. Both
// the constructor and the static existeTopico call it, so the resource is registered before any
// page lookup, even when no window exists yet.
static void iniciarRecursosAjuda() { Q_INIT_RESOURCE(ajuda); }

namespace {

// Topics of the windows by class, for windows that do not carry the property.
const QHash<QString, int> &topicosPorClasse()
{
    // This table is searched for every class in a window's meta-object chain, so a subclass with
    // no entry of its own takes its base class's topic. Several classes share a number and
    // therefore open the same page.
    static const QHash<QString, int> t{
        {QStringLiteral("TfMain"), 186},
        {QStringLiteral("TfPreferencias"), 186},
        {QStringLiteral("TfAplicativoRegistrar"), 100},
        {QStringLiteral("TfAplicativoPesquisar"), 170},
        {QStringLiteral("TfProjetoRegistrar"), 105},
        {QStringLiteral("TfProjetoPesquisar"), 170},
        {QStringLiteral("TfAmbienteRegistrar"), 110},
        {QStringLiteral("TfRecursoRegistrar"), 115},
        {QStringLiteral("TfEquipeRegistrar"), 120},
        {QStringLiteral("TfUsuarioRegistrar"), 122},
        {QStringLiteral("TfGrupoRegistrar"), 123},
        {QStringLiteral("TfFuncaoTipoDadosDRegistrar"), 125},
        {QStringLiteral("TfFuncaoTipoTransacaoDRegistrar"), 130},
        {QStringLiteral("TfItensInfluenciaRegistrar"), 135},
        {QStringLiteral("TfEstruturaProcessosD"), 137},
        {QStringLiteral("TfEstruturaProcessosM"), 137},
        {QStringLiteral("TfFuncaoTipoDadosMRegistrar"), 140},
        {QStringLiteral("TfFuncaoTipoTransacaoMRegistrar"), 145},
        {QStringLiteral("TfContagemIndicativa"), 148},
        {QStringLiteral("TfContagemEstimada"), 149},
        {QStringLiteral("TfContagemDetalhadaD"), 150},
        {QStringLiteral("TfContagemDetalhadaM"), 150},
        {QStringLiteral("TfContagemContrato"), 152},
        {QStringLiteral("TfCustoProjetoDEstimar"), 160},
        {QStringLiteral("TfCustoProjetoMEstimar"), 165},
        {QStringLiteral("TfFaseRegistrar"), 166},
        {QStringLiteral("TfDetalharFases"), 166},
        {QStringLiteral("TfProjetoFinalizar"), 175},
        {QStringLiteral("TfCriarNivelSeguranca"), 178},
        {QStringLiteral("TfIndexar"), 220},
        {QStringLiteral("TfTXBackup"), 221},
        {QStringLiteral("TfAddTools"), 223},
    };
    return t;
}

// QPointer reads null once the manual is destroyed, which happens when it is closed
// (WA_DeleteOnClose) or deleted in abrirAjuda. That lets abrirAjuda tell when it must build a new
// window.
QPointer<TfAjuda> g_ajuda;

// Installed on the application object, so it sees the key events of every object before they are
// delivered.
class FiltroF1 : public QObject
{
public:
    FiltroF1(TfDMZor &dm, QObject *pai) : QObject(pai), m_dm(dm) {}

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // ShortcutOverride has to be claimed as well. Accepting it keeps a shortcut or action
        // bound to F1 from taking the key, so the KeyPress that follows reaches this filter.
        if (evento->type() != QEvent::ShortcutOverride && evento->type() != QEvent::KeyPress)
            return false;
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // Only F1 with no modifier counts, so Shift+F1 and other combinations pass through. Events
        // addressed to non-widget objects are skipped, so that one key press is handled once.
        if (tecla->key() != Qt::Key_F1 || tecla->modifiers() != Qt::NoModifier || !objeto->isWidgetType())
            return false;
        if (evento->type() == QEvent::ShortcutOverride) {
            evento->accept();
            return true;
        }
        // While a modal dialog is open it is the only window taking input, so its topic is wanted
        // rather than the main window's, and the manual is parented to it.
        QWidget *janela = QApplication::activeModalWidget();
        if (!janela)
            janela = QApplication::activeWindow();
        if (!janela)
            return false;
        // In the main window, the active child window decides.
        QWidget *ativa = janela;
        // An active subwindow that holds the manual itself is passed over. In that case the topic
        // falls back to the window that contains the MDI area.
        if (auto *area = janela->findChild<QMdiArea *>(); area && area->activeSubWindow() &&
                                                          !qobject_cast<TfAjuda *>(area->activeSubWindow()->widget()))
            ativa = area->activeSubWindow()->widget();
        // F1 pressed in the manual is swallowed without reloading a page.
        if (qobject_cast<TfAjuda *>(ativa))
            return true;
        // Returning true eats the key, so the focused widget never receives F1.
        abrirAjuda(m_dm, topicoDe(ativa), janela);
        return true;
    }

private:
    TfDMZor &m_dm;
};

} // namespace

// At each level the property is checked before the class table, so a property set on a window
// overrides its class's entry. For example, a line edit inside the backup window has neither, so
// the loop climbs to that window and reads 221 from its property.
int topicoDe(const QWidget *janela)
{
    for (const QWidget *w = janela; w; w = w->parentWidget()) {
        const QVariant p = w->property("topicoAjuda");
        // A property of zero or below, or one that does not convert to a number, counts as absent,
        // and the search moves on to the class chain of the same widget.
        if (p.isValid() && p.toInt() > 0)
            return p.toInt();
        for (const QMetaObject *m = w->metaObject(); m; m = m->superClass()) {
            const auto it = topicosPorClasse().constFind(QString::fromLatin1(m->className()));
            if (it != topicosPorClasse().cend())
                return *it;
        }
    }
    return 186;
}

TfAjuda::TfAjuda(TfDMZor &dm, QWidget *parent) : TfFormPadrao(dm, parent)
{
    iniciarRecursosAjuda();
    setObjectName(QStringLiteral("fAjuda"));
    setWindowTitle(QStringLiteral("Manual do Zelmora"));
    auto *raiz = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    btnConteudo = new QPushButton(QStringLiteral("Conteúdo"), this);
    btnConteudo->setObjectName(QStringLiteral("btnConteudo"));
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnAvancar = new QPushButton(QStringLiteral("Avançar"), this);
    btnAvancar->setObjectName(QStringLiteral("btnAvancar"));
    barra->addWidget(btnConteudo);
    barra->addWidget(btnVoltar);
    barra->addWidget(btnAvancar);
    barra->addStretch();
    raiz->addLayout(barra);
    m_navegador = new QTextBrowser(this);
    m_navegador->setObjectName(QStringLiteral("navegador"));
    // Relative links inside the pages resolve against the resource folder, so one page can link to
    // another by file name alone.
    m_navegador->setSearchPaths({QStringLiteral(":/ajuda")});
    // Links to outside addresses open in the desktop browser instead of replacing the manual's
    // page.
    m_navegador->setOpenExternalLinks(true);
    raiz->addWidget(m_navegador);
    resize(720, 560);
    connect(btnConteudo, &QPushButton::clicked, this, &TfAjuda::mostrarConteudo);
    connect(btnVoltar, &QPushButton::clicked, m_navegador, &QTextBrowser::backward);
    connect(btnAvancar, &QPushButton::clicked, m_navegador, &QTextBrowser::forward);
    // The back and forward buttons follow the browser's history signals. They start disabled
    // because those signals only fire once the history changes.
    connect(m_navegador, &QTextBrowser::backwardAvailable, btnVoltar, &QPushButton::setEnabled);
    connect(m_navegador, &QTextBrowser::forwardAvailable, btnAvancar, &QPushButton::setEnabled);
    btnVoltar->setEnabled(false);
    btnAvancar->setEnabled(false);
    // Loading the contents here means the window always shows a page, even before mostrarTopico is
    // called.
    mostrarConteudo();
}

bool TfAjuda::existeTopico(int topico)
{
    iniciarRecursosAjuda();
    // Being static, this can be asked before any manual window exists.
    return QFile::exists(QStringLiteral(":/ajuda/%1.html").arg(topico));
}

void TfAjuda::mostrarTopico(int topico)
{
    // A topic with no page of its own, for example a number with no matching .html in the
    // resource, shows indice.html instead of an empty browser.
    if (!existeTopico(topico)) {
        mostrarConteudo();
        return;
    }
    m_navegador->setSource(QUrl(QStringLiteral("qrc:/ajuda/%1.html").arg(topico)));
}

void TfAjuda::mostrarConteudo() { m_navegador->setSource(QUrl(QStringLiteral("qrc:/ajuda/indice.html"))); }

// Only the file name of the source URL is returned, so callers compare it against names like
// "220.html" without the qrc prefix.
QString TfAjuda::paginaAtual() const { return m_navegador->source().fileName(); }

TfAjuda *abrirAjuda(TfDMZor &dm, int topico, QWidget *janela)
{
    // A window opened over a modal one must belong to it to take input.
    if (g_ajuda && g_ajuda->parentWidget() != janela)
        delete g_ajuda.data();
    // This is reached with a null pointer both on first use and right after the deletion above,
    // because QPointer clears itself when its object is deleted.
    if (!g_ajuda) {
        g_ajuda = new TfAjuda(dm, janela);
        // The Qt::Window flag makes the child a top-level window of its own instead of being drawn
        // inside janela.
        g_ajuda->setWindowFlag(Qt::Window, true);
        g_ajuda->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_ajuda->mostrarTopico(topico);
    // Showing, raising and activating together bring forward a manual that already exists but is
    // hidden or covered.
    g_ajuda->show();
    g_ajuda->raise();
    g_ajuda->activateWindow();
    return g_ajuda;
}

void instalarAjudaF1(TfDMZor &dm)
{
    // The flag stops later calls from adding a second filter. With no application object nothing
    // happens and the flag stays false, so a later call can still install the filter.
    static bool instalado = false;
    if (instalado || !qApp)
        return;
    instalado = true;
    // The filter is parented to qApp, so it is destroyed together with the application.
    qApp->installEventFilter(new FiltroF1(dm, qApp));
}

// ---------------------------------------------------------------------------

QString TfLicenca::texto()
{
    return QStringLiteral(
        "ZELMORA - ANÁLISE DE PONTOS DE FUNÇÃO\n"
        "Licença de uso\n\n"
        "1. Este programa pode ser instalado e usado por quantas pessoas e em quantos computadores a sua "
        "organização desejar.\n\n"
        "2. É permitido copiar e distribuir o programa sem alterações, acompanhado desta licença.\n\n"
        "3. As contagens, relatórios e bancos de dados produzidos com o programa pertencem a quem os produziu.\n\n"
        "4. O programa é fornecido \"no estado em que se encontra\", sem garantia de qualquer espécie. Os autores "
        "não respondem por perdas decorrentes do seu uso; mantenha cópias de segurança (Ferramentas > Backup).\n");
}

TfLicenca::TfLicenca(TfDMZor &dm, QWidget *parent) : TfFormPadrao(dm, parent)
{
    setObjectName(QStringLiteral("fLicenca"));
    setWindowTitle(QStringLiteral("Licença"));
    auto *raiz = new QVBoxLayout(this);
    auto *memo = new QPlainTextEdit(texto(), this);
    memo->setObjectName(QStringLiteral("memoLicenca"));
    memo->setReadOnly(true);
    raiz->addWidget(memo);
    auto *ok = new QPushButton(QStringLiteral("Sai&r"), this);
    ok->setObjectName(QStringLiteral("btnSai"));
    raiz->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, [this] { encerrar(1); });
    resize(560, 400);
}

QString TfHistoricoVersao::texto()
{
    // ZELMORA_VERSION has to be a string-literal macro, because it is joined to the neighbouring
    // literals at compile time.
    return QStringLiteral(
        "Versão " ZELMORA_VERSION "\n"
        "- Programa para Linux, com banco de dados SQLite local ou Firebird em rede.\n"
        "- Contagem detalhada, estimada e indicativa de projetos de desenvolvimento e de melhoria.\n"
        "- Cadastros de aplicativos, projetos, funções, itens de influência e estrutura de processos.\n"
        "- Backup com cópia consistente do banco de dados, mesmo com outras estações trabalhando; "
        "restauração verificada com cópia de segurança do banco atual.\n"
        "- Reindexação e restauração de chaves das tabelas, uma tabela por vez.\n"
        "- Ferramentas do usuário no menu Ferramentas; manual com um tópico por janela (F1).\n"
        "- zelmora-cli: comandos de linha para contagens, backups (backup --database) e verificação "
        "de arquivos de backup (verify).\n");
}

TfHistoricoVersao::TfHistoricoVersao(TfDMZor &dm, QWidget *parent) : TfFormPadrao(dm, parent)
{
    setObjectName(QStringLiteral("fHistoricoVersao"));
    setWindowTitle(QStringLiteral("Histórico Versão"));
    auto *raiz = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(texto(), this);
    m_memo->setObjectName(QStringLiteral("memoHistorico"));
    m_memo->setReadOnly(true);
    raiz->addWidget(m_memo);
    auto *linha = new QHBoxLayout;
    auto *imprimirBotao = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimirBotao->setObjectName(QStringLiteral("btnImprimir"));
    auto *ok = new QPushButton(QStringLiteral("Sai&r"), this);
    ok->setObjectName(QStringLiteral("btnSai"));
    linha->addStretch();
    linha->addWidget(imprimirBotao);
    linha->addWidget(ok);
    raiz->addLayout(linha);
    connect(ok, &QPushButton::clicked, this, [this] { encerrar(1); });
    // The printer and dialog live on the stack for a single print. Cancelling the dialog prints
    // nothing.
    connect(imprimirBotao, &QPushButton::clicked, this, [this] {
        QPrinter impressora;
        QPrintDialog dialogo(&impressora, this);
        if (Dialogo::executar(dialogo) == QDialog::Accepted)
            imprimir(impressora);
    });
    resize(560, 400);
}

void TfHistoricoVersao::imprimir(QPrinter &impressora)
{
    // A fresh document adds a heading line above the same text the window shows. Because the
    // method is static, the history can be printed without opening the window.
    QTextDocument documento;
    documento.setPlainText(QStringLiteral("Histórico Versão\n\n") + texto());
    documento.print(&impressora);
}
