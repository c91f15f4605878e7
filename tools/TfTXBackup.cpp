/*
 * Builds the Backup window with two tabs. One writes an archive from a list of files and wildcard
 * masks; the other lists the archives in a folder, shows the contents of one and restores it. The
 * widgets only gather settings: each command copies them onto the TtxBackup engine held by
 * m_operacao and calls Backup or Restore, which return only when done. Each call is bracketed by
 * iniciarOperacao and terminarOperacao, which disable the pages and later put back each widget's
 * earlier enabled state. Profiles save and reload the list, title, destination and compression
 * through PerfilBackup, and TfTXBackup supplies the program's own folders, default file list and
 * what happens after a restore.
 */
#include "tools/TfTXBackup.h"

#include "core/Utilitarios.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"
#include "tools/PerfilBackup.h"
#include "widgets/Dialogo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Tooltip and label are set separately, so short labels such as the arrows still carry a full
// description.
QToolButton *botao(QToolBar *barra, const char *nome, const QString &dica, const QString &texto)
{
    auto *b = new QToolButton(barra);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setText(texto);
    barra->addWidget(b);
    return b;
}

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and assigned in one expression.
template <class T> T *nomeado(T *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// QDir::filePath adds a separator only when one is needed, and returns nome unchanged when it is
// already an absolute path.
QString juntar(const QString &pasta, const QString &nome) { return QDir(pasta).filePath(nome); }

// Asks for a folder; the chosen one goes into `campo`, ending in a slash.
void escolherPasta(QWidget *janela, QLineEdit *campo)
{
    // A cancelled dialog returns an empty string and leaves the field as it was.
    const QString pasta = Dialogo::SelecionarPasta(janela, QStringLiteral("Selecione a pasta"));
    if (!pasta.isEmpty())
        campo->setText(IncluirBarra(pasta));
}

} // namespace

TfTXPadraoBackup::TfTXPadraoBackup(TfDMZor &dm, QWidget *parent) : TfFormPadrao(dm, parent)
{
    setWindowTitle(QStringLiteral("Backup"));
    setProperty("topicoAjuda", 221);
    // These are generic defaults pointing at the program's folder. TfTXBackup::PrepararPadroes
    // replaces them.
    PastaSistema = PastaArquivos = PastaPerfis = QCoreApplication::applicationDirPath();
    PerfilPadrao = QStringLiteral("Backup.txs");
    TituloPadrao = QStringLiteral("Backup.txk");
    DestinoPadrao = QDir::homePath() + QLatin1Char('/');
    montar();
    // At 100 % the label switches to a generic message rather than the name of a file that is
    // already finished.
    connect(&m_operacao.motor(), &TtxBackup::OnFileProgress, this,
            [this](const QString &arquivo, quint16 percentual, TtxBackup::TZOperation, bool &) {
                m_progresso->setValue(percentual);
                lblProgress->setText(percentual > 99 ? QStringLiteral("Processo em andamento...")
                                                     : QFileInfo(arquivo).fileName());
            });
    // Volumes are files beside the archive: nothing to wait for.
    connect(&m_operacao.motor(), &TtxBackup::OnExpectDisk, this, [](int, QChar, TtxBackup::TZOperation, bool &) {});
}

void TfTXPadraoBackup::montar()
{
    auto *raiz = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    btnFormata = botao(barra, "btnFormata", QStringLiteral("Formatar disquete"), QStringLiteral("Formatar"));
    btnExit = botao(barra, "btnExit", QStringLiteral("Sair"), QStringLiteral("Sair"));
    raiz->addWidget(barra);
    m_paginas = new QTabWidget(this);
    raiz->addWidget(m_paginas);
    m_paginas->addTab(montarPaginaBackup(), QStringLiteral("Fazer Backup"));
    m_paginas->addTab(montarPaginaRestauracao(), QStringLiteral("Recuperar Backup"));

    lblProgress = nomeado(new QLabel, "lblProgress");
    m_progresso = nomeado(new QProgressBar, "ProgressBar");
    m_progresso->setRange(0, 100);
    raiz->addWidget(lblProgress);
    raiz->addWidget(m_progresso);
    lblProgress->hide();
    m_progresso->hide();
    // Starting states: no job runs, no archive is picked yet, and the Original restore option
    // needs no alternative folder. rbPathClick and listArqRecuperacaoClick enable these controls
    // later.
    btnCancelarBackup->setEnabled(false);
    btnCancelarRecuperacao->setEnabled(false);
    btnRecuperarBackup->setEnabled(false);
    edtPastaAlternativa->setEnabled(false);
    btnPastaAlternativa->setEnabled(false);
    setMinimumSize(760, 560);
    resize(860, 600);

    connect(btnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(btnFormata, &QToolButton::clicked, this, &TfTXPadraoBackup::btnFormataClick);
    ligarPaginaBackup();
    ligarPaginaRestauracao();
}

QWidget *TfTXPadraoBackup::montarPaginaBackup()
{
    auto *fazer = new QWidget;
    auto *lf = new QHBoxLayout(fazer);
    lf->addLayout(montarListaBackup(), 1);
    lf->addLayout(montarOpcoesBackup(), 1);
    return fazer;
}

// The list of files and masks with its buttons.
QLayout *TfTXPadraoBackup::montarListaBackup()
{
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(new QLabel(QStringLiteral("Lista de arquivos")));
    listArquivosBackup = nomeado(new QListWidget, "listArquivosBackup");
    // Extended selection lets several entries be removed at once through the context request or
    // Ctrl+Del.
    listArquivosBackup->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With a custom policy a right-click shows no menu. It only emits customContextMenuRequested,
    // which is wired to excluirSelecionados.
    listArquivosBackup->setContextMenuPolicy(Qt::CustomContextMenu);
    esquerda->addWidget(listArquivosBackup);
    auto *barraLista = new QToolBar;
    btnUp = botao(barraLista, "btnUp", QStringLiteral("Mover para cima"), QStringLiteral("▲"));
    btnDown = botao(barraLista, "btnDown", QStringLiteral("Mover para baixo"), QStringLiteral("▼"));
    btnClear = botao(barraLista, "btnClear", QStringLiteral("Limpar lista"), QStringLiteral("Limpar"));
    btnDefaultList = botao(barraLista, "btnDefaultList", QStringLiteral("Lista padrão"), QStringLiteral("Lista padrão"));
    esquerda->addWidget(barraLista);
    auto *linhaAdicionar = new QHBoxLayout;
    btnAdicionarArquivos = nomeado(new QPushButton(QStringLiteral("Adicionar &Arquivos")), "btnAdicionarArquivos");
    btnAdicionarCuringas = nomeado(new QPushButton(QStringLiteral("Adicionar &Curingas")), "btnAdicionarCuringas");
    linhaAdicionar->addWidget(btnAdicionarArquivos);
    linhaAdicionar->addWidget(btnAdicionarCuringas);
    esquerda->addLayout(linhaAdicionar);
    cbOrdena = nomeado(new QCheckBox(QStringLiteral("Coloca em ordem alfabética")), "cbOrdena");
    esquerda->addWidget(cbOrdena);
    return esquerda;
}

// Compression, profile, the archive's name and folder, and the page's buttons.
QLayout *TfTXPadraoBackup::montarOpcoesBackup()
{
    auto *direita = new QVBoxLayout;
    auto *grupoNivel = new QGroupBox(QStringLiteral(" Nível de compressão "));
    auto *ln = new QVBoxLayout(grupoNivel);
    boxNivelCompressao = nomeado(new QComboBox, "boxNivelCompressao");
    boxNivelCompressao->addItems({QStringLiteral("Nenhum"), QStringLiteral("Rápido"), QStringLiteral("Padrão"),
                                  QStringLiteral("Máximo")});
    // The index is cast straight to TZCompressionLevel when a backup starts, so the item order
    // must follow that enum. Index 1, "Rápido", is the default.
    boxNivelCompressao->setCurrentIndex(1);
    ln->addWidget(boxNivelCompressao);
    direita->addWidget(grupoNivel);
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    edtNomePerfil = nomeado(new QLineEdit, "edtNomePerfil");
    form->addRow(QStringLiteral("Nome perfil (sem espaços em branco)"), edtNomePerfil);
    auto *linhaTitulo = new QHBoxLayout;
    edtTituloBackup = nomeado(new QLineEdit, "edtTituloBackup");
    btnNomeDatado = nomeado(new QPushButton(QStringLiteral("Com data")), "btnNomeDatado");
    btnNomeDatado->setToolTip(QStringLiteral("Usa um nome com a data de hoje"));
    linhaTitulo->addWidget(edtTituloBackup);
    linhaTitulo->addWidget(btnNomeDatado);
    form->addRow(QStringLiteral("Título do backup"), linhaTitulo);
    auto *linhaDestino = new QHBoxLayout;
    edtPastaDestino = nomeado(new QLineEdit, "edtPastaDestino");
    btnSelecionaDestino = nomeado(new QPushButton(QStringLiteral("...")), "btnSelecionaDestino");
    btnSelecionaDestino->setToolTip(QStringLiteral("Seleciona pasta de destino"));
    linhaDestino->addWidget(edtPastaDestino);
    linhaDestino->addWidget(btnSelecionaDestino);
    form->addRow(QStringLiteral("Destino do backup"), linhaDestino);
    direita->addLayout(form);
    lblUltimoBackup = nomeado(new QLabel, "lblUltimoBackup");
    direita->addWidget(lblUltimoBackup);
    chkIncremental = nomeado(new QCheckBox(QStringLiteral("Backup incremental")), "chkIncremental");
    direita->addWidget(chkIncremental);
    btnIniciarBackup = nomeado(new QPushButton(QStringLiteral("&Iniciar Backup")), "btnIniciarBackup");
    btnCancelarBackup = nomeado(new QPushButton(QStringLiteral("&Cancelar")), "btnCancelarBackup");
    btnSalvarPerfil = nomeado(new QPushButton(QStringLiteral("&Salvar Perfil")), "btnSalvarPerfil");
    btnRecuperarPerfil = nomeado(new QPushButton(QStringLiteral("Recuperar &Perfil")), "btnRecuperarPerfil");
    for (QPushButton *b : {btnIniciarBackup, btnCancelarBackup, btnSalvarPerfil, btnRecuperarPerfil})
        direita->addWidget(b);
    direita->addStretch();
    return direita;
}

// The archive to restore, its contents, where to restore and the buttons.
QWidget *TfTXPadraoBackup::montarPaginaRestauracao()
{
    auto *recuperar = new QWidget;
    auto *lr = new QVBoxLayout(recuperar);
    auto *fr = new QFormLayout;
    auto *linhaPasta = new QHBoxLayout;
    edtPastaBackup = nomeado(new QLineEdit, "edtPastaBackup");
    btnSelecionaPastaBackup = nomeado(new QPushButton(QStringLiteral("...")), "btnSelecionaPastaBackup");
    linhaPasta->addWidget(edtPastaBackup);
    linhaPasta->addWidget(btnSelecionaPastaBackup);
    fr->addRow(QStringLiteral("Localização do arquivo de backup "), linhaPasta);
    lr->addLayout(fr);
    auto *meio = new QHBoxLayout;
    listArqRecuperacao = nomeado(new QListWidget, "listArqRecuperacao");
    meio->addWidget(listArqRecuperacao, 1);
    auto *conteudo = new QVBoxLayout;
    auto *fc = new QFormLayout;
    edtTituloArquivo = nomeado(new QLineEdit, "edtTituloArquivo");
    edtTituloArquivo->setReadOnly(true);
    fc->addRow(QStringLiteral("Arquivo de backup"), edtTituloArquivo);
    edtConteudo = nomeado(new QLineEdit, "edtConteudo");
    edtConteudo->setReadOnly(true);
    fc->addRow(QStringLiteral("Conteúdo"), edtConteudo);
    conteudo->addLayout(fc);
    memoArquivos = nomeado(new QPlainTextEdit, "memoArquivos");
    memoArquivos->setReadOnly(true);
    memoArquivos->setLineWrapMode(QPlainTextEdit::NoWrap);
    conteudo->addWidget(memoArquivos);
    meio->addLayout(conteudo, 2);
    lr->addLayout(meio);
    auto *grupoLocal = new QGroupBox(QStringLiteral(" Local de recuperação "));
    auto *ll = new QHBoxLayout(grupoLocal);
    rbPathOriginal = nomeado(new QRadioButton(QStringLiteral("Original")), "rbPathOriginal");
    rbPathRelativo = nomeado(new QRadioButton(QStringLiteral("Relativo")), "rbPathRelativo");
    rbPathAbsoluto = nomeado(new QRadioButton(QStringLiteral("Absoluto")), "rbPathAbsoluto");
    rbPathOriginal->setChecked(true);
    edtPastaAlternativa = nomeado(new QLineEdit, "edtPastaAlternativa");
    btnPastaAlternativa = nomeado(new QPushButton(QStringLiteral("...")), "btnPastaAlternativa");
    btnPastaAlternativa->setToolTip(QStringLiteral("Browse Data Path"));
    for (QWidget *w : std::initializer_list<QWidget *>{rbPathOriginal, rbPathRelativo, rbPathAbsoluto,
                                                        edtPastaAlternativa, btnPastaAlternativa})
        ll->addWidget(w);
    lr->addWidget(grupoLocal);
    auto *linhaBotoes = new QHBoxLayout;
    btnRecuperarBackup = nomeado(new QPushButton(QStringLiteral("&Recuperar Backup")), "btnRecuperarBackup");
    btnCancelarRecuperacao = nomeado(new QPushButton(QStringLiteral("&Cancelar")), "btnCancelarRecuperacao");
    linhaBotoes->addStretch();
    linhaBotoes->addWidget(btnRecuperarBackup);
    linhaBotoes->addWidget(btnCancelarRecuperacao);
    lr->addLayout(linhaBotoes);
    return recuperar;
}

void TfTXPadraoBackup::ligarPaginaBackup()
{
    // The signs passed to moverItem move the current row one place up or down.
    connect(btnUp, &QToolButton::clicked, this, [this] { moverItem(-1); });
    connect(btnDown, &QToolButton::clicked, this, [this] { moverItem(1); });
    connect(btnClear, &QToolButton::clicked, this, [this] {
        listArquivosBackup->clear();
        AtualizarBotoes();
    });
    connect(btnDefaultList, &QToolButton::clicked, this, &TfTXPadraoBackup::btnDefaultListClick);
    // While sorting is on, moverItem refuses to move rows. Turning sorting off keeps the sorted
    // order as it stands.
    connect(cbOrdena, &QCheckBox::toggled, this, [this](bool ordenar) {
        listArquivosBackup->setSortingEnabled(ordenar);
        if (ordenar)
            listArquivosBackup->sortItems();
    });
    connect(listArquivosBackup, &QListWidget::customContextMenuRequested, this,
            &TfTXPadraoBackup::excluirSelecionados);
    connect(btnAdicionarArquivos, &QPushButton::clicked, this, &TfTXPadraoBackup::adicionarArquivo);
    connect(btnAdicionarCuringas, &QPushButton::clicked, this, &TfTXPadraoBackup::adicionarCuringas);
    connect(btnSelecionaDestino, &QPushButton::clicked, this, [this] { escolherPasta(this, edtPastaDestino); });
    // completeBaseName drops only the last extension. So "Zelmora.txk" becomes "Zelmora-",
    // followed by today's date in ISO form and ".txk".
    connect(btnNomeDatado, &QPushButton::clicked, this, [this] {
        const QString base = QFileInfo(TituloPadrao).completeBaseName();
        edtTituloBackup->setText(base + QLatin1Char('-') + QDate::currentDate().toString(Qt::ISODate) +
                                 QStringLiteral(".txk"));
    });
    connect(edtNomePerfil, &QLineEdit::textChanged, this, &TfTXPadraoBackup::AtualizarBotoes);
    // Changing the title or the folder re-checks whether that archive already exists, so the label
    // can show when it was last written.
    connect(edtTituloBackup, &QLineEdit::textChanged, this, &TfTXPadraoBackup::atualizarUltimoBackup);
    connect(edtPastaDestino, &QLineEdit::textChanged, this, &TfTXPadraoBackup::atualizarUltimoBackup);
    connect(btnIniciarBackup, &QPushButton::clicked, this, &TfTXPadraoBackup::btnIniciarBackupClick);
    connect(btnCancelarBackup, &QPushButton::clicked, this, &TfTXPadraoBackup::btnCancelarBackupClick);
    connect(btnSalvarPerfil, &QPushButton::clicked, this, &TfTXPadraoBackup::btnSalvarPerfilClick);
    connect(btnRecuperarPerfil, &QPushButton::clicked, this, &TfTXPadraoBackup::btnRecuperarPerfilClick);
}

void TfTXPadraoBackup::ligarPaginaRestauracao()
{
    connect(btnCancelarRecuperacao, &QPushButton::clicked, this, &TfTXPadraoBackup::btnCancelarBackupClick);
    connect(edtPastaBackup, &QLineEdit::textChanged, this, &TfTXPadraoBackup::edtPastaBackupChange);
    connect(btnSelecionaPastaBackup, &QPushButton::clicked, this, [this] { escolherPasta(this, edtPastaBackup); });
    connect(listArqRecuperacao, &QListWidget::itemClicked, this, &TfTXPadraoBackup::listArqRecuperacaoClick);
    // Both the click and the row change lead to the same handler, so moving with the keyboard
    // shows the contents just as a click does.
    connect(listArqRecuperacao, &QListWidget::currentRowChanged, this, &TfTXPadraoBackup::listArqRecuperacaoClick);
    for (QRadioButton *rb : {rbPathOriginal, rbPathRelativo, rbPathAbsoluto})
        connect(rb, &QRadioButton::toggled, this, &TfTXPadraoBackup::rbPathClick);
    connect(btnPastaAlternativa, &QPushButton::clicked, this, [this] { escolherPasta(this, edtPastaAlternativa); });
    connect(btnRecuperarBackup, &QPushButton::clicked, this, &TfTXPadraoBackup::btnRecuperarBackupClick);
}

void TfTXPadraoBackup::adicionarArquivo()
{
    const QString arquivo = Dialogo::abrirArquivo(this, QStringLiteral("Adicionar Arquivos"), PastaArquivos,
                                                  QStringLiteral("Arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    // Names keep their case; the same file is not listed twice.
    const QString nome = QDir::cleanPath(arquivo);
    for (int i = 0; i < listArquivosBackup->count(); ++i)
        if (listArquivosBackup->item(i)->text() == nome)
            return;
    listArquivosBackup->addItem(nome);
    AtualizarBotoes();
}

void TfTXPadraoBackup::adicionarCuringas()
{
    bool ok = false;
    const QString mascara = QInputDialog::getText(this, QStringLiteral("Adicione os curingas"),
                                                  QStringLiteral("Digite o caminho e a máscara"), QLineEdit::Normal,
                                                  juntar(PastaArquivos, QStringLiteral("*")), &ok);
    // A mask is added as typed, with no duplicate or existence check. Only Cancel or a blank entry
    // is ignored.
    if (ok && !mascara.trimmed().isEmpty()) {
        listArquivosBackup->addItem(mascara);
        AtualizarBotoes();
    }
}

void TfTXPadraoBackup::showEvent(QShowEvent *evento)
{
    TfFormPadrao::showEvent(evento);
    AtualizarBotoes();
    // The backup tab and a blank progress label are restored only when no job is underway.
    if (!m_executando) {
        m_paginas->setCurrentIndex(0);
        lblProgress->clear();
    }
}

// Copies the three defaults into their fields. TfTXBackup's version recomputes the defaults first
// and then calls this one.
void TfTXPadraoBackup::PrepararPadroes()
{
    edtNomePerfil->setText(PerfilPadrao);
    edtTituloBackup->setText(TituloPadrao);
    edtPastaDestino->setText(DestinoPadrao);
}

void TfTXPadraoBackup::btnDefaultListClick()
{
    const QStringList lista = listaPadrao();
    // In the plain base class, an empty default list leaves the fields and the list untouched. In
    // a derived class with its own meta-object, even an empty default list resets the fields and
    // clears the list.
    if (!lista.isEmpty() || metaObject() != &TfTXPadraoBackup::staticMetaObject) {
        PrepararPadroes();
        listArquivosBackup->clear();
        listArquivosBackup->addItems(lista);
    }
    AtualizarBotoes();
}

void TfTXPadraoBackup::AtualizarBotoes()
{
    // Backup needs at least one entry. Saving a profile also needs a non-blank profile name.
    // Loading a profile only needs no job to be underway.
    const bool itens = listArquivosBackup->count() > 0;
    btnIniciarBackup->setEnabled(!m_executando && itens);
    btnSalvarPerfil->setEnabled(!m_executando && itens && !edtNomePerfil->text().trimmed().isEmpty());
    btnRecuperarPerfil->setEnabled(!m_executando);
}

void TfTXPadraoBackup::atualizarUltimoBackup()
{
    const QString titulo = edtTituloBackup->text().trimmed();
    const QFileInfo arquivo(juntar(edtPastaDestino->text().trimmed(), titulo));
    // Shows the modification time of the archive that the current title and folder name. The label
    // stays blank when the title is blank or no such file exists.
    lblUltimoBackup->setText(!titulo.isEmpty() && arquivo.isFile()
                                 ? QStringLiteral("Último backup: %1").arg(arquivo.lastModified().toString(
                                       QStringLiteral("dd/MM/yyyy hh:mm")))
                                 : QString());
}

void TfTXPadraoBackup::moverItem(int delta)
{
    // With no current row, Down selects the first row and Up does nothing. For example, with row 2
    // of 5 current and delta -1, the item moves to row 1 and stays current.
    const int linha = listArquivosBackup->currentRow();
    if (linha < 0) {
        if (delta > 0 && listArquivosBackup->count() > 0)
            listArquivosBackup->setCurrentRow(0);
        return;
    }
    const int destino = linha + delta;
    // Moving past either end is ignored, and so is any move while sorting is on, since the list
    // would resort the item at once.
    if (destino < 0 || destino >= listArquivosBackup->count() || listArquivosBackup->isSortingEnabled())
        return;
    // takeItem hands the item over to the caller, so reinserting it keeps the same object and
    // text.
    QListWidgetItem *item = listArquivosBackup->takeItem(linha);
    listArquivosBackup->insertItem(destino, item);
    listArquivosBackup->setCurrentRow(destino);
}

void TfTXPadraoBackup::excluirSelecionados()
{
    // Nothing happens during a job or when no entry is selected, and the user confirms before
    // anything is removed.
    if (m_executando || listArquivosBackup->selectedItems().isEmpty())
        return;
    if (!Dialogo::Confirmar(this, QStringLiteral("Excluir os itens selecionados?")))
        return;
    // Destroying a QListWidgetItem removes it from its list, so deleting the selected items is all
    // it takes to drop them.
    qDeleteAll(listArquivosBackup->selectedItems());
    AtualizarBotoes();
}

void TfTXPadraoBackup::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Ctrl+Del removes entries only while the file list has focus, so the key keeps its normal
    // meaning in the line edits.
    if (evento->key() == Qt::Key_Delete && (evento->modifiers() & Qt::ControlModifier) &&
        listArquivosBackup->hasFocus()) {
        excluirSelecionados();
        return;
    }
    // Enter in a line edit moves focus to the next field instead of passing the key on to
    // TfFormPadrao.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && qobject_cast<QLineEdit *>(focusWidget())) {
        focusNextChild();
        return;
    }
    TfFormPadrao::keyPressEvent(evento);
}

void TfTXPadraoBackup::closeEvent(QCloseEvent *evento)
{
    // The close is refused while a job runs. On confirmation the engine is told to cancel, and the
    // button handler closes the window once Backup or Restore has returned.
    if (m_executando) {
        evento->ignore();
        if (Dialogo::Confirmar(this, QStringLiteral("Cancelar a operação?"))) {
            m_fecharAoTerminar = true;
            m_operacao.Cancel();
        }
        return;
    }
    TfFormPadrao::closeEvent(evento);
}

void TfTXPadraoBackup::iniciarOperacao()
{
    m_executando = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // Each widget's enabled state is saved in the dynamic property "habilitadoAntes" before it is
    // disabled. terminarOperacao can then put back exactly what was there, for example a Recuperar
    // Backup button that was off stays off.
    for (QWidget *w : m_paginas->findChildren<QWidget *>())
        if (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w) || qobject_cast<QLineEdit *>(w) ||
            qobject_cast<QListWidget *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QComboBox *>(w) ||
            qobject_cast<QRadioButton *>(w))
            w->setProperty("habilitadoAntes", w->isEnabled()), w->setEnabled(false);
    btnFormata->setEnabled(false);
    // Disabling the tab bar keeps the user on the page of the running job.
    m_paginas->tabBar()->setEnabled(false);
    // The two cancel buttons are the only page controls left active during a job.
    btnCancelarBackup->setEnabled(true);
    btnCancelarRecuperacao->setEnabled(true);
    m_progresso->setValue(0);
    m_progresso->show();
    lblProgress->show();
}

void TfTXPadraoBackup::terminarOperacao()
{
    // Only widgets marked by iniciarOperacao are touched, and each mark is removed so the next job
    // saves its states afresh.
    for (QWidget *w : m_paginas->findChildren<QWidget *>())
        if (w->property("habilitadoAntes").isValid()) {
            w->setEnabled(w->property("habilitadoAntes").toBool());
            w->setProperty("habilitadoAntes", QVariant());
        }
    m_executando = false;
    btnFormata->setEnabled(true);
    m_paginas->tabBar()->setEnabled(true);
    btnCancelarBackup->setEnabled(false);
    btnCancelarRecuperacao->setEnabled(false);
    m_progresso->hide();
    lblProgress->clear();
    lblProgress->hide();
    QGuiApplication::restoreOverrideCursor();
    // The backup buttons are recomputed from the list and the profile name, overriding the values
    // just put back.
    AtualizarBotoes();
}

void TfTXPadraoBackup::btnCancelarBackupClick()
{
    // Cancelling only asks the engine to stop. Backup or Restore still returns, and the handler
    // reports the job as interrupted.
    if (m_executando && Dialogo::Confirmar(this, QStringLiteral("Cancelar a operação?")))
        m_operacao.Cancel();
}

void TfTXPadraoBackup::btnIniciarBackupClick()
{
    if (m_executando || listArquivosBackup->count() == 0)
        return;
    // A blank title or folder takes its default before the engine is set up, so the name shown in
    // the messages is the one actually used.
    if (edtTituloBackup->text().trimmed().isEmpty())
        edtTituloBackup->setText(TituloPadrao);
    if (edtPastaDestino->text().trimmed().isEmpty())
        edtPastaDestino->setText(DestinoPadrao);
    TtxBackup &motor = m_operacao.motor();
    m_operacao.definirDestinoPadrao(DestinoPadrao);
    motor.setArchivePath(edtPastaDestino->text().trimmed());
    motor.setArchiveName(edtTituloBackup->text().trimmed());
    motor.setBackupOption(chkIncremental->isChecked() ? TtxBackup::boAppend : TtxBackup::boFull);
    motor.setCompressionLevel(TtxBackup::TZCompressionLevel(boxNivelCompressao->currentIndex()));
    motor.setFileEntry(TtxBackup::feCreate);
    QStringList lista;
    for (int i = 0; i < listArquivosBackup->count(); ++i)
        lista << listArquivosBackup->item(i)->text();
    iniciarOperacao();
    // This call returns only when the job ends. Progress reaches the bar through the
    // OnFileProgress connection made in the constructor.
    const bool ok = m_operacao.Backup(lista);
    terminarOperacao();
    // Cancellation is tested before the general error, so a stop the user asked for is not
    // reported as a failure.
    if (ok) {
        Dialogo::mensagem(this, QStringLiteral("Backup concluído!\n\nTotal: %1 arquivos\nCopiados: %2 arquivos\n"
                                               "Compressão: %3 %")
                                    .arg(motor.FileCount())
                                    .arg(motor.Copied())
                                    .arg(motor.CompressionRatio()));
    } else if (m_operacao.cancelado()) {
        Dialogo::mensagem(this, QStringLiteral("Backup interrompido!\n\nO arquivo %1 não foi gravado.")
                                    .arg(motor.FullArchiveName()));
    } else {
        Dialogo::mensagem(this, QStringLiteral("Backup não concluído!\n\n%1").arg(m_operacao.erro()));
    }
    // The archive may now exist or be newer, so the last-backup label is refreshed.
    atualizarUltimoBackup();
    if (m_fecharAoTerminar)
        close();
}

QString TfTXPadraoBackup::pastaBackup() const
{
    const QString pasta = edtPastaBackup->text().trimmed();
    // A blank field means the program's system folder.
    return pasta.isEmpty() ? PastaSistema : pasta;
}

void TfTXPadraoBackup::edtPastaBackupChange()
{
    listArqRecuperacao->clear();
    const QDir pasta(pastaBackup());
    // Both spellings of the extension are listed because QDir name filters are case-sensitive on
    // Linux. Results are sorted by name.
    listArqRecuperacao->addItems(
        pasta.entryList({QStringLiteral("*.txk"), QStringLiteral("*.TXK")}, QDir::Files, QDir::Name));
}

void TfTXPadraoBackup::listArqRecuperacaoClick()
{
    QListWidgetItem *item = listArqRecuperacao->currentItem();
    if (!item || m_executando)
        return;
    const QString arquivo = juntar(pastaBackup(), item->text());
    edtTituloArquivo->setText(arquivo);
    btnRecuperarBackup->setEnabled(!arquivo.isEmpty());
    TtxBackup &motor = m_operacao.motor();
    // Setting the path and name here also leaves the engine pointed at this archive for the
    // restore that may follow.
    motor.setArchivePath(QFileInfo(arquivo).absolutePath());
    motor.setArchiveName(QFileInfo(arquivo).fileName());
    QStringList linhas;
    motor.GetContents(linhas);
    memoArquivos->setPlainText(linhas.join(QLatin1Char('\n')));
    // A nonzero ErrorCode after the read shows "Arquivo ilegível". Otherwise, for example, 12
    // files totalling 3,500,000 bytes show "12 arquivos -> 3418 KB", since 3,500,000 / 1024 ≈
    // 3417.97 rounds to 3418.
    edtConteudo->setText(motor.ErrorCode() == 0 ? QStringLiteral("%1 arquivos -> %2 KB")
                                                      .arg(motor.FileCount())
                                                      .arg(qRound64(motor.TotalBytes() / 1024.0))
                                                : QStringLiteral("Arquivo ilegível"));
}

void TfTXPadraoBackup::rbPathClick()
{
    // This runs on every toggle of the three buttons and reads their current state. Original
    // clears and disables the alternative folder; Relativo or Absoluto enable it and move focus
    // there.
    const bool alternativa = !rbPathOriginal->isChecked();
    edtPastaAlternativa->setEnabled(alternativa);
    btnPastaAlternativa->setEnabled(alternativa);
    if (!alternativa)
        edtPastaAlternativa->clear();
    else
        edtPastaAlternativa->setFocus();
}

void TfTXPadraoBackup::btnRecuperarBackupClick()
{
    if (m_executando || edtTituloArquivo->text().isEmpty())
        return;
    const QString pasta = edtPastaAlternativa->text().trimmed();
    // Relativo and Absoluto need a target folder, while Original ignores this field.
    if (!rbPathOriginal->isChecked() && pasta.isEmpty()) {
        Dialogo::mensagem(this, QStringLiteral("Indique a pasta de destino..."));
        edtPastaAlternativa->setFocus();
        return;
    }
    TtxBackup &motor = m_operacao.motor();
    const QString arquivo = edtTituloArquivo->text();
    motor.setArchivePath(QFileInfo(arquivo).absolutePath());
    motor.setArchiveName(QFileInfo(arquivo).fileName());
    motor.setRestoreOption(TtxBackup::roOverride);
    motor.setRestorePath(rbPathOriginal->isChecked()   ? TtxBackup::rpOriginal
                         : rbPathRelativo->isChecked() ? TtxBackup::rpRelative
                                                       : TtxBackup::rpAbsolute);
    if (rbPathOriginal->isChecked()) {
        QStringList destinos = m_operacao.Destinos();
        const qsizetype total = destinos.size();
        // The confirmation lists at most 15 destinations. For example, 40 destinations show the
        // first 15 followed by "... e mais 25 arquivos".
        if (total > 15) {
            destinos = destinos.mid(0, 15);
            destinos << QStringLiteral("... e mais %1 arquivos").arg(total - 15);
        }
        if (!Dialogo::Confirmar(this, QStringLiteral("Os arquivos serão restaurados nos locais originais, "
                                                     "substituindo os existentes:\n\n%1\n\nContinuar?")
                                          .arg(destinos.join(QLatin1Char('\n')))))
            return;
    }
    // The database check receives the alternative folder, which is empty when Original is chosen.
    // An archive holding the database in use needs a second confirmation.
    if (m_operacao.ContemBanco(pasta) &&
        !Dialogo::Confirmar(this, QStringLiteral("O backup contém o banco de dados em uso. Ele será verificado, "
                                                 "uma cópia do banco atual será guardada e então o banco será "
                                                 "substituído.\n\nContinuar?")))
        return;
    iniciarOperacao();
    const bool ok = m_operacao.Restore(pasta);
    terminarOperacao();
    btnRecuperarBackup->setEnabled(true);
    rbPathClick();
    if (ok) {
        QString texto = QStringLiteral("Restauração concluída!\n\nTotal: %1 arquivos\nCopiados: %2 arquivos")
                            .arg(motor.FileCount())
                            .arg(m_operacao.Copiados());
        // A non-empty copiaSeguranca names where the previous database was kept, and that path is
        // added to the message.
        if (!m_operacao.copiaSeguranca().isEmpty())
            texto += QStringLiteral("\n\nO banco de dados anterior foi guardado em %1").arg(m_operacao.copiaSeguranca());
        Dialogo::mensagem(this, texto);
    } else if (m_operacao.cancelado()) {
        Dialogo::mensagem(this, QStringLiteral("Restauração interrompida!"));
    } else {
        Dialogo::mensagem(this, QStringLiteral("Restauração não concluída!\n\n%1").arg(m_operacao.erro()));
    }
    // If the database was replaced before a later failure or cancel, depoisRestaurar still runs,
    // so the rest of the program learns of the new file.
    if (m_operacao.bancoSubstituido() || ok)
        depoisRestaurar();
    if (m_fecharAoTerminar)
        close();
}

bool TfTXPadraoBackup::GravarPerfil(const QString &arquivo)
{
    // A blank name returns false without writing anything.
    if (arquivo.trimmed().isEmpty())
        return false;
    PerfilBackup p;
    p.titulo = edtTituloBackup->text();
    p.destino = edtPastaDestino->text();
    p.compressao = boxNivelCompressao->currentIndex();
    for (int i = 0; i < listArquivosBackup->count(); ++i)
        p.arquivos << listArquivosBackup->item(i)->text();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString erro;
    const bool ok = p.gravar(PerfilBackup::nomeArquivo(arquivo), &erro);
    QGuiApplication::restoreOverrideCursor();
    if (ok)
        edtNomePerfil->setText(QFileInfo(PerfilBackup::nomeArquivo(arquivo)).fileName());
    else
        setProperty("erroPerfil", erro);
    return ok;
}

bool TfTXPadraoBackup::CarregarPerfil(const QString &arquivo)
{
    PerfilBackup p;
    QString erro;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = p.ler(arquivo, &erro);
    QGuiApplication::restoreOverrideCursor();
    // The error is shown here directly. The fields change only after a successful read, so an
    // unreadable file leaves the form as it was.
    if (!ok) {
        Dialogo::mensagem(this, erro);
        return false;
    }
    edtNomePerfil->setText(QFileInfo(arquivo).fileName());
    edtTituloBackup->setText(p.titulo);
    edtPastaDestino->setText(p.destino);
    boxNivelCompressao->setCurrentIndex(p.compressao);
    listArquivosBackup->clear();
    listArquivosBackup->addItems(p.arquivos);
    AtualizarBotoes();
    return true;
}

void TfTXPadraoBackup::btnSalvarPerfilClick()
{
    // Blank fields take their defaults before saving, so a saved profile always carries a name,
    // title and destination.
    if (edtNomePerfil->text().trimmed().isEmpty())
        edtNomePerfil->setText(PerfilPadrao);
    if (edtTituloBackup->text().trimmed().isEmpty())
        edtTituloBackup->setText(TituloPadrao);
    if (edtPastaDestino->text().trimmed().isEmpty())
        edtPastaDestino->setText(DestinoPadrao);
    // The profile folder is created first, so the save dialog can open inside it.
    QDir().mkpath(PastaPerfis);
    const QString arquivo =
        Dialogo::salvarArquivo(this, QStringLiteral("Salvar Perfil"),
                               juntar(PastaPerfis, PerfilBackup::nomeArquivo(edtNomePerfil->text())),
                               QStringLiteral("Perfis (*.txs)"));
    if (arquivo.isEmpty())
        return;
    if (GravarPerfil(arquivo)) {
        Dialogo::mensagem(this, QFileInfo(edtNomePerfil->text()).fileName() + QStringLiteral(" criado com sucesso..."));
    } else {
        Dialogo::mensagem(this, QStringLiteral("Não foi possível criar ") + edtNomePerfil->text() +
                                    QStringLiteral(" Tente novamente...\n\n") + property("erroPerfil").toString());
    }
}

void TfTXPadraoBackup::btnRecuperarPerfilClick()
{
    const QString arquivo = Dialogo::abrirArquivo(this, QStringLiteral("Recuperar Perfil"), PastaPerfis,
                                                  QStringLiteral("Perfis (*.txs)"));
    if (!arquivo.isEmpty())
        CarregarPerfil(arquivo);
    AtualizarBotoes();
}

void TfTXPadraoBackup::btnFormataClick()
{
    // Nothing here formats a disk: the desktop's own disk tool is opened.
    for (const char *programa : {"gnome-disks", "kdepartitionmanager", "mate-disk-usage-analyzer"}) {
        const QString caminho = QStandardPaths::findExecutable(QString::fromLatin1(programa));
        // The first of these programs that is found and starts ends the search. If none starts,
        // the message explains what to use instead.
        if (!caminho.isEmpty() && QProcess::startDetached(caminho, {}))
            return;
    }
    Dialogo::mensagem(this, QStringLiteral("Este computador não tem unidade de disquete. Para preparar um disco "
                                           "removível, use o utilitário de discos da área de trabalho."));
}

// ---------------------------------------------------------------------------

TfTXBackup::TfTXBackup(TfDMZor &dm, QWidget *parent) : TfTXPadraoBackup(dm, parent)
{
    setObjectName(QStringLiteral("fTXBackup"));
    // The base constructor set only the generic defaults. The operation first learns which
    // database is in use, and then the program's folders are set.
    operacao().definirBanco(LocalBanco::de(dm.parametros()));
    TfTXBackup::PrepararPadroes();
    // The default list is built from PastaArquivos, which must already be set by PrepararPadroes
    // just above.
    btnDefaultListClick();
    // Safety copies go beside the data files; on Firebird the data folder
    // setting names the database itself, and the operation keeps its copy in
    // the database's own folder, as zelmora-cli does.
    if (!operacao().banco().firebird)
        operacao().definirPastaSeguranca(QDir(PastaArquivos).filePath(QStringLiteral("Seguranca")));
    // Firebird replaces the database only without attachments: the
    // program's own connection closes meanwhile.
    connect(&operacao(), &OperacaoBackup::antesSubstituirBanco, this, [this] {
        if (this->dm().motor() == Motor::Firebird)
            this->dm().banco().db().close();
    });
    connect(&operacao(), &OperacaoBackup::depoisSubstituirBanco, this, [this] {
        if (this->dm().motor() == Motor::Firebird)
            this->dm().banco().db().open();
    });
    // Setting the text fires edtPastaBackupChange, which lists the archives in the system folder
    // at once.
    edtPastaBackup->setText(IncluirBarra(PastaSistema));
}

void TfTXBackup::PrepararPadroes()
{
    Configuracao &c = dm().configuracao();
    // PastaSistema is the configured root folder, or the program's folder when that setting is
    // blank. PastaArquivos prefers the data module's server name over the configured one.
    PastaSistema = c.valor(Configuracao::RootDirectory).isEmpty() ? PastaPrograma()
                                                                   : c.valor(Configuracao::RootDirectory);
    PastaArquivos = dm().ServerName().isEmpty() ? c.valor(Configuracao::ServerName) : dm().ServerName();
    PastaPerfis = juntar(PastaSistema, QStringLiteral("Perfis"));
    PerfilPadrao = QStringLiteral("Zelmora.txs");
    TituloPadrao = QStringLiteral("Zelmora.txk");
    // For example, with the root set to /opt/z, profiles go to /opt/z/Perfis and backups default
    // to /opt/z/Backup/.
    DestinoPadrao = IncluirBarra(juntar(PastaSistema, QStringLiteral("Backup")));
    TfTXPadraoBackup::PrepararPadroes();
}

QStringList TfTXBackup::listaPadrao()
{
    // Because this class overrides the list, btnDefaultListClick resets the fields even when the
    // returned list is empty.
    return OperacaoBackup::ListaPadrao(PastaArquivos, operacao().banco());
}

void TfTXBackup::depoisRestaurar()
{
    // The other windows hold rows of the database that was replaced.
    if (operacao().bancoSubstituido()) {
        emit dm().bancoSubstituido();
        // The planner's statistics follow the restored tables.
        dm().AtualizarEstatisticas();
    }
    // Messages from the data module are shown in dialogs over this window. The structure check
    // then runs on whatever database is now in place, replaced or not.
    dm().definirAviso([this](const QString &texto) { Dialogo::mensagem(this, texto); });
    dm().VerificarEstrutura();
}
