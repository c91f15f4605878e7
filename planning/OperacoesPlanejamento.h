#pragma once

#include "core/Recusa.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Banco;

// The project a planning operation works on, given by the caller (a window
// passes the project it was opened for).
struct ProjetoPlanejamento {
    QString aplicativo;
    QString projeto;
};

// A phase of a project (Fase_Prj) with its catalogue description.
struct FaseProjeto {
    int fase = 0;
    QString descricao;
    double percentual = 0;
    QDate inicio, fim, inicioEfetivo, fimEfetivo; // null when empty
};

// A cost item of a project (Custo) with its phase's description.
struct ItemCusto {
    int fase = 0;
    QString descricaoFase;
    int item = 0;
    QString descricao;
    double valor = 0;
    double valorEfetivo = 0;
};

// What the user typed for a phase of the project (texts in the Brazilian form,
// dates "dd/mm/aaaa" or empty).
struct EntradaFaseProjeto {
    QString fase;
    QString percentual;
    QString inicio, fim, inicioEfetivo, fimEfetivo;
};

// What the user typed for a cost item; `item` is ignored on inclusion.
struct EntradaCusto {
    QString fase;
    int item = 0;
    QString descricao;
    QString valor;
    QString valorEfetivo;
};

// The use cases of the planning registers and of the phase and cost detailing:
// each one operation with its checks, its transaction and its messages.
// Refusals throw Recusa (campo() names the column); database failures
// ErroBanco. Either way nothing of the operation stays written.
class OperacoesPlanejamento
{
public:
    static constexpr int LarguraDescricaoAmbiente = 30; // Ambiente, Recurso
    static constexpr int LarguraDescricaoFase = 40;     // Fase, Custo

    explicit OperacoesPlanejamento(Banco &banco) : m_banco(banco) {}

    // Environments. The productivity is 1 / effort rounded to 4 decimals;
    // an effort that is not a number greater than zero is refused. Returns
    // the productivity stored.
    double SalvarAmbiente(bool inclusao, const QString &codigo, const QString &descricao,
                          const QString &esforco);
    // The environment and its team rows in every project, in one transaction.
    void ExcluirAmbiente(qint64 codigo);

    // Resources: hours per day a whole number from 1 to 24, hourly cost
    // required, zero or more.
    void SalvarRecurso(bool inclusao, const QString &codigo, const QString &descricao,
                       const QString &cargaHoraria, const QString &custoHora);
    void ExcluirRecurso(qint64 codigo);

    // Phases of the catalogue. Deleting refuses the standard phases 1 to 6
    // ("Não é possível eliminar uma fase padrão!") and removes the phase's
    // rows of Fase_Prj and Custo in every project with it.
    void SalvarFase(bool inclusao, const QString &numero, const QString &descricao);
    void ExcluirFase(qint64 numero);
    // The refusal of deleting a standard phase, before the user is asked.
    static void VerificarExclusaoFase(qint64 numero);
    // The description of a typed phase number; "Fase não registrada!".
    QString DescricaoFase(const QString &numero);
    // The description of a typed environment or resource code, as the team
    // register shows it; "Ambiente não registrado!" / "Recurso não registrado!".
    QString DescricaoAmbiente(const QString &codigo);
    QString DescricaoRecurso(const QString &codigo);

    // Team rows: the project, environment and resource must exist, the
    // quantity is a whole number greater than zero. On change only the
    // quantity is written.
    void SalvarEquipe(bool inclusao, const ProjetoPlanejamento &alvo, const QString &ambiente,
                      const QString &recurso, const QString &quantidade);
    void ExcluirEquipe(const ProjetoPlanejamento &alvo, qint64 ambiente, qint64 recurso);

    // Phases of the project. The six standard phases with 5, 15, 30, 30, 15
    // and 5 per cent are written when the project has none (true then).
    bool CriarFasesProjeto(const ProjetoPlanejamento &alvo);
    QList<FaseProjeto> FasesProjeto(const ProjetoPlanejamento &alvo);
    // "Indique uma fase!", "Fase não registrada!", "O percentual deve estar
    // entre 1 e 100!", unreadable dates.
    void SalvarFaseProjeto(bool inclusao, const ProjetoPlanejamento &alvo, const EntradaFaseProjeto &entrada);
    void ExcluirFaseProjeto(const ProjetoPlanejamento &alvo, int fase);
    // Warnings about the project's phases: percentages that do not add up to
    // 100, end dates before start dates. Empty when there is nothing to say.
    static QStringList AvisosFases(const QList<FaseProjeto> &fases);

    // Cost items, optionally of one phase: the filter is empty or a phase
    // number ("Valor inválido para o campo!" otherwise).
    QList<ItemCusto> Custos(const ProjetoPlanejamento &alvo, const QString &filtroFase);
    // Sum of the planned values (item 0 included); none when there are no items.
    std::optional<double> TotalCustos(const ProjetoPlanejamento &alvo, const QString &filtroFase);
    // Saves an item; a new one gets the phase's next number (the largest plus
    // one, 1 when the phase holds only item 0 or nothing). Returns its number.
    int SalvarCusto(bool inclusao, const ProjetoPlanejamento &alvo, const EntradaCusto &entrada);
    void ExcluirCusto(const ProjetoPlanejamento &alvo, int fase, int item);

    // A typed date "dd/mm/aaaa"; null for an empty text; Recusa naming the
    // field for an unreadable one.
    static QDate LerData(const QString &texto, const QString &rotulo, const QString &campo);
    // A phase filter: none when empty; Recusa when not a whole number.
    static std::optional<int> LerFiltroFase(const QString &texto);

private:
    // The project read (and on Firebird its row locked) inside the running
    // transaction: "Projeto não registrado!" when it is gone. No situation
    // test: phases and costs are kept in any situation of the project.
    void travarProjeto(const ProjetoPlanejamento &alvo);
    // The description of the environment (or resource) with this code; the
    // refusal names it when it is not registered.
    QString descricaoCadastro(bool ambiente, qint64 codigo);

    Banco &m_banco;
};
