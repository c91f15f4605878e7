#pragma once

#include "core/Contexto.h"
#include "planning/OperacoesPlanejamento.h"
#include "widgets/TfFormPadrao.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

// "Detalhar Fases": the phases of the project the window was opened for, with
// their percentage and planned and effective dates; the six standard phases
// are written when the project has none. Warnings under the list tell when
// the percentages do not add up to 100 or an end date is before its start.
class TfDetalharFases : public TfFormPadrao
{
    Q_OBJECT
public:
    TfDetalharFases(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);

    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnConfirmaClick();
    void btnRetornaClick();
    void edNuFaseBtnClick();
    bool edNuFaseExit();
    void Carregar();
    const QList<FaseProjeto> &fases() const { return m_fases; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostrarLista(bool lista);
    QWidget *controleDe(const QString &coluna) const;

    Contexto m_sessao;
    ProjetoPlanejamento m_alvo;
    QList<FaseProjeto> m_fases;
    QTabWidget *PageControl;
    QTableWidget *grdFases;
    QLabel *lblAvisos;
    QLabel *lbOperacao;
    QLineEdit *edNuFase;
    QLineEdit *edDescricao;
    QLineEdit *edPercentual;
    QLineEdit *edDtInicioPrevista;
    QLineEdit *edDtFimPrevista;
    QLineEdit *edDtInicioEfetiva;
    QLineEdit *edDtFimEfetiva;
};

// Shared with the cost detailing window: a table's row of texts, the
// numeric phase box with its search button.
namespace DetalhamentoUi
{
QString data(const QDate &d);
QLineEdit *caixaFase(QWidget *pai, const char *nome, QObject *dono, const std::function<void()> &pesquisar);
} // namespace DetalhamentoUi
