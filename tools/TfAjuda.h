#pragma once

#include "widgets/TfFormPadrao.h"

class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

// The manual: HTML pages in Portuguese, one per help topic number of the
// windows, and "indice.html", the contents.
class TfAjuda : public TfFormPadrao
{
    Q_OBJECT
public:
    explicit TfAjuda(TfDMZor &dm, QWidget *parent = nullptr);

    // Shows the page of `topico`; the contents when there is none.
    void mostrarTopico(int topico);
    void mostrarConteudo();
    QTextBrowser *navegador() const { return m_navegador; }
    // The page shown ("220.html", "indice.html").
    QString paginaAtual() const;

    static bool existeTopico(int topico);

private:
    QTextBrowser *m_navegador;
    QPushButton *btnConteudo, *btnVoltar, *btnAvancar;
};

// The help topic of a window: its "topicoAjuda" property, else the number
// of its class, else that of the window holding it; 186 (the main window)
// when none is known.
int topicoDe(const QWidget *janela);

// F1 anywhere in the program opens the manual at the topic of the active
// window (inside a modal window too).
void instalarAjudaF1(TfDMZor &dm);
// Opens (or brings forward) the manual at `topico`, over `janela`.
TfAjuda *abrirAjuda(TfDMZor &dm, int topico, QWidget *janela);

// "Licença": the licence text.
class TfLicenca : public TfFormPadrao
{
    Q_OBJECT
public:
    explicit TfLicenca(TfDMZor &dm, QWidget *parent = nullptr);
    static QString texto();
};

// "Histórico Versão": what each version brought, with "Imprimir".
class TfHistoricoVersao : public TfFormPadrao
{
    Q_OBJECT
public:
    explicit TfHistoricoVersao(TfDMZor &dm, QWidget *parent = nullptr);
    static QString texto();
    QPlainTextEdit *memo() const { return m_memo; }
    // Prints the history on `impressora` (a printer or a PDF file).
    static void imprimir(class QPrinter &impressora);

private:
    QPlainTextEdit *m_memo;
};
