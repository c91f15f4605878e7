#pragma once

#include "core/Contexto.h"
#include "planning/OperacoesPlanejamento.h"
#include "widgets/TfFormPadrao.h"

class QBarSet;
class QBarCategoryAxis;
class QChartView;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTabWidget;

// "Detalhar Custos": the cost items of the project the window was opened for,
// per phase, with their planned and effective values, the total of the planned
// values, an optional phase filter (a phase number), a chart of the planned
// cost per phase and the cost detail report of the listed items.
class TfDetalharCustos : public TfFormPadrao
{
    Q_OBJECT
public:
    TfDetalharCustos(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);

    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnConfirmaClick();
    void btnRetornaClick();
    void btnListarClick();
    void edNuFaseBtnClick();
    bool edNuFaseExit();
    void edNuFasePesqBtnClick();
    // Reloads with the filter box's text; a filter that is not a phase number
    // is refused and the list keeps its contents.
    bool Carregar();
    const QList<ItemCusto> &itens() const { return m_itens; }
    // Planned cost per phase as the chart shows it: "n - description" -> amount.
    QList<QPair<QString, double>> valoresGrafico() const { return m_grafico; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostrarLista(bool lista);
    void atualizarGrafico();

    Contexto m_sessao;
    ProjetoPlanejamento m_alvo;
    QList<ItemCusto> m_itens;
    QString m_filtro; // the filter of the list shown
    QList<QPair<QString, double>> m_grafico;
    QTabWidget *PageControl;
    QLineEdit *edNuFasePesq;
    QLineEdit *edValorTotal;
    QTableWidget *grdCustos;
    QChartView *m_chart;
    QBarSet *m_barras;
    QBarCategoryAxis *m_eixo;
    QLabel *lbOperacao;
    QLineEdit *edNuFase;
    QLineEdit *edDescricao;
    QLineEdit *edItem;
    QLineEdit *edDescricaoCusto;
    QLineEdit *edValorPrevisto;
    QLineEdit *edValorEfetivo;
};
