#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class Banco;

// The use cases that create a project and move it through its life, each one
// operation with its checks, its transaction and its messages, called alike by
// the windows and by zelmora-cli. Every operation names the application and
// project it works on; none reads or changes the session: the caller updates
// the current project, the settings file and the titles after the operation
// returned (after the commit).
//
// A rule that says no throws Recusa with the message the user sees; a database
// failure throws ErroBanco. Either way nothing of the operation stays written.
class OperacoesProjeto
{
public:
    // Steps of a long operation, as the situation window logs them.
    using Progresso = std::function<void(const QString &etapa)>;

    enum class Acao { Suspender, Reativar, Finalizar };

    // Widths of the project's codes and title, in characters.
    static constexpr int LarguraCodigo = 10;
    static constexpr int LarguraTitulo = 50;

    struct Projeto {
        QString categoria; // "DESENVOLVIMENTO" or "MELHORIA"
        QString situacao;  // "A", "S" or "F"
        bool melhoria() const;
    };

    struct ProjetoDesenvolvimento {
        QString projeto;  // code of the application's development project; empty when none
        QString situacao; // its situation
    };

    explicit OperacoesProjeto(Banco &banco) : m_banco(banco) {}

    // Lookups the windows also use for their warnings while a code is typed.
    bool ExisteAplicativo(const QString &aplicativo);
    // The category a new project of the application can take: DESENVOLVIMENTO
    // while it has no development project, MELHORIA once it has one; empty
    // for an application not registered.
    QString CategoriaNovoProjeto(const QString &aplicativo);
    // The application's development project (an application has one at most).
    ProjetoDesenvolvimento LocalizarProjetoDesenvolvimento(const QString &aplicativo);
    // The project's category and situation; nothing when it is not registered.
    std::optional<Projeto> BuscarProjeto(const QString &aplicativo, const QString &projeto);
    // The project's category and situation; refuses with "Aplicativo não
    // registrado!" or "Projeto não registrado!".
    Projeto LerProjeto(const QString &aplicativo, const QString &projeto);

    // Everything a new project needs before its PROJETO row is written, in the
    // caller's transaction (or one of its own): the application row is locked
    // so that two stations cannot both pass the checks, the application must
    // exist, the project must not, the rules of the category are checked
    // again (one development project per application; an enhancement only on
    // a finalized development project), then the totals and characteristics
    // rows, and for an enhancement the copy of the baseline.
    void PrepararNovoProjeto(const QString &aplicativo, const QString &projeto, const QString &categoria);
    // The rules of a new project as they stand now, before anything is
    // typed into the database: the application must exist (an empty code is
    // left to the required-field check) and the rules of the category must
    // allow it. Refuses with the message CriarProjeto would give; the
    // creation checks them again in its transaction.
    void ExigirCriacaoPermitida(const QString &aplicativo, const QString &categoria);
    // The whole creation: PrepararNovoProjeto and the PROJETO row ("A", the
    // creation date), in one transaction. Codes and title are required and
    // must fit their columns. Without `guia` an enhancement starts with the
    // metric guide of the development project; an empty `guia` is no guide.
    void CriarProjeto(const QString &aplicativo, const QString &projeto, const QString &titulo,
                      const QString &categoria, const QDate &criacao = QDate::currentDate(),
                      const std::optional<QString> &guia = std::nullopt);
    // The change of a project in its register: the title, and the metric
    // guide when it differs from the stored one (through its rules: a
    // finalized or suspended project keeps its guide). The category, dates and
    // situation belong to the lifecycle operations and are never written
    // here, so a change never undoes another station's finalization.
    // Returns the project's situation as stored when the change commits.
    QString AlterarProjeto(const QString &aplicativo, const QString &projeto, const QString &titulo,
                           const QString &guia);

    // The refusal of a change of situation from `situacao`, or empty when allowed:
    // "O projeto já foi finalizado!", "O projeto está suspenso!", "O projeto está ativo!".
    static QString VerificarAcao(Acao acao, const QString &situacao);
    // Suspends, reactivates or finalizes the project, the situation read again
    // inside the transaction. Finalizing a development project removes its
    // conversions and recomputes the "EEC" total; finalizing an enhancement
    // merges it into the baseline of the application's development project
    // (refused with "Não existe projeto de desenvolvimento para o aplicativo!"
    // when there is none). Returns the new situation.
    QString MudarSituacao(const QString &aplicativo, const QString &projeto, Acao acao,
                          const Progresso &progresso = {});
    // What finalizing the project will do, for the user to read before he
    // confirms: a development project's points by kind, unadjusted, factor
    // and adjusted (and the conversions that go); for an enhancement the
    // functions added, changed and deleted and the baseline's size before and
    // after. The point totals are recomputed as the count windows do.
    QString ResumoFinalizacao(const QString &aplicativo, const QString &projeto);

    // Cascades with the project's own row, in one transaction; refuses when
    // the row is no longer there. (An application: OperacoesAplicativo.)
    void ExcluirProjeto(const QString &aplicativo, const QString &projeto);

    // Commands that change counting data refuse finalized and suspended projects:
    // "O projeto já foi finalizado!", "O projeto está suspenso!", or empty.
    static QString VerificarEditavel(const QString &situacao);

    // The project as it is now, for an operation about to write its data.
    // Inside the operation's transaction the row is locked first (SQLite's
    // immediate transaction already holds the database; on Firebird the row
    // itself), so a station that finalizes, suspends or deletes the project
    // meanwhile either waits for this operation or is waited for: the
    // situation read decides until the commit. Outside a transaction it is a
    // plain read. On Firebird it must come before any write of the
    // transaction: a lock that meets another station's newer commit starts
    // the transaction again. Refuses "Aplicativo não registrado!" /
    // "Projeto não registrado!".
    static Projeto LerProjetoTravado(Banco &banco, const QString &aplicativo, const QString &projeto);
    // The guard of every operation that writes a project's counting data
    // (functions, characteristics, imports): LerProjetoTravado, then the
    // refusal of VerificarEditavel.
    static Projeto ExigirEditavel(Banco &banco, const QString &aplicativo, const QString &projeto);

private:
    Banco &m_banco;
};
