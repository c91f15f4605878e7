#pragma once

#include "planning/TfDetalhamento.h"

class QLabel;
class QLineEdit;
class QTableWidget;

// "Detalhar Fases": the phases of the project the window was opened for, with
// their percentage and planned and effective dates; the six standard phases
// are written when the project has none. Warnings under the list tell when
// the percentages do not add up to 100 or an end date is before its start.
class TfDetalharFases : public TfDetalhamento
{
    Q_OBJECT
public:
    TfDetalharFases(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);

    void btnIncluirClick() override;
    void btnAlterarClick() override;
    void btnExcluirClick() override;
    void btnConfirmaClick() override;
    void Carregar();
    const QList<FaseProjeto> &fases() const { return m_fases; }

protected:
    void recarregar() override { Carregar(); }

private:
    QWidget *controleDe(const QString &coluna) const;

    QList<FaseProjeto> m_fases;
    QTableWidget *grdFases;
    QLabel *lblAvisos;
    QLineEdit *edPercentual;
    QLineEdit *edDtInicioPrevista;
    QLineEdit *edDtFimPrevista;
    QLineEdit *edDtInicioEfetiva;
    QLineEdit *edDtFimEfetiva;
};
