/*
 * Base of the program's forms: it keeps each window's placement, list-column layout and
 * hidden-column items in text files under a profiles folder, and restores them. The frame is the
 * multi-document sub-window when the form sits in one, else the form itself, and placement reads
 * and writes that frame. The first show applies the saved placement once; later resizes and
 * activations call AjustarPosicao to keep the frame inside the main window's layout figures. An
 * accepted close saves placement and information, or deletes the files when configured to forget,
 * then emits fechada, which also ends exibirModal's loop.
 */
#include "widgets/TfFormPadrao.h"

#include "core/Utilitarios.h"
#include "data/Conjunto.h"
#include "data/ModeloConjunto.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"
#include "widgets/Dialogo.h"
#include "widgets/JanelaPrincipal.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSaveFile>
#include <QTableView>

#include <algorithm>

namespace
{

// Suffixes that separate a window's files: for a window named X they are X.txt (placement),
// XComboBox.txt (hidden-column items) and XDBGrid.txt (list layout).
const QString SufixoCombo = QStringLiteral("ComboBox");
const QString SufixoGrade = QStringLiteral("DBGrid");

// The state as the placement file writes it.
int estadoDe(Qt::WindowStates estado)
{
    if (estado & Qt::WindowMaximized)
        return 2;
    if (estado & Qt::WindowMinimized)
        return 1;
    return 0;
}

// Inverse of estadoDe; any other number, including 0, gives the normal state.
Qt::WindowState estadoQt(int estado)
{
    switch (estado) {
    case 1:
        return Qt::WindowMinimized;
    case 2:
        return Qt::WindowMaximized;
    default:
        return Qt::WindowNoState;
    }
}

// Name of a list column as the layout file keeps it: the dataset's field
// when the list shows a dataset, else the column's heading.
QString campoDaColuna(const QAbstractItemModel *modelo, int coluna)
{
    // A column past the dataset's fields falls back to its heading.
    if (const auto *m = qobject_cast<const ModeloConjunto *>(modelo))
        if (m->conjunto() && coluna < m->conjunto()->quantidadeCampos())
            return m->conjunto()->campos().at(coluna);
    return modelo->headerData(coluna, Qt::Horizontal).toString();
}

} // namespace

TfFormPadrao::TfFormPadrao(TfDMZor &dm, QWidget *parent) : QWidget(parent), m_dm(dm) {}

TfFormPadrao::~TfFormPadrao() = default;

QString TfFormPadrao::nomeJanela() const
{
    // The object name wins; otherwise the class name without a leading 'T', so a class named
    // TfFormPadrao gives "fFormPadrao".
    if (!objectName().isEmpty())
        return objectName();
    QString nome = QString::fromLatin1(metaObject()->className());
    if (nome.startsWith(QLatin1Char('T')))
        nome.remove(0, 1);
    return nome;
}

QString TfFormPadrao::pastaPerfis() const
{
    // The configured root, trimmed; when blank, the program's folder is used instead.
    QString raiz = m_dm.configuracao().valor(Configuracao::RootDirectory).trimmed();
    if (raiz.isEmpty())
        raiz = PastaPrograma();
    return IncluirBarra(raiz) + QStringLiteral("Perfis");
}

QString TfFormPadrao::arquivoPerfil(const QString &sufixo) const
{
    return IncluirBarra(pastaPerfis()) + nomeJanela() + sufixo + QStringLiteral(".txt");
}

QString TfFormPadrao::ArquivoPosicao() const
{
    return arquivoPerfil({});
}

LayoutPrincipal TfFormPadrao::layoutPrincipal() const
{
    // A fixed layout takes precedence; a main window counts only once its screen width is above 0,
    // so one not yet laid out falls back to the screen.
    if (m_layoutFixo)
        return *m_layoutFixo;
    if (const JanelaPrincipal *principal = JanelaPrincipal::de(this))
        if (principal->layoutPrincipal().LarguraTela > 0)
            return principal->layoutPrincipal();
    return LayoutPrincipal::daTela();
}

QMdiSubWindow *TfFormPadrao::subJanela() const
{
    // Null when the direct parent is not a QMdiSubWindow, which every caller uses to tell a free
    // form from a multi-document one.
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void TfFormPadrao::fecharJanela()
{
    // Inside a multi-document area the sub-window is the visible frame, so it is the one closed.
    if (QMdiSubWindow *sub = subJanela())
        sub->close();
    else
        close();
}

QWidget *TfFormPadrao::moldura() const
{
    if (QMdiSubWindow *sub = subJanela())
        return sub;
    return const_cast<TfFormPadrao *>(this);
}

QStringList TfFormPadrao::lerLinhas(const QString &arquivo) const
{
    QFile f(arquivo);
    // A missing or unreadable file reads as no lines, which callers treat as nothing saved.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList linhas;
    while (!f.atEnd())
        linhas << QString::fromUtf8(f.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return linhas;
}

void TfFormPadrao::gravarLinhas(const QString &arquivo, const QStringList &linhas) const
{
    // The profiles folder is created first; if that fails nothing is written.
    if (!QDir().mkpath(pastaPerfis()))
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (const QString &linha : linhas)
        f.write(linha.toUtf8() + '\n');
    f.commit(); // a failure leaves the old file; placement is never worth a message
}

QStringList TfFormPadrao::LerPosicao() const
{
    QStringList linhas = lerLinhas(ArquivoPosicao());
    // Padded and cut to exactly five entries, so a short, long or missing file can still be
    // indexed 0 to 4.
    while (linhas.size() < 5)
        linhas << QString();
    return linhas.mid(0, 5);
}

void TfFormPadrao::GravarPosicao() const
{
    const QWidget *m = moldura();
    // Same order as the reader expects: state, height, left, top, width.
    const QRect g = m->geometry();
    gravarLinhas(ArquivoPosicao(),
                 {QString::number(estadoDe(m->windowState())), QString::number(g.height()),
                  QString::number(m->x()), QString::number(m->y()), QString::number(g.width())});
}

void TfFormPadrao::AplicarPosicao()
{
    // Marked first, so a later show does not apply the saved placement again.
    m_posicaoAplicada = true;
    acompanharSubJanela();
    aplicarPosicaoLida();
    lerInformacoes();
}

void TfFormPadrao::aplicarPosicaoLida()
{
    const LayoutPrincipal l = layoutPrincipal();
    QWidget *m = moldura();
    // A multi-document frame starts at the window's design size, grown to
    // what its content asks for (no text cut), within the usable area.
    if (QMdiSubWindow *sub = subJanela()) {
        // Here moldura is the sub-window's own decoration: its size hint minus the form's.
        const QSize moldura = sub->sizeHint() - sizeHint();
        QSize inicial = size().expandedTo(sizeHint());
        // Capped so content plus decoration fits the usable area: a 1920 by 1000 area with a 10 by
        // 30 decoration caps the content at 1910 by 970.
        if (l.LarguraTela > 0 && l.AlturaUtil > 0)
            inicial = inicial.boundedTo(QSize(l.LarguraTela, l.AlturaUtil) - moldura);
        sub->resize(inicial + moldura);
    }
    QStringList p = LerPosicao();
    // A configured window state of "2" forces the saved state to maximized, after sizing the frame
    // to the usable area.
    if (m_dm.configuracao().valor(Configuracao::WindowState) == QLatin1String("2")) {
        p[0] = QStringLiteral("2");
        m->resize(l.LarguraTela, l.AlturaUtil);
    }
    bool ok = false;
    const int estado = p[0].trimmed().toInt(&ok);
    if (!ok) // first opening, or a forgotten window: the design placement stays
        return;
    m->setWindowState(estadoQt(estado));
    const int altura = p[1].trimmed().toInt(&ok);
    if (!ok)
        return;
    // Maximized or minimized: pinned to the top-left, 4 points narrower than the screen; saved
    // left and width are not read.
    if (estado != 0) {
        m->move(0, 0);
        m->resize(l.LarguraTela - 4, altura);
    } else {
        // Normal state: the saved top is never read; the frame goes to top 0, and AjustarPosicao
        // later sets the final top.
        const int esquerda = p[2].trimmed().toInt(&ok);
        if (!ok)
            return;
        m->move(esquerda, 0);
        const int largura = p[4].trimmed().toInt(&ok);
        // A missing width keeps the current width but still applies the saved height.
        if (!ok) {
            m->resize(m->width(), altura);
            return;
        }
        // Width capped at screen width minus 4: a saved 2000 on a 1920 screen gives 1916.
        m->resize(std::min(largura, l.LarguraTela - 4), altura);
    }
    // Skipped when the usable height is unknown (0), which would otherwise limit the height to
    // zero.
    if (l.AlturaUtil > 0)
        m->setMaximumHeight(l.AlturaUtil);
}

void TfFormPadrao::AjustarPosicao()
{
    // Calls that arrive while an adjustment is running return at once.
    if (m_ajustando)
        return;
    m_ajustando = true;
    QWidget *m = moldura();
    const LayoutPrincipal l = layoutPrincipal();
    // A maximized sub-window is pinned at 0,0; a maximized top-level window is not moved, nor is a
    // minimized frame.
    if (m->windowState() & Qt::WindowMaximized) {
        if (subJanela())
            m->move(0, 0);
    } else if (!(m->windowState() & Qt::WindowMinimized)) {
        // Only a free top-level window goes to TopoSecundaria; sub-windows and embedded forms sit
        // at top 0.
        const int topo = (subJanela() || !m->isWindow()) ? 0 : l.TopoSecundaria;
        // A frame within 4 points of the screen width, or wider, starts at the left edge; on a
        // 1920 screen, width 800 at left 1300 ends past the edge, so left becomes 1120.
        int esquerda = m->width() >= l.LarguraTela - 4 ? 0 : m->x();
        // A window placed past the right edge comes back so that all of it shows.
        if (l.LarguraTela > 0 && esquerda + m->width() > l.LarguraTela)
            esquerda = qMax(0, l.LarguraTela - m->width());
        // Moving only when the position differs avoids needless move events.
        if (m->pos() != QPoint(esquerda, topo))
            m->move(esquerda, topo);
    }
    m_ajustando = false;
}

void TfFormPadrao::EsquecerJanela() const
{
    // Deletes the placement, list and hidden-column files together, since each name starts with
    // the window name.
    ExcluirArquivos(pastaPerfis(), nomeJanela() + QStringLiteral("*.txt"));
}

void TfFormPadrao::salvarLayoutLista(const QTableView *grade) const
{
    // A null grid, or a grid without a model, saves nothing.
    const QAbstractItemModel *modelo = grade ? grade->model() : nullptr;
    if (!modelo)
        return;
    const QHeaderView *cabecalho = grade->horizontalHeader();
    QStringList linhas;
    // One tab-separated line per logical column: field, heading, width, visible flag (1 shown, 0
    // hidden), visual position. Tabs in the heading become spaces, so each line splits into
    // exactly five parts.
    for (int c = 0; c < modelo->columnCount(); ++c) {
        QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
        titulo.replace(QLatin1Char('\t'), QLatin1Char(' '));
        // When the header reports a section size of 0, the grid's column width is written instead.
        linhas << QStringList{campoDaColuna(modelo, c), titulo,
                              QString::number(cabecalho->sectionSize(c) > 0 ? cabecalho->sectionSize(c)
                                                                            : grade->columnWidth(c)),
                              cabecalho->isSectionHidden(c) ? QStringLiteral("0") : QStringLiteral("1"),
                              QString::number(cabecalho->visualIndex(c))}
                      .join(QLatin1Char('\t'));
    }
    gravarLinhas(arquivoPerfil(SufixoGrade), linhas);
}

void TfFormPadrao::restaurarLayoutLista(QTableView *grade) const
{
    const QAbstractItemModel *modelo = grade ? grade->model() : nullptr;
    if (!modelo)
        return;
    QHeaderView *cabecalho = grade->horizontalHeader();
    struct Coluna {
        int logica;
        int ordem;
    };
    std::vector<Coluna> ordens;
    // Lines are matched to columns by field name, not position, so columns still found are
    // restored. Lines without five parts, or naming no current column, are skipped.
    for (const QString &linha : lerLinhas(arquivoPerfil(SufixoGrade))) {
        const QStringList partes = linha.split(QLatin1Char('\t'));
        if (partes.size() != 5)
            continue;
        int logica = -1;
        for (int c = 0; c < modelo->columnCount() && logica < 0; ++c)
            if (campoDaColuna(modelo, c) == partes[0])
                logica = c;
        if (logica < 0)
            continue;
        bool ok = false;
        const int largura = partes[2].toInt(&ok);
        // Widths outside 1 to 9999 are ignored.
        if (ok && largura > 0 && largura < 10000)
            grade->setColumnWidth(logica, largura);
        // Any flag other than "0" or "1" leaves visibility as it is.
        if (partes[3] == QLatin1String("0") || partes[3] == QLatin1String("1"))
            grade->setColumnHidden(logica, partes[3] == QLatin1String("0"));
        const int ordem = partes[4].toInt(&ok);
        if (ok && ordem >= 0 && ordem < modelo->columnCount())
            ordens.push_back({logica, ordem});
    }
    // Moves run in ascending target position, so columns already placed at lower positions are not
    // displaced by later moves.
    std::sort(ordens.begin(), ordens.end(),
              [](const Coluna &a, const Coluna &b) { return a.ordem < b.ordem; });
    for (const Coluna &c : ordens)
        cabecalho->moveSection(cabecalho->visualIndex(c.logica), c.ordem);
}

void TfFormPadrao::salvarColunasOcultas(const QStringList &itens) const
{
    gravarLinhas(arquivoPerfil(SufixoCombo), itens);
}

QStringList TfFormPadrao::lerColunasOcultas() const
{
    QStringList itens = lerLinhas(arquivoPerfil(SufixoCombo));
    // Blank lines are dropped, so an empty or missing file gives an empty list.
    itens.removeAll(QString());
    return itens;
}

int TfFormPadrao::exibirModal()
{
    // m_modal lets Escape close the form; m_resultado stays 0 unless encerrar sets another value
    // before the close.
    m_modal = true;
    m_resultado = 0;
    // An embedded form is turned into a dialog window so that it can show on its own.
    if (!isWindow())
        setWindowFlags(windowFlags() | Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    // guarda becomes null if the form is deleted while the loop runs; then no member is touched
    // and 0 is returned.
    QPointer<TfFormPadrao> guarda(this);
    {
        // The keyboard goes back where it was when this window closes.
        const Dialogo::FocoDevolvido foco;
        // When Dialogo::janelaRespondida returns true, the form is neither shown nor waited for.
        if (!Dialogo::janelaRespondida(*this)) {
            QEventLoop laco;
            // fechada, emitted by closeEvent only after an accepted close, ends the loop.
            connect(this, &TfFormPadrao::fechada, &laco, &QEventLoop::quit);
            show();
            laco.exec(QEventLoop::DialogExec);
        }
    }
    if (!guarda)
        return 0;
    m_modal = false;
    return m_resultado;
}

void TfFormPadrao::encerrar(int resultado)
{
    // Stored before closing, so exibirModal returns it once fechada ends its loop.
    m_resultado = resultado;
    if (subJanela())
        subJanela()->close();
    else
        close();
}

void TfFormPadrao::acompanharSubJanela()
{
    QMdiSubWindow *sub = subJanela();
    // Each sub-window is connected only once; a form placed in a new sub-window gets a new
    // connection.
    if (!sub || sub == m_subAcompanhada)
        return;
    m_subAcompanhada = sub;
    connect(sub, &QMdiSubWindow::aboutToActivate, this, &TfFormPadrao::AjustarPosicao);
}

void TfFormPadrao::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Placement is applied on the first show only; tracking is repeated because the form may have
    // been put in a sub-window since.
    if (!m_posicaoAplicada)
        AplicarPosicao();
    acompanharSubJanela();
}

void TfFormPadrao::closeEvent(QCloseEvent *evento)
{
    QWidget::closeEvent(evento);
    // An ignored close leaves the window open, so nothing is saved and fechada is not emitted.
    if (!evento->isAccepted())
        return;
    // InfoForm "0" means forget: the window's files are deleted instead of saved.
    if (m_dm.configuracao().valor(Configuracao::InfoForm) == QLatin1String("0")) {
        EsquecerJanela();
    } else {
        GravarPosicao();
        gravarInformacoes();
    }
    emit fechada();
}

void TfFormPadrao::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);

    // Before the first placement, or while hidden, resizes do not adjust the position.
    if (m_posicaoAplicada && isVisible())
        AjustarPosicao();
}

void TfFormPadrao::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    // Only a top-level form adjusts here; sub-windows adjust through aboutToActivate.
    if (evento->type() == QEvent::ActivationChange && isWindow() && isActiveWindow() && m_posicaoAplicada)
        AjustarPosicao();
}

void TfFormPadrao::keyPressEvent(QKeyEvent *evento)
{
    // Plain Escape closes a modal form with result 0; with modifiers, or when not modal, the key
    // goes to the base handler.
    if (m_modal && evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        encerrar(0);
        return;
    }
    QWidget::keyPressEvent(evento);
}
