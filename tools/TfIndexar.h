#pragma once

#include "widgets/TfFormPadrao.h"

#include <memory>

class QListWidget;
class QPlainTextEdit;
class QToolButton;
class Reindexacao;

// The reindexing window "Indexar Tabelas": the tables of the database,
// "Marcar todas", "Indexar" and the log. While a command runs only its
// cancellation acts: Esc, "Sair" and the close box ask first.
class TfPadraoIndex : public TfFormPadrao
{
    Q_OBJECT
public:
    explicit TfPadraoIndex(TfDMZor &dm, QWidget *parent = nullptr);
    ~TfPadraoIndex() override;

    QListWidget *ListBox;
    QPlainTextEdit *Memo;
    QToolButton *btnMark, *btnExecute, *btnRestore, *btnExit;

    void btnMarkClick();
    void btnExecuteClick();
    void btnRestoreClick();
    bool executando() const { return m_executando; }

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void executar(bool restaurar);
    Reindexacao &reindexacao();

private:
    void FormActivate();
    void ListBoxClick();
    void escrever(const QString &texto);
    void concluir();

    std::unique_ptr<Reindexacao> m_reindexacao;
    bool m_preenchida = false;
    bool m_executando = false;
    bool m_parar = false;
    bool m_fecharAoTerminar = false;
};

// The program's reindexing window (help topic 220), with "Restaurar".
class TfIndexar : public TfPadraoIndex
{
    Q_OBJECT
public:
    explicit TfIndexar(TfDMZor &dm, QWidget *parent = nullptr);
};
