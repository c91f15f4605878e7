#pragma once

#include "core/Contexto.h"
#include "planning/OperacoesPlanejamento.h"
#include "widgets/TfFormPadrao.h"

#include <functional>

class QBoxLayout;
class QDate;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTabWidget;

// The frame of the planning detail windows ("Detalhar Fases", "Detalhar
// Custos"), for the project the window was opened for: a list page (the
// window's own content over Incluir, Alterar, Excluir, its further commands
// and Sair) and an operation page (the caption INCLUIR or ALTERAR, the phase
// number with its search button and description, the window's own fields,
// Confirma and Retorna), one shown at a time. The phase's description is
// looked up when the number box loses focus or a phase is picked in the search.
class TfDetalhamento : public TfFormPadrao
{
    Q_OBJECT
public:
    virtual void btnIncluirClick() = 0;
    virtual void btnAlterarClick() = 0;
    virtual void btnExcluirClick() = 0;
    virtual void btnConfirmaClick() = 0;
    void btnRetornaClick();
    void edNuFaseBtnClick();
    bool edNuFaseExit();

protected:
    struct Comando {
        const char *nome;
        QString texto;
        std::function<void()> acao;
    };

    TfDetalhamento(TfDMZor &dm, const Contexto &sessao, const char *nome, const QString &titulo,
                   QWidget *parent);

    // Adds both pages to `raiz`: `conteudo` over the list's buttons, and the
    // operation page with `campos` (caption, field) after the phase.
    void montar(QBoxLayout *raiz, const QString &tituloLista, QWidget *conteudo, const QList<Comando> &extras,
                const QList<QPair<QString, QWidget *>> &campos);
    // A read-only list of whole rows; a double click alters the row.
    QTableWidget *grade(const char *nome, const QStringList &titulos, int colunaLarga);
    // The grid with its navigator below (first, prior, next and last row).
    QWidget *comNavegador(QTableWidget *grade);
    QLineEdit *caixa(const char *nome, int largura, const QString &dica = {});
    // A phase number box with its search button.
    QLineEdit *caixaFase(const char *nome, const std::function<void()> &pesquisar);
    // A phase picked in the phase search, or nothing.
    std::optional<QString> pesquisarFase();
    static QString data(const QDate &d);

    void mostrarLista(bool lista);
    // Shows the operation page: clears the fields for an inclusion (the phase
    // number open), or leaves them to the caller for an alteration.
    void iniciarOperacao(bool inclusao, const QList<QLineEdit *> &campos, QWidget *foco);
    bool inclusao() const;
    // Confirma needs a phase whose description was found: "Indique uma fase!".
    bool faseIndicada();
    // Reloads the list after a change or on Retorna.
    virtual void recarregar() = 0;

    bool eventFilter(QObject *objeto, QEvent *evento) override;

    Contexto m_sessao;
    ProjetoPlanejamento m_alvo;
    QTabWidget *PageControl = nullptr;
    QLabel *lbOperacao = nullptr;
    QLineEdit *edNuFase = nullptr;
    QLineEdit *edDescricao = nullptr;
};
