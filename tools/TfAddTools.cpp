/*
 * A dialog that edits the list of external tools that ListaFerramentas keeps in the file given to
 * the constructor. The list widget shows the titles. Novo and Edita unlock the title and program
 * fields, and whether the title is then read-only tells Adiciona whether to add or to edit.
 * Content changes go to m_lista at once, while a new order set with the arrows is written only
 * when the dialog closes.
 */
#include "tools/TfAddTools.h"

#include "widgets/Dialogo.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfAddTools::TfAddTools(TfDMZor &dm, QWidget *parent, const QString &arquivoRegistro)
    : TfFormPadrao(dm, parent), m_lista(arquivoRegistro)
{
    setObjectName(QStringLiteral("fAddTools"));
    setWindowTitle(QStringLiteral("Configurar Ferramentas"));
    setProperty("topicoAjuda", 223);
    auto *raiz = new QHBoxLayout(this);
    auto *esquerda = new QVBoxLayout;
    listPrograms = new QListWidget(this);
    listPrograms->setObjectName(QStringLiteral("listPrograms"));
    esquerda->addWidget(listPrograms);
    auto *setas = new QHBoxLayout;
    btnUp = new QToolButton(this);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnUp->setText(QStringLiteral("▲"));
    btnUp->setToolTip(QStringLiteral("Move para cima"));
    btnDown = new QToolButton(this);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    btnDown->setText(QStringLiteral("▼"));
    btnDown->setToolTip(QStringLiteral("Move para baixo"));
    setas->addWidget(btnUp);
    setas->addWidget(btnDown);
    setas->addStretch();
    esquerda->addLayout(setas);
    auto *form = new QFormLayout;
    edtTitle = new QLineEdit(this);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    form->addRow(QStringLiteral("Título"), edtTitle);
    auto *linhaPrograma = new QHBoxLayout;
    edtProgram = new QLineEdit(this);
    edtProgram->setObjectName(QStringLiteral("edtProgram"));
    btnFolder = new QToolButton(this);
    btnFolder->setObjectName(QStringLiteral("btnFolder"));
    btnFolder->setText(QStringLiteral("..."));
    btnFolder->setToolTip(QStringLiteral("Seleciona pasta"));
    linhaPrograma->addWidget(edtProgram);
    linhaPrograma->addWidget(btnFolder);
    form->addRow(new QLabel(QStringLiteral("Programa (arquivo executável ou arquivo documento)")));
    form->addRow(linhaPrograma);
    esquerda->addLayout(form);
    raiz->addLayout(esquerda, 1);
    auto *botoes = new QVBoxLayout;
    const auto criar = [&](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    btnNew = criar("btnNew", QStringLiteral("Novo"));
    btnEdit = criar("btnEdit", QStringLiteral("Edita"));
    btnDelete = criar("btnDelete", QStringLiteral("Exclui"));
    btnAdd = criar("btnAdd", QStringLiteral("Adiciona"));
    btnCancel = criar("btnCancel", QStringLiteral("Cancela"));
    botoes->addStretch();
    btnExit = criar("btnExit", QStringLiteral("Sai&r"));
    raiz->addLayout(botoes);
    setMinimumSize(520, 320);

    connect(btnNew, &QPushButton::clicked, this, &TfAddTools::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfAddTools::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfAddTools::btnDeleteClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfAddTools::btnAddClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfAddTools::btnCancelClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    connect(btnUp, &QToolButton::clicked, this, [this] { mover(-1); });
    connect(btnDown, &QToolButton::clicked, this, [this] { mover(1); });
    // Clicking an item drops any edit in progress and enables Edita and Exclui for that item.
    connect(listPrograms, &QListWidget::itemClicked, this, &TfAddTools::btnCancelClick);
    connect(btnFolder, &QToolButton::clicked, this, [this] {
        const QString arquivo = Dialogo::abrirArquivo(this, QStringLiteral("Programa"), QFileInfo(edtProgram->text()).path(),
                                                      QStringLiteral("Arquivos (*)"));
        if (!arquivo.isEmpty())
            edtProgram->setText(arquivo);
    });
    // Clearing the field sends an empty text, which leaves the title as it is.
    connect(edtProgram, &QLineEdit::textChanged, this, [this](const QString &texto) {
        // A new tool is named after its file; an edited one keeps its title.
        if (!texto.isEmpty() && !edtTitle->isReadOnly())
            edtTitle->setText(QFileInfo(texto).completeBaseName());
    });
    // Because of this handler, clearing the title in LimparEdicao also disables Adiciona.
    connect(edtTitle, &QLineEdit::textChanged, this,
            [this](const QString &texto) { btnAdd->setEnabled(!texto.trimmed().isEmpty()); });
}

void TfAddTools::showEvent(QShowEvent *evento)
{
    TfFormPadrao::showEvent(evento);
    // Each showing reloads the titles and starts with no pending reorder, so only moves made
    // during this showing are saved on close.
    OrdemAlterada = false;
    CarregarFerramentas();
    LimparEdicao();
    AtualizarBotoes();
}

void TfAddTools::CarregarFerramentas()
{
    listPrograms->clear();
    listPrograms->addItems(m_lista.Titulos());
}

void TfAddTools::AtualizarBotoes()
{
    const bool itens = listPrograms->count() > 0;
    btnUp->setEnabled(itens);
    btnDown->setEnabled(itens);
    // Edita and Exclui stay off until an item is clicked, which enables them through
    // btnCancelClick.
    btnEdit->setEnabled(false);
    btnDelete->setEnabled(false);
}

void TfAddTools::travar(bool travado)
{
    for (QLineEdit *e : {edtTitle, edtProgram}) {
        e->setReadOnly(travado);
        e->setStyleSheet(travado ? QStringLiteral("background: palette(window)") : QString());
    }
}

void TfAddTools::LimparEdicao()
{
    travar(false);
    edtTitle->clear();
    edtProgram->clear();
    // The edit ends locked: both fields are read-only, Adiciona is off and Novo is the only
    // editing button left active.
    travar(true);
    btnNew->setEnabled(true);
    btnFolder->setEnabled(false);
    btnCancel->setEnabled(false);
    btnAdd->setEnabled(false);
}

void TfAddTools::btnNewClick()
{
    // The widget's count stands for the stored count; once there are ListaFerramentas::Maximo
    // titles, no new tool can start.
    if (listPrograms->count() >= ListaFerramentas::Maximo) {
        Dialogo::mensagem(this, QStringLiteral("Limite esgotado"));
        return;
    }
    btnEdit->setEnabled(false);
    btnDelete->setEnabled(false);
    btnFolder->setEnabled(true);
    btnCancel->setEnabled(true);
    // The title is left editable, so btnAddClick treats the entry as a new tool, and the program
    // field's handler names it after the chosen file.
    travar(false);
    edtProgram->setFocus();
}

void TfAddTools::btnEditClick()
{
    QListWidgetItem *item = listPrograms->currentItem();
    if (!item)
        return;
    btnNew->setEnabled(false);
    btnDelete->setEnabled(false);
    btnFolder->setEnabled(true);
    btnCancel->setEnabled(true);
    travar(false);
    edtTitle->setText(item->text());
    // The title is locked before the program text is set, so the textChanged handler does not
    // overwrite the stored title with the file's base name. The locked title also makes
    // btnAddClick call Editar.
    edtTitle->setReadOnly(true);
    edtTitle->setStyleSheet(QStringLiteral("background: palette(window)"));
    edtProgram->setText(m_lista.CaminhoFerramenta(item->text()));
    edtProgram->setFocus();
}

void TfAddTools::btnAddClick()
{
    const QString titulo = edtTitle->text().trimmed();
    if (titulo.isEmpty())
        return;
    ListaFerramentas::Resultado r;
    // The title's read-only state is the mode: editable after Novo, locked after Edita.
    if (!edtTitle->isReadOnly()) {
        r = m_lista.Adicionar(titulo, edtProgram->text());
        if (r == ListaFerramentas::Resultado::Ok)
            listPrograms->addItem(titulo);
    } else {
        r = m_lista.Editar(titulo, edtProgram->text());
    }
    if (r != ListaFerramentas::Resultado::Ok) {
        Dialogo::mensagem(this, m_lista.mensagem(r));
        // A duplicate title keeps the fields open so the user can rename it. Any other failure
        // shows its message and then falls through to reset the dialog, as a success does.
        if (r == ListaFerramentas::Resultado::Duplicado) {
            edtTitle->setFocus();
            return;
        }
    }
    AtualizarBotoes();
    btnCancelClick();
}

void TfAddTools::btnCancelClick()
{
    LimparEdicao();
    // Edita and Exclui return only when the current item is also selected.
    if (listPrograms->currentItem() && listPrograms->currentItem()->isSelected()) {
        btnEdit->setEnabled(true);
        btnDelete->setEnabled(true);
    }
}

void TfAddTools::btnDeleteClick()
{
    // Walks from the end so that takeItem does not shift rows still to be visited. The first
    // selected item the user confirms is removed and the loop stops, so one item goes per click; a
    // declined item passes the question to the next selected row above it.
    for (int i = listPrograms->count() - 1; i >= 0; --i) {
        QListWidgetItem *item = listPrograms->item(i);
        if (!item->isSelected() || !Dialogo::Confirmar(this, QStringLiteral("Excluir o item selecionado?")))
            continue;
        const ListaFerramentas::Resultado r = m_lista.Excluir(item->text());
        // A title already missing from the stored list is still removed from the widget.
        if (r != ListaFerramentas::Resultado::Ok && r != ListaFerramentas::Resultado::NaoEncontrado) {
            Dialogo::mensagem(this, m_lista.mensagem(r));
            return;
        }
        delete listPrograms->takeItem(i);
        break;
    }
    LimparEdicao();
    AtualizarBotoes();
}

void TfAddTools::mover(int delta)
{
    // The flag is set even when nothing moves, so closing then rewrites the current order anyway.
    OrdemAlterada = true;
    LimparEdicao();
    const int linha = listPrograms->currentRow();
    // With no selected current row, Down selects the first row without moving it and Up does
    // nothing.
    if (linha < 0 || !listPrograms->currentItem()->isSelected()) {
        if (delta > 0 && listPrograms->count() > 0)
            listPrograms->setCurrentRow(0);
        return;
    }
    // From row 2, Up gives destination 1; from row 0, Up gives -1 and the list stays as it is.
    const int destino = linha + delta;
    if (destino < 0 || destino >= listPrograms->count())
        return;
    QListWidgetItem *item = listPrograms->takeItem(linha);
    listPrograms->insertItem(destino, item);
    listPrograms->setCurrentRow(destino);
}

void TfAddTools::closeEvent(QCloseEvent *evento)
{
    // The saved order is the widget's titles from top to bottom. The flag is cleared even when
    // RegravarOrdem fails (after its message), so a later close does not write the order again.
    if (OrdemAlterada) {
        QStringList titulos;
        for (int i = 0; i < listPrograms->count(); ++i)
            titulos << listPrograms->item(i)->text();
        const ListaFerramentas::Resultado r = m_lista.RegravarOrdem(titulos);
        if (r != ListaFerramentas::Resultado::Ok)
            Dialogo::mensagem(this, m_lista.mensagem(r));
        OrdemAlterada = false;
    }
    TfFormPadrao::closeEvent(evento);
}
