#pragma once

#include "core/Banco.h"
#include "core/Contexto.h"
#include "core/PontosProjeto.h"
#include "data/TfPadraoDataModule.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

class Conjunto;
class Configuracao;

// The data module: the one connection "dbn_Zor" and every shared data
// operation (ids, totals, lifecycle, stations, bootstrap, structure check).
class TfDMZor : public TfPadraoDataModule
{
    Q_OBJECT
public:
    static const QString NomeConexao; // "dbn_Zor"

    TfDMZor(Configuracao &configuracao, Contexto &contexto, QObject *parent = nullptr);
    ~TfDMZor() override;

    // Loads the settings, configures the connection and opens it; a new,
    // empty database gets every table of the schema and the standard phases.
    // Returns false with the reason in erro() when the program cannot go on.
    bool db_ZorBeforeConnect();
    // The first half of the connection: settings loaded, defaults applied and
    // the connection parameters built, without opening anything.
    bool configurar();
    bool conectado() const;
    void desconectar();

    Banco &banco() { return *m_banco; }
    Motor motor() const { return m_banco->motor(); }
    Configuracao &configuracao() { return m_configuracao; }
    Contexto &contexto() { return m_contexto; }
    PontosProjeto pontos() { return PontosProjeto(*m_banco); }

    // The register queries ("qryAplicativo", "qryProjeto", "qryFunTDd", ...):
    // cached-update datasets with their update statements and field titles,
    // created at the connection and closed until a window opens them. Null
    // for an unknown name.
    Conjunto *consulta(const QString &nome) const { return m_consultas.value(nome); }

    // Messages the data module shows (the restructuring warning, the manual's
    // messages) go through this seam; windows install a message box.
    void definirAviso(std::function<void(const QString &)> aviso) { m_aviso = std::move(aviso); }

    // Next function id: "FTD" for data functions, anything else for
    // transaction functions. Two stations never receive the same id.
    qint64 ProximoId(const QString &tipo) { return ProximosIds(tipo, 1).first(); }
    // `quantidade` ids at once, in one short transaction of their own, for
    // work that saves many functions in one transaction: other stations keep
    // drawing ids meanwhile.
    QList<qint64> ProximosIds(const QString &tipo, int quantidade);

    // The planner statistics of every table brought up to date, for work
    // that replaced the database's contents (a restore).
    void AtualizarEstatisticas();

    // Lifecycle operations that also change the session.
    void LocalizarProjetoDesenvolvimento(const QString &aplicativo);
    // After a project or an application was deleted (the transaction
    // committed): the session's project is cleared, the settings file
    // rewritten and the title changed.
    void ProjetoCorrenteExcluido();
    // Writes the current project into the settings file; false when the file
    // could not be written (reason in configuracao().erro()).
    bool GravarContexto();

    // Stations connected to the database.
    void RegistrarEstacao();
    void RemoverEstacao();

    // Tables the program owns: created (replacing one of the same name).
    void CriarTabela(const QString &tabela);
    void CriarTabelaUsuario() { CriarTabela(QStringLiteral("Usuario")); }
    void CriarTabelaGrupo() { CriarTabela(QStringLiteral("Grupo")); }
    void CriarTabelaLogon() { CriarTabela(QStringLiteral("Logon")); }
    void CriarTabelaCusto() { CriarTabela(QStringLiteral("Custo")); }
    void CriarTabelaFase() { CriarTabela(QStringLiteral("Fase")); }
    void CriarTabelaFasePrj() { CriarTabela(QStringLiteral("Fase_Prj")); }
    // Every missing table of the schema, then the standard phases.
    void CriarEstrutura();

    void CriarUsuarioPadrao();
    // Creates the planning tables that are missing. A table that could not
    // be created does not stop the others; the failures are shown (through
    // the warning) and kept in FalhasEstrutura(). True when a table was created.
    bool VerificarEstrutura();
    bool EstruturaAlterada() const { return m_estruturaAlterada; }
    const QStringList &FalhasEstrutura() const { return m_falhasEstrutura; }
    void CriarFasesPadrao();
    void ExcluirEquipe(const QString &codigo, const QString &tabela);
    void ExcluirGrupoUsuario(const QString &codigo);
    QString CamposFase(int fase, const QString &colunas);

    static QString dataHoraTexto(); // "dd/MM/yyyy hh:mm:ss", as stations and users record it

signals:
    void tituloAlterado(const QString &titulo);
    // The database's content was replaced (a restore): windows showing its
    // rows close.
    void bancoSubstituido();

private:
    void avisar(const QString &texto);
    bool abrir();

    Configuracao &m_configuracao;
    Contexto &m_contexto;
    std::unique_ptr<Banco> m_banco;
    QHash<QString, Conjunto *> m_consultas;
    std::function<void(const QString &)> m_aviso;
    bool m_estruturaAlterada = false;
    QStringList m_falhasEstrutura;
};
