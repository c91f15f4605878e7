#pragma once

#include "core/OperacoesProjeto.h"
#include "core/Recusa.h"
#include "core/RegrasContagem.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Banco;

// Data functions ("ALI", "AIE") live in FUN_TD_D / FUN_TD_M, transaction
// functions ("EE", "EEC", "SE", "CE") in FUN_TT_D / FUN_TT_M. Ids of the two
// groups come from separate sequences, so an id names a function only
// together with its group.
enum class GrupoFuncao { Dados, Transacao };

// The project an operation works on, always given by the caller (a window
// passes the project it was opened for, never the session's current one).
struct ProjetoAlvo {
    QString aplicativo;
    QString projeto;
};

// A project as the function operations read it from PROJETO.
using ProjetoLido = OperacoesProjeto::Projeto;

// What the user typed for one function.
struct EntradaFuncao {
    qint64 id = 0;        // 0: a new function (the id is drawn on save)
    QString funcao;       // kind: "ALI"/"AIE" or "EE"/"EEC"/"SE"/"CE"
    QString descricao;    // required; cut to LarguraDescricao characters
    qint64 contagem1 = 0; // REG_LOGICOS (data) or ARQ_LOGICOS (transaction); 0 or more
    qint64 contagem2 = 0; // ITENS_DADOS; 0 or more
    // Enhancement projects, baseline functions only: store the function as
    // taken over unchanged. The baseline row's description and counts are
    // stored (the values above are not used) and MELHORIA becomes null.
    bool dadosOriginais = false;
    // Impact factor (%) of an altered function in a project with a metric
    // guide: one of the guide's list. None: the factor it had, or the
    // guide's default.
    std::optional<double> fatorImpacto;
};

// A function row as stored.
struct FuncaoGravada {
    qint64 id = 0;
    QString funcao;
    QString descricao;
    qint64 contagem1 = 0;
    qint64 contagem2 = 0;
    QString complexidade;
    double pontos = 0;
    QString melhoria; // enhancement kind; a null QString when the row has none
    QString projetoD; // CO_PROJETO_D: the development project of a baseline row, else empty
    std::optional<double> fatorImpacto; // FATOR_IMPACTO: "ALTERAÇÃO" rows of a project with a guide
};

// Draws `quantidade` function ids: tipo "FTD" for data, "FTT" for transaction
// functions. The data module's ProximosIds fits; called inside a transaction
// it joins it, so a failed save also gives its id back.
using SorteioIds = std::function<QList<qint64>(const QString &tipo, int quantidade)>;

// The use cases of the function registers: save a function (id drawing,
// complexity and points by the counting rules, enhancement marks), delete it
// with its process-structure rows, mark it "EXCLUSÃO". Each call is one
// transaction: on a refusal (Recusa) or a database error (ErroBanco) nothing
// is changed. Each first reads the project inside its transaction and refuses a
// finalized ("O projeto já foi finalizado!") or suspended ("O projeto está
// suspenso!") one.
//
// Enhancement marks (MELHORIA) in a "MELHORIA" project:
//   new function                         -> "INCLUSÃO" ("EEC" -> "EE" + "CONVERSÃO")
//   change of a baseline row              -> "ALTERAÇÃO" (also from "EXCLUSÃO"); kind fixed
//   change with dadosOriginais            -> null, the baseline's values
//   change of a row created in the project -> "INCLUSÃO"; a "CONVERSÃO" row saved
//                                           as "EE" or "EEC" stays "CONVERSÃO"
//   MarcarExclusao of a baseline row       -> "EXCLUSÃO", the row stays
// In a development project "EEC" is stored as chosen and there is no mark.
class OperacoesFuncao
{
public:
    // Width of DESCRICAO in the four function tables, in characters.
    static constexpr int LarguraDescricao = 50;
    // Largest count a function can store (integer columns).
    static constexpr qint64 ContagemMaxima = 2147483647;

    OperacoesFuncao(Banco &banco, SorteioIds sorteio) : m_banco(banco), m_sorteio(std::move(sorteio)) {}

    // Saves a new (entrada.id == 0) or existing function of `alvo` and returns
    // the stored row. Refusals: "O campo deve conter valor" (kind or
    // description blank; campo() names the column), "Valor inválido para o
    // campo!" (a count below 0 or too large, a control character in the
    // description), "Valor inválido para a função!" (a kind outside the
    // group), the situation messages, "Projeto não registrado!", a function no
    // longer registered, a kind change or "Dados Originais" on a row that is
    // not a baseline one.
    FuncaoGravada Salvar(const ProjetoAlvo &alvo, GrupoFuncao grupo, const EntradaFuncao &entrada);

    enum class Exclusao {
        Excluir,       // the row and its structure rows go (ask the user first)
        MarcarExclusao // enhancement baseline row: marked "EXCLUSÃO", nothing deleted
    };
    // What Excluir means for this function; checks the situation and that the
    // function exists, changes nothing.
    Exclusao ExclusaoPrevista(const ProjetoAlvo &alvo, GrupoFuncao grupo, qint64 id);
    // Deletes the function and its process-structure rows (ESTR_TT_D of the
    // application for a development project, ESTR_TT_M of the project for an
    // enhancement project) in one transaction. Refuses an enhancement
    // project's baseline row (use MarcarExclusao).
    void Excluir(const ProjetoAlvo &alvo, GrupoFuncao grupo, qint64 id);
    // Marks a baseline row of an enhancement project "EXCLUSÃO", complexity
    // and points derived again from its stored counts.
    FuncaoGravada MarcarExclusao(const ProjetoAlvo &alvo, GrupoFuncao grupo, qint64 id);

    // The baseline row (FUN_TD_D / FUN_TT_D of the application) that a
    // baseline function of an enhancement project was copied from, for the
    // "Dados Originais" button to show; none when it is gone.
    std::optional<FuncaoGravada> DadosOriginais(const ProjetoAlvo &alvo, GrupoFuncao grupo, qint64 id);
    // What the user reads when that baseline row is gone.
    static QString MensagemSemDadosOriginais(qint64 id);

    // A description as compared for repetitions: blanks at the ends dropped,
    // inner runs of blanks made one, case and accents ignored.
    static QString ChaveDescricao(const QString &descricao);
    // Another function of `alvo` of the same kind (as it would be stored)
    // whose description has the same ChaveDescricao; its id, or none. The
    // function `id` itself (one being changed) does not count.
    std::optional<qint64> DescricaoRepetida(const ProjetoAlvo &alvo, GrupoFuncao grupo, const QString &funcao,
                                            const QString &descricao, qint64 id = 0);
    // The question a window asks before saving a new function so described.
    static QString PerguntaDescricaoRepetida(const QString &funcao);

    // Checks of one typed function, without the database; throws Recusa.
    static void Validar(GrupoFuncao grupo, const EntradaFuncao &entrada);
    // The group a kind belongs to; none for an unknown kind.
    static std::optional<GrupoFuncao> GrupoDe(const QString &funcao);

    // The project read through the situation guard every operation here runs
    // in its transaction (OperacoesProjeto::ExigirEditavel); a window also
    // asks it at the first action of an edit.
    static ProjetoLido ExigirEditavel(Banco &banco, const ProjetoAlvo &alvo);

    // The impact factor an altered function of `alvo` stores: `fator` when
    // the project's guide lists it (refused otherwise), the guide's default
    // when none is given, nothing when the project has no guide.
    static std::optional<double> FatorImpactoValido(Banco &banco, const ProjetoAlvo &alvo,
                                                    const std::optional<double> &fator);

    // Table and column names of a group in a project of the given category.
    static QString Tabela(GrupoFuncao grupo, bool melhoria);
    static QString ColunaId(GrupoFuncao grupo);
    static QString ColunaContagem1(GrupoFuncao grupo);

private:
    std::optional<FuncaoGravada> ler(const QString &tabela, GrupoFuncao grupo, bool melhoria,
                                     const QString &condicao, const QVariantList &valores);
    FuncaoGravada lerExistente(const ProjetoAlvo &alvo, GrupoFuncao grupo, bool melhoria, qint64 id);
    void gravar(const ProjetoAlvo &alvo, GrupoFuncao grupo, bool melhoria, const FuncaoGravada &f, bool nova);

    Banco &m_banco;
    SorteioIds m_sorteio;
};
