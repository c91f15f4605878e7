/*
 * Builds the "Indexar Tabelas" window, which lists the database's tables, lets the user select
 * some, and runs Reindexacao's Indexar or Restaurar over them while logging each line to a
 * read-only text area. executar runs the whole job on the GUI thread. A callback that Reindexacao
 * asks before each table unselects the finished row, processes pending events and reports whether
 * to continue; that is how Esc, Sair and the close box get a chance to stop the job. m_executando
 * keeps a second run from starting while events are processed, and TfIndexar adds only its name,
 * help topic and the visible Restaurar button.
 */
#include "tools/TfIndexar.h"

#include "data/TfDMZor.h"
#include "tools/Reindexacao.h"
#include "widgets/Dialogo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The label starts equal to the tooltip. Callers that want a shorter label change the text
// afterwards, as happens with btnMark.
QToolButton *botao(QToolBar *barra, const char *nome, const QString &dica)
{
    auto *b = new QToolButton(barra);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setText(dica);
    b->setAutoRaise(true);
    barra->addWidget(b);
    return b;
}
} // namespace

TfPadraoIndex::TfPadraoIndex(TfDMZor &dm, QWidget *parent) : TfFormPadrao(dm, parent)
{
    setWindowTitle(QStringLiteral("Indexar Tabelas"));
    setMinimumSize(600, 420);
    auto *raiz = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    btnMark = botao(barra, "btnMark", QStringLiteral("Marcar todas"));
    btnExecute = botao(barra, "btnExecute", QStringLiteral("Indexar"));
    btnRestore = botao(barra, "btnRestore", QStringLiteral("Restaurar"));
    btnExit = botao(barra, "btnExit", QStringLiteral("Sair"));
    // btnMark's tooltip holds its state: btnMarkClick reads it to decide whether the next click
    // marks or unmarks all rows.
    btnMark->setText(QStringLiteral("Marcar"));
    raiz->addWidget(barra);
    auto *corpo = new QHBoxLayout;
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setSelectionMode(QAbstractItemView::MultiSelection);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    corpo->addWidget(ListBox, 1);
    corpo->addWidget(Memo, 2);
    raiz->addLayout(corpo);
    btnExecute->setEnabled(false);
    btnRestore->setEnabled(false);
    // The base window hides Restaurar, and only TfIndexar shows it.
    btnRestore->hide();
    connect(btnMark, &QToolButton::clicked, this, &TfPadraoIndex::btnMarkClick);
    connect(btnExecute, &QToolButton::clicked, this, &TfPadraoIndex::btnExecuteClick);
    connect(btnRestore, &QToolButton::clicked, this, &TfPadraoIndex::btnRestoreClick);
    connect(btnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(ListBox, &QListWidget::itemClicked, this, &TfPadraoIndex::ListBoxClick);
}

TfPadraoIndex::~TfPadraoIndex() = default;

Reindexacao &TfPadraoIndex::reindexacao()
{
    // The Reindexacao object is created on first use, so the database is only reached when the
    // window is shown or a command runs.
    if (!m_reindexacao)
        m_reindexacao = std::make_unique<Reindexacao>(dm().banco());
    return *m_reindexacao;
}

void TfPadraoIndex::showEvent(QShowEvent *evento)
{
    TfFormPadrao::showEvent(evento);
    FormActivate();
}

void TfPadraoIndex::FormActivate()
{
    // This runs on every show, but the list is filled only once, so later shows keep the user's
    // selection.
    if (m_preenchida)
        return;
    m_preenchida = true;
    ListBox->clear();
    ListBox->addItems(reindexacao().Tabelas());
}

void TfPadraoIndex::btnMarkClick()
{
    Memo->clear();
    // The tooltip decides, not the current selection. "Marcar todas" selects every row and enables
    // both commands; any other tooltip clears every row and disables them.
    const bool marcar = btnMark->toolTip() == QLatin1String("Marcar todas");
    btnExecute->setEnabled(marcar);
    btnRestore->setEnabled(marcar);
    for (int i = 0; i < ListBox->count(); ++i)
        ListBox->item(i)->setSelected(marcar);
    btnMark->setToolTip(marcar ? QStringLiteral("Desmarcar todas") : QStringLiteral("Marcar todas"));
    btnMark->setText(marcar ? QStringLiteral("Desmarcar") : QStringLiteral("Marcar"));
}

void TfPadraoIndex::ListBoxClick()
{
    // Clicks during a run, or clicks that leave nothing selected, change nothing. Otherwise both
    // commands are enabled and the mark button switches to unmark.
    if (m_executando || ListBox->selectedItems().isEmpty())
        return;
    btnExecute->setEnabled(true);
    btnRestore->setEnabled(true);
    btnMark->setToolTip(QStringLiteral("Desmarcar todas"));
    btnMark->setText(QStringLiteral("Desmarcar"));
}

void TfPadraoIndex::escrever(const QString &texto)
{
    QString t = texto;
    // Windows line ends are folded to "\n" before the line is appended to the log.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo->appendPlainText(t);
}

void TfPadraoIndex::btnExecuteClick() { executar(false); }
void TfPadraoIndex::btnRestoreClick() { executar(true); }

void TfPadraoIndex::executar(bool restaurar)
{
    if (m_executando)
        return;
    Memo->clear();
    QStringList tabelas;
    QList<QListWidgetItem *> itens;
    // Names and item pointers are collected in the same list order, so itens[k] is the row of
    // tabelas[k] and the callback can unselect it when it finishes.
    for (int i = 0; i < ListBox->count(); ++i)
        if (ListBox->item(i)->isSelected()) {
            tabelas << ListBox->item(i)->text();
            itens << ListBox->item(i);
        }
    m_executando = true;
    m_parar = false;
    // Everything except Sair is disabled. While processEvents runs inside the job, only a close,
    // which asks before stopping, can act.
    for (QToolButton *b : {btnMark, btnExecute, btnRestore})
        b->setEnabled(false);
    ListBox->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const auto registrar = [this](const QString &linha) { escrever(linha); };
    int chamadas = 0;
    // With three tables, the first call unselects nothing, the second unselects row 0 and the
    // third unselects row 1. The last row is handled after the job returns, and the bound check
    // ignores any extra calls. Returning false tells Reindexacao to stop.
    const auto continuar = [&] {
        // Asked before each table: the previous entry is done.
        if (chamadas > 0 && chamadas <= int(itens.size()))
            itens[chamadas - 1]->setSelected(false);
        ++chamadas;
        // Processing events repaints the log and delivers Esc or the close box. Their closeEvent
        // may set m_parar before this returns.
        QCoreApplication::processEvents();
        return !m_parar;
    };
    if (restaurar)
        reindexacao().Restaurar(tabelas, registrar, continuar);
    else
        reindexacao().Indexar(tabelas, registrar, continuar);
    // After a normal finish every row is unselected. After a stop, the tables that were not
    // processed stay selected.
    if (!m_parar)
        for (QListWidgetItem *item : std::as_const(itens))
            item->setSelected(false);
    QGuiApplication::restoreOverrideCursor();
    concluir();
    if (m_parar)
        escrever(QStringLiteral("Operação interrompida pelo usuário."));
    // The close that closeEvent refused during the run is repeated here. m_executando is now
    // false, so closeEvent lets it through.
    if (m_fecharAoTerminar)
        close();
}

// Returns the window to idle. Both commands stay disabled, whatever rows are still selected, until
// a row click or Marcar enables them again.
void TfPadraoIndex::concluir()
{
    m_executando = false;
    ListBox->setEnabled(true);
    btnMark->setEnabled(true);
    btnExecute->setEnabled(false);
    btnRestore->setEnabled(false);
    btnMark->setToolTip(QStringLiteral("Marcar todas"));
    btnMark->setText(QStringLiteral("Marcar"));
}

void TfPadraoIndex::keyPressEvent(QKeyEvent *evento)
{
    // Esc goes through close(), so a running job gets the same confirmation as the close box.
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfFormPadrao::keyPressEvent(evento);
}

void TfPadraoIndex::closeEvent(QCloseEvent *evento)
{
    // The close is refused while a job runs. On confirmation only the stop and close flags are
    // raised, and executar closes the window once Reindexacao returns.
    if (m_executando) {
        evento->ignore();
        if (Dialogo::Confirmar(this, QStringLiteral("Cancelar a operação?"))) {
            m_parar = true;
            m_fecharAoTerminar = true;
        }
        return;
    }
    TfFormPadrao::closeEvent(evento);
}

TfIndexar::TfIndexar(TfDMZor &dm, QWidget *parent) : TfPadraoIndex(dm, parent)
{
    setObjectName(QStringLiteral("fIndexar"));
    // The property makes F1 open topic 220 for this window.
    setProperty("topicoAjuda", 220);
    btnRestore->show();
}
