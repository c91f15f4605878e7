#pragma once

#include "core/Contexto.h"
#include "reports/FigurasContagem.h"
#include "reports/RelatoriosProjeto.h"
#include "widgets/TfFormPadrao.h"

#include <QMap>

class QLabel;
class QGridLayout;
class QGroupBox;
class QChartView;
class QBarSet;

// What the four count windows share: the toolbar and menu "Pontos"
// (Calcular, Imprimir, Mostrar na tela / Visualizar, Sair), the value
// labels with their placeholders, the fourteen degrees of influence and the
// size class, and the function point report of what the labels show.
//
// The window keeps the project it was opened for. Calcular fills every label
// from one count; a database error is shown, every label returns to its
// placeholder and the size to "Sem definição" (no mix of new and old
// figures). The report always prints the project of the last Calcular.
class TfContagemBase : public TfFormPadrao
{
    Q_OBJECT
public:
    TfContagemBase(TfDMZor &dm, const Contexto &sessao, ResultadoContagem::Tipo tipo,
                   QWidget *parent = nullptr);

    void btnCalcularClick();
    void btnImprimirClick();
    void btnTelaClick();
    void btnExitClick();

    // The text of a value label ("lblALI", "lblTamanhoApl", ...).
    QString rotulo(const QString &nome) const;
    const FigurasContagem &figuras() const { return m_figuras; }
    const Contexto &sessao() const { return m_sessao; }
    // Points shown in the chart, by bar caption (detailed counts only).
    QMap<QString, double> pontosGrafico() const;

protected:
    void showEvent(QShowEvent *evento) override;
    void changeEvent(QEvent *evento) override;

private:
    bool desenvolvimento() const { return m_tipo != ResultadoContagem::Tipo::DetalhadaM; }
    bool temGrafico() const;
    ResultadoContagem calcular();
    // The title band: the application and the project with their names.
    void mostrarIdentificacao();
    // Fills the labels from a new count; `avisar` shows a failure (Calcular),
    // otherwise the labels just keep their placeholders.
    void recalcular(bool avisar);
    QGroupBox *grupo(const QString &titulo, const QStringList &legendas, const QStringList &nomes);
    void mostrar();
    void atualizarGrafico();
    DocumentoRelatorio montarRelatorio() const;
    QString legendaTela() const;

    Contexto m_sessao;
    ResultadoContagem::Tipo m_tipo;
    FigurasContagem m_figuras;
    ProjetoRelatorio m_calculado;
    QMap<QString, QLabel *> m_rotulos;
    QLabel *lblIdentificacao = nullptr;
    QLabel *lblBaseMelhorias = nullptr;
    QChartView *m_grafico = nullptr;
    QBarSet *m_barras = nullptr;
    QMap<QString, double> m_pontosGrafico;
};
