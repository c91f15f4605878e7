#include "data/TfDMZor.h"

#include "core/Estatisticas.h"
#include "core/OperacoesProjeto.h"
#include "core/Senha.h"
#include "core/Utilitarios.h"
#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/Esquema.h"
#include "data/FuncoesSQLite.h"
#include "platform/ArquivosPrivados.h"
#include "settings/Configuracao.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>

#include <algorithm>
#include <cstdio>

const QString TfDMZor::NomeConexao = QStringLiteral("dbn_Zor");

namespace {

const char *const Fases[] = {"Proposta", "Requerimentos", "Desenho", "Construção", "Entrega",
                             "Manutenção Corretiva"};

// Errors that mean another station holds the row or the file for a moment.
bool conflitoPassageiro(const ErroBanco &e)
{
    static const QStringList codigos{QStringLiteral("5"),    QStringLiteral("6"),    QStringLiteral("517"),
                                     QStringLiteral("261"),  QStringLiteral("-901"), QStringLiteral("-913"),
                                     QStringLiteral("-615")};
    return codigos.contains(e.codigoNativo()) || e.texto().contains(QLatin1String("locked"), Qt::CaseInsensitive) ||
           e.texto().contains(QLatin1String("conflict"), Qt::CaseInsensitive) ||
           e.texto().contains(QLatin1String("deadlock"), Qt::CaseInsensitive);
}

// Existing Firebird databases receive the folded copies of the searched
// columns, each step in a transaction of its own (definitions apply at commit).
void garantirCopiasPesquisa(Banco &banco)
{
    const auto temGatilho = [&](const QString &gatilho) {
        return banco.existeLinha(QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?"), {gatilho});
    };
    for (const Esquema::Tabela &t : Esquema::tabelas()) {
        const auto estadoCopia = [&](const QString &coluna, int tamanho) {
            QSqlQuery q = banco.executar(
                QStringLiteral("select cs.RDB$CHARACTER_SET_NAME, f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS rf "
                               "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                               "left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
                               "where rf.RDB$RELATION_NAME = ? and rf.RDB$FIELD_NAME = ?"),
                {t.nome.toUpper(), coluna});
            if (!q.next())
                return Esquema::EstadoCopia::Ausente;
            return q.value(0).toString().trimmed() == Esquema::ConjuntoCopia && q.value(1).toInt() == tamanho
                       ? Esquema::EstadoCopia::Atual
                       : Esquema::EstadoCopia::Anterior;
        };
        // With the current trigger there, the table is up to date. Another
        // station bringing the same table up to date at this moment makes a
        // step fail (the object is already gone or there, the rows locked):
        // the state is read again and what is left is done.
        QElapsedTimer tempo;
        tempo.start();
        for (int tentativa = 1;; ++tentativa) {
            const QStringList script = Esquema::scriptPesquisa(t, estadoCopia, temGatilho);
            if (script.isEmpty() || !banco.existeTabela(t.nome))
                break;
            try {
                for (const QString &sql : script)
                    banco.transacao([&] { banco.executar(sql); });
                break;
            } catch (const ErroBanco &) {
                if (tentativa >= 5 && tempo.elapsed() > 30000)
                    throw;
                QThread::msleep(50 * std::min(tentativa, 10));
            }
        }
    }
}

// Existing databases receive the indexes the schema gained after they were
// made (Firebird's descending keys of the function lists, SQLite's keys of a
// project's list), each in a transaction of its own. Another station creating
// the same index at this moment makes the statement fail, and the index is
// there; a user without the right to create it still connects (the lists only
// read slower). On SQLite a new index gets its statistics at once where the
// database keeps statistics: beside statistics of the other indexes and none
// of its own, the planner would take it for statements the others answer
// better (the totals' grouped reads).
void garantirIndices(Banco &banco)
{
    const bool sqlite = banco.motor() == Motor::SQLite;
    for (const Esquema::Tabela &t : Esquema::tabelas())
        for (const Esquema::Indice &i : t.desempenho) {
            if (!i.decrescente && !i.somenteSQLite)
                continue;
            const QString sql = Esquema::scriptIndice(t, i, banco.motor());
            if (sql.isEmpty())
                continue;
            const auto existe = [&] {
                return banco.existeLinha(
                    sqlite ? QStringLiteral("select 1 from sqlite_master where type = 'index' and upper(name) = ?")
                           : QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME = ?"),
                    {t.nomeFisico(i).toUpper()});
            };
            if (existe() || !banco.existeTabela(t.nome))
                continue;
            try {
                banco.transacao([&] {
                    banco.executar(sql);
                    if (sqlite && banco.existeLinha(QStringLiteral(
                                      "select 1 from sqlite_master where name = 'sqlite_stat1'")))
                        banco.executar(QStringLiteral("ANALYZE %1").arg(t.nomeFisico(i)));
                });
            } catch (const ErroBanco &) {
            }
        }
}

// Databases of an earlier version receive the tables and columns added since,
// each step in a transaction of its own (Firebird applies definitions at
// commit). A step another station has just done fails here: what is there
// is read again and the step is only an error when it is still missing.
void garantirAcrescimos(Banco &banco)
{
    const bool sqlite = banco.motor() == Motor::SQLite;
    const auto existeColuna = [&](const QString &tabela, const QString &coluna) {
        return sqlite ? banco.existeLinha(QStringLiteral("select 1 from pragma_table_info(?) where upper(name) = ?"),
                                          {tabela, coluna.toUpper()})
                      : banco.existeLinha(QStringLiteral("select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
                                                         "? and RDB$FIELD_NAME = ?"),
                                          {tabela.toUpper(), coluna.toUpper()});
    };
    for (const Esquema::Tabela &t : Esquema::tabelas()) {
        if (!banco.existeTabela(t.nome)) {
            if (!t.naConexao)
                continue;
            try {
                banco.transacao([&] {
                    for (const QString &sql : Esquema::scriptTabela(t, banco.motor()))
                        banco.executar(sql);
                });
            } catch (const ErroBanco &) {
                if (!banco.existeTabela(t.nome))
                    throw;
            }
            continue;
        }
        const QStringList script =
            Esquema::scriptColunasAusentes(t, [&](const QString &c) { return existeColuna(t.nome, c); });
        for (const QString &sql : script) {
            try {
                banco.transacao([&] { banco.executar(sql); });
            } catch (const ErroBanco &) {
                const QString coluna = sql.section(QLatin1Char(' '), 4, 4);
                if (!existeColuna(t.nome, coluna))
                    throw;
            }
        }
    }
}

} // namespace

TfDMZor::TfDMZor(Configuracao &configuracao, Contexto &contexto, QObject *parent)
    : TfPadraoDataModule(parent), m_configuracao(configuracao), m_contexto(contexto),
      m_banco(std::make_unique<Banco>(NomeConexao, Motor::SQLite))
{
    m_aviso = [](const QString &texto) { std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData()); };
}

TfDMZor::~TfDMZor() { desconectar(); }

void TfDMZor::desconectar()
{
    qDeleteAll(m_consultas);
    m_consultas.clear();
    if (QSqlDatabase::contains(NomeConexao)) {
        if (m_banco->db().isOpen())
            Estatisticas::OtimizarAoFechar(*m_banco);
        {
            QSqlDatabase db = QSqlDatabase::database(NomeConexao, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(NomeConexao);
    }
}

bool TfDMZor::conectado() const { return QSqlDatabase::contains(NomeConexao) && m_banco->db().isOpen(); }

void TfDMZor::avisar(const QString &texto)
{
    if (m_aviso)
        m_aviso(texto);
}

bool TfDMZor::db_ZorBeforeConnect() { return configurar() && abrir(); }

bool TfDMZor::configurar()
{
    using C = Configuracao;
    m_configuracao.CarregarConfiguracao();
    const auto v = [&](C::Chave c) { return m_configuracao.valor(c); };
    setIPServer(v(C::IPServer).isEmpty() ? QStringLiteral("localhost") : v(C::IPServer));
    setAliasName(v(C::AliasName).isEmpty() ? QStringLiteral("px_Zelmora") : v(C::AliasName));
    setAliasType(v(C::AliasType).isEmpty() ? QStringLiteral("PARADOX") : v(C::AliasType));
    setPrivateDir(v(C::PrivateDir).isEmpty() ? PastaTemporaria() : v(C::PrivateDir));
    setServerName(v(C::ServerName));
    setNetFileDir(v(C::NetFileDir).isEmpty() ? v(C::ServerName) : v(C::NetFileDir));
    setUsuarioServidor(v(C::ServerUser), v(C::ServerPassword));
    m_contexto.AplicativoCorrente = v(C::Aplicativo);
    m_contexto.ProjetoCorrente = v(C::Projeto);
    m_contexto.CategoriaCorrente = v(C::Categoria);
    // Network drive letters do not exist on this system: "MappedLetter" is ignored.
    return ConfigurarAlias();
}

bool TfDMZor::abrir()
{
    desconectar();
    const ParametrosConexao &p = parametros();
    const bool sqlite = p.driver == QLatin1String("QSQLITE");
    bool novo = false;
    if (sqlite) {
        const QFileInfo arquivo(p.banco);
        if (!arquivo.absoluteDir().exists()) {
            m_erro = QStringLiteral("A pasta do banco de dados não existe: %1").arg(arquivo.absolutePath());
            return false;
        }
        novo = !arquivo.exists();
    }
    if (!QSqlDatabase::isDriverAvailable(p.driver)) {
        m_erro = QStringLiteral("O acesso ao banco de dados (%1) não está instalado neste computador.").arg(p.driver);
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(p.driver, NomeConexao);
        db.setDatabaseName(p.banco);
        db.setHostName(p.host);
        db.setUserName(p.usuario);
        db.setPassword(p.senha);
        db.setConnectOptions(p.opcoes);
        if (!db.open()) {
            m_erro = QStringLiteral("Não foi possível abrir o banco de dados %1: %2")
                         .arg(p.banco, db.lastError().text());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(NomeConexao);
            return false;
        }
        if (sqlite) {
            // A database made now is its owner's only, before anything is
            // written to it: SQLite gives its WAL and shared memory files
            // the database file's mode. An existing one keeps its modes.
            if (novo && !ArquivosPrivados::restringir(p.banco)) {
                m_erro = QStringLiteral("Não foi possível restringir o acesso ao banco de dados %1.").arg(p.banco);
                db.close();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(NomeConexao);
                return false;
            }
            QString erro;
            if (!registrarFuncoesSQLite(db, &erro)) {
                m_erro = erro;
                return false;
            }
        }
    }
    m_banco = std::make_unique<Banco>(NomeConexao, sqlite ? Motor::SQLite : Motor::Firebird);
    for (const QString &nome : ConsultasCadastro::nomes())
        m_consultas.insert(nome, ConsultasCadastro::criarConsulta(nome, *m_banco, nullptr));
    try {
        m_banco->definirEspera(m_configuracao.EsperaOcupado() * 1000);
        if (sqlite) {
            m_banco->executar(QStringLiteral("PRAGMA journal_mode=WAL"));
            m_banco->executar(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
        if (novo || !m_banco->existeTabela(QStringLiteral("PROJETO"))) {
            CriarEstrutura();
        } else {
            garantirAcrescimos(*m_banco);
            if (!sqlite)
                garantirCopiasPesquisa(*m_banco);
            garantirIndices(*m_banco);
        }
    } catch (const ErroBanco &e) {
        // Another station holding the database (a lock, or SQLite's exclusive
        // locking mode) gets the busy message, as every other operation does.
        m_erro = e.tipo() == ErroBanco::Tipo::Ocupado
                     ? e.mensagem()
                     : QStringLiteral("Não foi possível preparar o banco de dados %1: %2").arg(p.banco, e.texto());
        return false;
    }
    return true;
}

void TfDMZor::CriarEstrutura()
{
    m_banco->transacao([&] {
        for (const Esquema::Tabela &t : Esquema::tabelas())
            if (!m_banco->existeTabela(t.nome))
                for (const QString &sql : Esquema::scriptTabela(t, motor()))
                    m_banco->executar(sql);
    });
    CriarFasesPadrao();
}

QList<qint64> TfDMZor::ProximosIds(const QString &tipo, int quantidade)
{
    constexpr qint64 Maximo = 2147483647;
    const QString coluna = tipo == QLatin1String("FTD") ? QStringLiteral("FTD") : QStringLiteral("FTT");
    if (quantidade <= 0)
        return {};
    // Retries end with the configured wait: a station that holds the lock
    // longer makes the drawing fail as busy.
    QElapsedTimer relogio;
    relogio.start();
    for (int tentativa = 0;; ++tentativa) {
        try {
            QList<qint64> ids;
            m_banco->transacao([&] {
                // Writing first takes the row's lock: the value read next
                // belongs to this station alone until the commit.
                const bool existe =
                    m_banco->executar(QStringLiteral("update SEQUENCI set %1 = %1").arg(coluna)).numRowsAffected() > 0;
                qint64 ultimo = 0;
                if (existe)
                    ultimo = m_banco->valor(QStringLiteral("select %1 from SEQUENCI").arg(coluna)).toLongLong();
                for (int i = 0; i < quantidade; ++i) {
                    ultimo = ultimo >= Maximo ? 1 : ultimo + 1;
                    ids << ultimo;
                }
                if (existe)
                    m_banco->executar(QStringLiteral("update SEQUENCI set %1 = ?").arg(coluna), {ultimo});
                else
                    m_banco->executar(QStringLiteral("insert into SEQUENCI (%1) values (?)").arg(coluna), {ultimo});
            });
            return ids;
        } catch (const ErroBanco &e) {
            // A duplicate here means another station created the first row
            // meanwhile: the next attempt updates it.
            const bool passageiro = conflitoPassageiro(e) || e.tipo() == ErroBanco::Tipo::Duplicado;
            const bool esgotada = m_banco->espera() > 0 && relogio.elapsed() >= m_banco->espera();
            if (tentativa >= 100 || m_banco->emTransacao() || !passageiro || esgotada)
                throw;
            QThread::msleep(10 + 5 * (tentativa % 10));
        }
    }
}

void TfDMZor::AtualizarEstatisticas()
{
    QStringList tabelas;
    for (const Esquema::Tabela &t : Esquema::tabelas())
        tabelas << t.nome;
    Estatisticas::Atualizar(*m_banco, tabelas);
}

void TfDMZor::LocalizarProjetoDesenvolvimento(const QString &aplicativo)
{
    const auto d = OperacoesProjeto(*m_banco).LocalizarProjetoDesenvolvimento(aplicativo);
    m_contexto.ProjetoDesenvolvimento = d.projeto;
    m_contexto.SituacaoDesenvolvimento = d.situacao;
}

bool TfDMZor::GravarContexto()
{
    m_configuracao.definir(Configuracao::Aplicativo, m_contexto.AplicativoCorrente);
    m_configuracao.definir(Configuracao::Projeto, m_contexto.ProjetoCorrente);
    m_configuracao.definir(Configuracao::Categoria, m_contexto.CategoriaCorrente);
    return m_configuracao.GravarConfiguracao();
}

void TfDMZor::ProjetoCorrenteExcluido()
{
    m_contexto.limparProjeto();
    GravarContexto();
    emit tituloAlterado(m_contexto.titulo());
}

QString TfDMZor::dataHoraTexto()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

void TfDMZor::RegistrarEstacao()
{
    if (!m_banco->existeTabela(QStringLiteral("Logon")))
        CriarTabelaLogon();
    const QString computador = NomeComputador();
    const QVariant usuario = Esquema::ajustarValor(QStringLiteral("Logon"), QStringLiteral("USER_NAME"),
                                                   NomeUsuarioRede());
    const QVariant nome = Esquema::ajustarValor(QStringLiteral("Logon"), QStringLiteral("NO_USUARIO"),
                                                m_contexto.NomeUsuario);
    m_banco->transacao([&] {
        if (!m_banco->existeLinha(QStringLiteral("select COMPUTER_NAME from Logon where COMPUTER_NAME = ?"),
                                  {computador}))
            m_banco->executar(QStringLiteral("insert into Logon values (?, ?, ?, ?)"),
                              {computador, usuario, dataHoraTexto(), nome});
        else
            m_banco->executar(QStringLiteral("update Logon set USER_NAME = ?, CONNECTION = ?, NO_USUARIO = ? "
                                             "where COMPUTER_NAME = ?"),
                              {usuario, dataHoraTexto(), nome, computador});
    });
}

void TfDMZor::RemoverEstacao()
{
    if (!m_banco->existeTabela(QStringLiteral("Logon")))
        CriarTabelaLogon();
    m_banco->executar(QStringLiteral("delete from Logon where COMPUTER_NAME = ?"), {NomeComputador()});
}

void TfDMZor::CriarTabela(const QString &nome)
{
    const Esquema::Tabela *t = Esquema::tabela(nome);
    if (!t)
        throw ErroBanco(ErroBanco::Tipo::Outro, QStringLiteral("Tabela desconhecida: %1").arg(nome));
    // Firebird applies table definitions at commit: the old table is dropped
    // and the new one created in transactions of their own before any use.
    if (m_banco->existeTabela(t->nome))
        m_banco->transacao([&] { m_banco->executar(QStringLiteral("DROP TABLE ") + t->nome); });
    m_banco->transacao([&] {
        for (const QString &sql : Esquema::scriptTabela(*t, motor()))
            m_banco->executar(sql);
    });
}

void TfDMZor::CriarUsuarioPadrao()
{
    m_contexto.limparProjeto();
    m_contexto.CodigoUsuario = QStringLiteral("0");
    m_contexto.NomeUsuario = QStringLiteral("Supervisor");
    m_contexto.NivelAcesso = QStringLiteral("Supervisão");
    const QString senha = Senha::cifrar(m_configuracao.valor(Configuracao::SenhaInicial));
    if (senha.isEmpty())
        throw ErroBanco(ErroBanco::Tipo::Outro, QStringLiteral("Não foi possível cifrar a senha do supervisor."));
    CriarTabelaUsuario();
    m_banco->executar(QStringLiteral("insert into Usuario values (?, ?, ?, ?, ?, ?, ?)"),
                      {0, QStringLiteral("Supervisor"), senha, QString(), QStringLiteral("Supervisão"),
                       QStringLiteral("A"), dataHoraTexto()});
    CriarTabelaGrupo();
}

bool TfDMZor::VerificarEstrutura()
{
    m_estruturaAlterada = false;
    m_falhasEstrutura.clear();
    const auto passo = [&](const QString &tabela, const std::function<void()> &depois) {
        try {
            if (m_banco->existeTabela(tabela))
                return;
            CriarTabela(tabela);
            if (depois)
                depois();
            m_estruturaAlterada = true;
        } catch (const ErroBanco &e) {
            // Each table's step fails on its own; the next still runs and
            // the failure is reported at the end.
            m_falhasEstrutura << QStringLiteral("Não foi possível criar a tabela %1: %2").arg(tabela, e.mensagem());
        }
    };
    passo(QStringLiteral("Fase"), [&] { CriarFasesPadrao(); });
    passo(QStringLiteral("Fase_Prj"), {});
    passo(QStringLiteral("Custo"), {});
    if (m_estruturaAlterada)
        avisar(QStringLiteral("ATENÇÃO!!!\r\n\r\nA base de dados do sistema foi reestruturada.\r\nExecute agora a "
                              "rotina Ferramentas > Indexar Tabelas\r\npara que o aplicativo possa funcionar sem "
                              "problemas!"));
    if (!m_falhasEstrutura.isEmpty())
        avisar(QStringLiteral("A estrutura da base de dados não foi atualizada.\n\n") +
               m_falhasEstrutura.join(QLatin1Char('\n')));
    return m_estruturaAlterada;
}

void TfDMZor::CriarFasesPadrao()
{
    m_banco->transacao([&] {
        for (int n = 1; n <= 6; ++n) {
            if (m_banco->existeLinha(QStringLiteral("select DESCRICAO from Fase where NU_FASE = ?"), {n}))
                continue;
            m_banco->executar(QStringLiteral("insert into Fase values (?, ?)"), {n, QString::fromUtf8(Fases[n - 1])});
        }
    });
}

void TfDMZor::ExcluirEquipe(const QString &codigo, const QString &tabela)
{
    if (tabela == QLatin1String("Ambiente"))
        m_banco->executar(QStringLiteral("delete from Equipe where CO_AMBIENTE = ?"), {codigo.toLongLong()});
    else if (tabela == QLatin1String("Recurso"))
        m_banco->executar(QStringLiteral("delete from Equipe where CO_RECURSO = ?"), {codigo.toLongLong()});
    else
        m_banco->executar(QStringLiteral("delete from Equipe"));
}

void TfDMZor::ExcluirGrupoUsuario(const QString &codigo)
{
    m_banco->executar(QStringLiteral("delete from Grupo where CO_USUARIO = ?"), {codigo.toLongLong()});
}

QString TfDMZor::CamposFase(int fase, const QString &colunas)
{
    const Esquema::Tabela *tabela = Esquema::tabela(QStringLiteral("Fase"));
    QString resultado;
    for (const QString &nome : colunas.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const Esquema::Coluna *coluna = tabela->coluna(nome.trimmed());
        if (!coluna) { // only the table's own columns are ever read
            resultado.clear();
            continue;
        }
        try {
            const QVariant v =
                m_banco->valor(QStringLiteral("select %1 from Fase where NU_FASE = ?").arg(coluna->nome), {fase});
            resultado += v.toString() + QLatin1Char(';');
        } catch (const ErroBanco &) {
            resultado.clear();
        }
    }
    return resultado;
}
