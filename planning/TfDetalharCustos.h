#pragma once

#include "planning/TfDetalhamento.h"

class QBarSet;
class QBarCategoryAxis;
class QChartView;
class QLineEdit;
class QTableWidget;

// "Detalhar Custos": the cost items of the project the window was opened for,
// per phase, with their planned and effective values, the total of the planned
// values, an optional phase filter (a phase number), a chart of the planned
// cost per phase and the cost detail report of the listed items.
class TfDetalharCustos : public TfDetalhamento
{
    Q_OBJECT
public:
    TfDetalharCustos(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);

    void btnIncluirClick() override;
    void btnAlterarClick() override;
    void btnExcluirClick() override;
    void btnConfirmaClick() override;
    void btnListarClick();
    void edNuFasePesqBtnClick();
    // Reloads with the filter box's text; a filter that is not a phase number
    // is refused and the list keeps its contents.
    bool Carregar();
    const QList<ItemCusto> &itens() const { return m_itens; }
    // Planned cost per phase as the chart shows it: "n - description" -> amount.
    QList<QPair<QString, double>> valoresGrafico() const { return m_grafico; }

protected:
    void recarregar() override { Carregar(); }
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void atualizarGrafico();

    QList<ItemCusto> m_itens;
    QString m_filtro; // the filter of the list shown
    QList<QPair<QString, double>> m_grafico;
    QLineEdit *edNuFasePesq;
    QLineEdit *edValorTotal;
    QTableWidget *grdCustos;
    QChartView *m_chart;
    QBarSet *m_barras;
    QBarCategoryAxis *m_eixo;
    QLineEdit *edItem;
    QLineEdit *edDescricaoCusto;
    QLineEdit *edValorPrevisto;
    QLineEdit *edValorEfetivo;
};
