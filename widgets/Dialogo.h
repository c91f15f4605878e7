#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QDialog;

// The one place through which the program asks the user something or tells
// him something: message boxes, confirmations, file and folder dialogs and
// modal windows.
//
// Tests answer in advance with a Dialogo::Respostas object: while one exists,
// no box or dialog opens; questions take the next queued answer, messages are
// recorded, and a modal window is shown without a loop of its own while the
// queued action (clicks on its real buttons) runs on it.
class Dialogo
{
public:
    // A plain box with the text and an OK button.
    static void mensagem(QWidget *pai, const QString &texto);
    // A box for an error that reached the program's general error handler:
    // shows the error's text; the program goes on.
    static void erro(QWidget *pai, const QString &texto);
    // A confirmation box with Yes and No, Yes focused; true only for Yes.
    static bool Confirmar(QWidget *pai, const QString &texto);
    // The folder browser; the chosen folder, or empty when cancelled.
    static QString SelecionarPasta(QWidget *pai, const QString &titulo);
    // File dialogs; the chosen file, or empty when cancelled. `filtro` as
    // QFileDialog takes it ("Planilhas (*.xls)"). They open in the folder
    // where the user last chose a file of the same kind (the filter's
    // patterns), remembered per user; `pasta` serves until there is one, and
    // a file name in it is kept.
    static QString abrirArquivo(QWidget *pai, const QString &titulo, const QString &pasta = {},
                                const QString &filtro = {});
    static QString salvarArquivo(QWidget *pai, const QString &titulo, const QString &pasta = {},
                                 const QString &filtro = {});
    // Shows a modal dialog and returns its result (QDialog::exec).
    static int executar(QDialog &dialogo);

    // Keeps where the keyboard is while it lives and gives it back at its
    // end: a box or window of its own that closed would otherwise leave the
    // keyboard where the window system puts it (without a window manager,
    // with no window). A box that closed meanwhile gives way to its window.
    class FocoDevolvido
    {
    public:
        FocoDevolvido();
        ~FocoDevolvido();
        FocoDevolvido(const FocoDevolvido &) = delete;
        FocoDevolvido &operator=(const FocoDevolvido &) = delete;

    private:
        QPointer<QWidget> m_foco;
        QPointer<QWidget> m_ativa;
    };
    // For modal windows that are not QDialog (TfFormPadrao::exibirModal):
    // true when the answers of a test took the place of the user, the
    // window's queued action has run and the window is closed again; false
    // when the caller must show the window and wait for it.
    static bool janelaRespondida(QWidget &janela);

    // Answers given in advance. Arms the seam while it exists (the innermost
    // one wins when several exist).
    class Respostas
    {
    public:
        Respostas();
        ~Respostas();
        Respostas(const Respostas &) = delete;
        Respostas &operator=(const Respostas &) = delete;

        // The next Confirmar answers Yes / No.
        void responderSim();
        void responderNao();
        // The next file or folder dialog returns `caminho` (empty: cancelled).
        void responderArquivo(const QString &caminho);
        // The next modal window is shown and `acao` runs on it; when the
        // action leaves it open, it is closed afterwards as the user would.
        void responderJanela(std::function<void(QWidget &)> acao);

        // Every text shown, in order: messages, errors and questions.
        QStringList mensagensMostradas() const { return m_mostradas; }
        // Only the questions of Confirmar.
        QStringList perguntas() const { return m_perguntas; }
        // Questions, dialogs and windows that found no answer queued (the
        // question then counted as No, the dialog as cancelled, the window
        // was not shown).
        QStringList semResposta() const { return m_semResposta; }
        // The folder (or suggested path) each file dialog opened at, in order.
        QStringList pastasOferecidas() const { return m_pastas; }
        // Answers queued but never used.
        int respostasPendentes() const;
        void limparMensagens() { m_mostradas.clear(); }

    private:
        friend class Dialogo;
        QString caminho(const QString &titulo, const QString &pasta = {});
        QList<bool> m_sim;
        QStringList m_caminhos;
        QList<std::function<void(QWidget &)>> m_janelas;
        QStringList m_mostradas;
        QStringList m_perguntas;
        QStringList m_semResposta;
        QStringList m_pastas;
        Respostas *m_anterior = nullptr;
    };
};
