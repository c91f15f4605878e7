#pragma once

#include "core/Recusa.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class TfDMZor;

// Which of the three development totals an estimate uses.
enum class TipoTotal { Detalhado, Indicativo, Estimado };

// The point total an estimate starts from, with the texts the window shows.
struct TotalEstimativa {
    double pontos = 0;
    QString texto;     // "%8.2n" (lblTotalPontos)
    QString definicao; // size class (lblDefinicao)
};

struct AmbienteEstimativa {
    qint64 codigo = 0;
    QString descricao;
    QString esforco;       // as shown: general form
    QString produtividade; // as shown: general form
};

// What the user typed on the "Simulado" tab (texts in the Brazilian form).
struct EntradaSimulada {
    QString produtividade;
    int dias = 22;             // 22 or 30
    bool calcularTempo = true; // "Tempo": months from people; else people from months
    QString tempoMeses = QStringLiteral("0");
    QString qtdRecursos = QStringLiteral("1");
    QString cargaHoraria = QStringLiteral("8");
    QString custoHora = QStringLiteral("1,00");
};

// The work a duration stands for: hours of work of the whole team and
// person-days (one person working one day), with their texts ("%.2n").
struct EsforcoEstimativa {
    double horas = 0;
    double pessoaDias = 0;
    QString textoHoras;
    QString textoPessoaDias;
};

struct ResultadoSimulado {
    double meses = 0;
    double pessoas = 0;
    double horas = 0;
    double custoHora = 0;
    double custo = 0;
    EsforcoEstimativa esforco; // people x hours a day x days x months
    QString textoMeses;   // edtTempoMeses after the calculation
    QString textoPessoas; // edtQtdRecursos after the calculation
    QString textoCusto;   // edtCustoSimulado: "R$" + "%8.2n"
};

// One team row of the project in the chosen environment.
struct LinhaEquipe {
    qint64 coRecurso = 0;
    qint64 qtRecurso = 0;
    QString descRecurso;
    qint64 cargaHoraria = 0;
    double custoHora = 0;
};

struct ResultadoEstimado {
    QList<LinhaEquipe> equipe;
    double capacidade = 0; // points per month
    double meses = 0;
    double custo = 0;
    EsforcoEstimativa esforco; // each team row's people x hours a day x days x months
    QString textoMeses;      // edtTempoEstimado
    QString textoCusto;      // "R$" + "%8.2n", as the calculation writes it
    QString textoCaixaCusto; // what the numeric cost box shows: the amount with two decimals
};

// Field names of the refusals (the controls of the estimation windows).
namespace CampoEstimativa
{
inline const QString Produtividade = QStringLiteral("edtProdutividade");
inline const QString TempoMeses = QStringLiteral("edtTempoMeses");
inline const QString QtdRecursos = QStringLiteral("edtQtdRecursos");
inline const QString CargaHoraria = QStringLiteral("edtCargaHorariaDia");
inline const QString CustoHora = QStringLiteral("edtCustoHora");
inline const QString Dias = QStringLiteral("btn22dias");
} // namespace CampoEstimativa

// The cost estimate of a project: its point total, the simulated and the
// estimated (team) cost, and the apportioning of the estimated cost over the
// standard phases. Shared by the estimation windows and zelmora-cli.
// Refusals throw Recusa with the user's message; database failures ErroBanco.
class EstimativaCusto
{
public:
    explicit EstimativaCusto(TfDMZor &dm) : m_dm(dm) {}

    // The project's total: for an enhancement project the detailed total with
    // both factors (tipo and comFator are ignored); for a development project
    // the detailed, indicative or estimated total, with or without the
    // adjustment factor. A count that fails is refused with its reason.
    TotalEstimativa Total(const QString &aplicativo, const QString &projeto, bool melhoria, TipoTotal tipo,
                          bool comFator);

    // A total without a size class (none, or 0 points: "Sem definição") has
    // nothing to estimate: "Projeto sem tamanho definido!".
    static void ExigirTamanho(const std::optional<TotalEstimativa> &total);

    // The environment; "Ambiente não registrado!".
    AmbienteEstimativa LerAmbiente(qint64 codigo);

    // The simulated cost. Refusals: "Selecione o ambiente utilizado para o
    // projeto." ("...projeto!" for enhancement), "Produtividade com valor
    // inconsistente!" and a message naming each unreadable or non-positive
    // input.
    static ResultadoSimulado Simular(double totalPontos, const EntradaSimulada &entrada, bool melhoria);

    // The project's team in the environment with its capacity, months and
    // cost. No team rows: "Não há equipe registrada para o projeto neste
    // ambiente!"; a capacity of zero: "A equipe não tem capacidade de trabalho
    // (carga horária zero)!".
    ResultadoEstimado Estimar(const QString &aplicativo, const QString &projeto, qint64 ambiente,
                              double totalPontos, const QString &produtividade, int dias, bool melhoria);

    // Shares of the standard phases in per cent: phases 1 to 6 (development,
    // the last one takes the remainder) or 1 to 5 (enhancement).
    static QList<int> PercentuaisApropriacao(bool melhoria);
    // The amount in cents spread over the shares: each share rounded half up
    // to the cent, the last one the remainder, so they add up to the amount.
    static QList<qint64> Repartir(qint64 centavos, const QList<int> &percentuais);

    // Asked before earlier apportioned amounts (item 0) are replaced; true
    // goes on.
    using ConfirmarSubstituicao = std::function<bool()>;
    // Writes the estimated cost `valorTexto` (the cost box, Brazilian form)
    // as item 0 of each standard phase of the project, in one transaction.
    // Refusals: "Não existe custo estimado!" (empty), "Valor inválido para o
    // campo!", "O custo estimado deve ser maior que zero!". Earlier item-0
    // rows are replaced only when `confirmar` says so (their effective values
    // stay); false when the user declined (nothing written).
    bool Apropriar(const QString &aplicativo, const QString &projeto, bool melhoria,
                   const QString &valorTexto, const ConfirmarSubstituicao &confirmar);

    // The productivity of an effort typed in the environment register:
    // 1 / effort rounded to 4 decimals; none when the effort is not a number
    // greater than zero.
    static std::optional<double> ProdutividadeDoEsforco(const QString &esforco);

    // Message of an empty productivity.
    static QString MensagemSemAmbiente(bool melhoria);

    // The effort of `horasDia` hours of work a day spread over `pessoasDia`
    // people for `meses` months of `dias` days.
    static EsforcoEstimativa Esforco(double horasDia, double pessoasDia, int dias, double meses);

private:
    TfDMZor &m_dm;
};
