#pragma once

#include "tools/OperacaoBackup.h"
#include "widgets/TfFormPadrao.h"

class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QComboBox;

// The general backup window: the list of files and masks, profiles, the
// archive's name and folder, the restore page, progress and cancel. While an
// operation runs only "Cancelar" acts; Esc, "Sair" and the close box ask
// before they cancel it.
class TfTXPadraoBackup : public TfFormPadrao
{
    Q_OBJECT
public:
    explicit TfTXPadraoBackup(TfDMZor &dm, QWidget *parent = nullptr);

    QString PastaSistema, PastaArquivos, PastaPerfis, PerfilPadrao, TituloPadrao, DestinoPadrao;

    OperacaoBackup &operacao() { return m_operacao; }
    bool executando() const { return m_executando; }

    void AtualizarBotoes();
    // Writes the window's setup into the profile file `arquivo`; true only
    // when it is on disk.
    bool GravarPerfil(const QString &arquivo);
    bool CarregarPerfil(const QString &arquivo);
    virtual void PrepararPadroes();

    void btnIniciarBackupClick();
    void btnRecuperarBackupClick();
    void btnCancelarBackupClick();
    void btnDefaultListClick();

protected:
    // The default list of this window's data ("Lista padrão").
    virtual QStringList listaPadrao() { return {}; }
    // After a restore replaced files (TfTXBackup checks the database).
    virtual void depoisRestaurar() {}

    void closeEvent(QCloseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

    QTabWidget *m_paginas;
    QListWidget *listArquivosBackup;
    QToolButton *btnUp, *btnDown, *btnClear, *btnDefaultList, *btnFormata, *btnExit;
    QPushButton *btnAdicionarArquivos, *btnAdicionarCuringas, *btnIniciarBackup, *btnCancelarBackup,
        *btnSalvarPerfil, *btnRecuperarPerfil, *btnSelecionaDestino, *btnNomeDatado;
    QCheckBox *cbOrdena, *chkIncremental;
    QComboBox *boxNivelCompressao;
    QLineEdit *edtNomePerfil, *edtTituloBackup, *edtPastaDestino;
    QLabel *lblUltimoBackup;
    QLineEdit *edtPastaBackup, *edtTituloArquivo, *edtConteudo, *edtPastaAlternativa;
    QListWidget *listArqRecuperacao;
    QPlainTextEdit *memoArquivos;
    QRadioButton *rbPathOriginal, *rbPathRelativo, *rbPathAbsoluto;
    QPushButton *btnSelecionaPastaBackup, *btnPastaAlternativa, *btnRecuperarBackup, *btnCancelarRecuperacao;
    QLabel *lblProgress;
    QProgressBar *m_progresso;

private:
    void montar();
    QWidget *montarPaginaBackup();
    QLayout *montarListaBackup();
    QLayout *montarOpcoesBackup();
    QWidget *montarPaginaRestauracao();
    void ligarPaginaBackup();
    void ligarPaginaRestauracao();
    void adicionarArquivo();
    void adicionarCuringas();
    void iniciarOperacao();
    void terminarOperacao();
    void atualizarUltimoBackup();
    void edtPastaBackupChange();
    void listArqRecuperacaoClick();
    void rbPathClick();
    void btnSalvarPerfilClick();
    void btnRecuperarPerfilClick();
    void btnFormataClick();
    void moverItem(int delta);
    void excluirSelecionados();
    QString pastaBackup() const;

    OperacaoBackup m_operacao;
    bool m_executando = false;
    bool m_fecharAoTerminar = false;
};

// The program's backup window "Backup" (help topic 221): the program's
// folders and names, the data folder with the database as default list, and
// the structure check after a restore.
class TfTXBackup : public TfTXPadraoBackup
{
    Q_OBJECT
public:
    explicit TfTXBackup(TfDMZor &dm, QWidget *parent = nullptr);
    void PrepararPadroes() override;

protected:
    QStringList listaPadrao() override;
    void depoisRestaurar() override;
};
