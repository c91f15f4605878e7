#pragma once

#include "core/Contexto.h"
#include "planning/ArquivoEstimativa.h"
#include "planning/EstimativaCusto.h"
#include "widgets/TfFormPadrao.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QPushButton;

// "Estimar Custo de Projetos": turns the size of the project the window was
// opened for into months, people and money, simulated (people or months
// typed) or estimated (the project's team in the chosen environment); prints
// or previews the cost reports, writes the text files and apportions the
// estimated cost over the standard phases. Every calculation is the planning
// logic's; the window gathers the inputs and shows the results. A result is
// cleared as soon as an input it came from changes, so print, preview and
// text file never mix new inputs with an old cost.
class TfCustoProjetoEstimar : public TfFormPadrao
{
    Q_OBJECT
public:
    void btnCalcularCustoClick();
    void btnImprimirClick();
    void btnTelaClick();
    void btnSalvarDadosClick();
    void btnExitClick();
    void btnPesquisaAmbienteClick();
    void btnApropriarCustosClick();

    // Chooses the environment as the search window does.
    void definirAmbiente(qint64 codigo);
    // What the text files and the reports carry, as the window shows it now.
    TextosEstimativa textos() const;
    const Contexto &sessao() const { return m_sessao; }
    bool melhoria() const { return m_melhoria; }

protected:
    TfCustoProjetoEstimar(TfDMZor &dm, const Contexto &sessao, bool melhoria, QWidget *parent);
    void showEvent(QShowEvent *evento) override;

private:
    enum class Aba { Simulado, Estimado };
    Aba abaAtiva() const;
    // The total of the check boxes; a failing count is shown and leaves no total.
    void calcularTotal();
    bool calcularSimulado(bool mostrarRecusa);
    bool calcularEstimado(bool mostrarRecusa);
    void limparSimulado();
    void limparEstimado();
    // An input of both calculations changed (environment, days, total).
    void entradaGeralAlterada();
    // An input of the simulated calculation changed; `recalcula` for the
    // hours and the hourly cost, which recalculate a simulated cost.
    void entradaSimuladaAlterada(bool recalcula);
    // The checks of print, preview and text file; true when there is something.
    bool podeEmitir();
    void emitir(bool imprimir);

    Contexto m_sessao;
    bool m_melhoria;
    bool m_totalMostrado = false;
    QString m_nomeAplicativo;
    QString m_tituloProjeto;
    std::optional<TotalEstimativa> m_total;
    qint64 m_codAmbiente = 0;
    bool m_simuladoCalculado = false;
    bool m_estimadoCalculado = false;
    std::optional<ResultadoSimulado> m_simulado;
    std::optional<ResultadoEstimado> m_estimado;

    QLabel *lblTotalPontos;
    QLabel *lblDefinicao;
    QCheckBox *ckContagemIndicativa = nullptr;
    QCheckBox *ckContagemEstimada = nullptr;
    QCheckBox *ckFatorAjuste = nullptr;
    QLineEdit *edtAmbiente;
    QPushButton *btnPesquisaAmbiente;
    QLineEdit *edtEsforco;
    QLineEdit *edtProdutividade;
    QRadioButton *btn22dias;
    QRadioButton *btn30dias;
    QTabWidget *PageControl;
    QRadioButton *btnTempo;
    QRadioButton *btnRecursos;
    QLineEdit *edtTempoMeses;
    QLineEdit *edtQtdRecursos;
    QSpinBox *edtCargaHorariaDia;
    QLineEdit *edtCustoHora;
    QLineEdit *edtCustoSimulado;
    QLineEdit *edtEsforcoHorasSimulado = nullptr;
    QLineEdit *edtPessoasDiaSimulado = nullptr;
    QTableWidget *DBGrid1;
    QLineEdit *edtTempoEstimado;
    QLineEdit *edtCustoEstimado;
    QLineEdit *edtEsforcoHorasEstimado = nullptr;
    QLineEdit *edtPessoasDiaEstimado = nullptr;
    QPushButton *btnApropriarCustos;
};

// The development project's window: the three totals and the factor choice.
class TfCustoProjetoDEstimar : public TfCustoProjetoEstimar
{
    Q_OBJECT
public:
    TfCustoProjetoDEstimar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr)
        : TfCustoProjetoEstimar(dm, sessao, false, parent)
    {
        setObjectName(QStringLiteral("fCustoProjetoDEstimar"));
    }
};

// The enhancement project's window: the detailed enhancement total only.
class TfCustoProjetoMEstimar : public TfCustoProjetoEstimar
{
    Q_OBJECT
public:
    TfCustoProjetoMEstimar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr)
        : TfCustoProjetoEstimar(dm, sessao, true, parent)
    {
        setObjectName(QStringLiteral("fCustoProjetoMEstimar"));
    }
};
