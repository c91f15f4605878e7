#include "security/Seguranca.h"

#include "core/Banco.h"
#include "core/Contexto.h"
#include "core/Senha.h"
#include "data/Esquema.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace Seguranca
{

const QString Supervisao = QStringLiteral("Supervisão");
const QString Gerencia = QStringLiteral("Gerência");
const QString Tecnico = QStringLiteral("Técnico");
const QString Lideranca = QStringLiteral("Liderança");
const QString Analise = QStringLiteral("Análise");

const QString UsuarioNaoRegistrado = QStringLiteral("Usuário não registrado!");
const QString UsuarioInativo = QStringLiteral("Usuário não está ativo!");
const QString ValorInvalido = QStringLiteral("Valor inválido para o campo!");
const QString CampoSemValor = QStringLiteral("O campo deve conter valor");
const QString SupervisorNaoExcluido = QStringLiteral("Usuário \"Supervisor\" não pode ser excluído!");

namespace
{

const QString Usuario = QStringLiteral("Usuario");

QVariant ajustar(const QString &tabela, const char *coluna, const QString &valor)
{
    return Esquema::ajustarValor(tabela, QString::fromLatin1(coluna), valor);
}

// A user code typed by a person: a whole number, 0 or more.
bool codigoValido(const QString &texto, qint64 *codigo)
{
    bool ok = false;
    const qint64 c = texto.trimmed().toLongLong(&ok);
    if (codigo)
        *codigo = c;
    return ok && c >= 0;
}

// The hash every unknown code is checked against, so that it costs what a
// wrong password costs. Made once, from a random text nobody knows.
const QString &hashFicticio()
{
    static const QString hash = [] {
        QString texto;
        for (int i = 0; i < 4; ++i)
            texto += QString::number(QRandomGenerator::system()->generate64(), 36);
        return Senha::cifrar(texto);
    }();
    return hash;
}

bool existeUsuario(Banco &banco)
{
    return banco.existeLinha(QStringLiteral("select CO_USUARIO from Usuario"));
}

} // namespace

QStringList niveis()
{
    return {Supervisao, Gerencia, Tecnico};
}

QStringList papeis()
{
    return {Lideranca, Analise};
}

bool TesteUsuarios(Banco &banco)
{
    return banco.existeTabela(Usuario) && existeUsuario(banco);
}

bool TesteGrupo(Banco &banco)
{
    return banco.existeTabela(QStringLiteral("Grupo")) && TesteUsuarios(banco);
}

QString PapelDoUsuario(Banco &banco, const QString &aplicativo, const QString &projeto,
                       const QString &usuario)
{
    qint64 codigo = 0;
    if (!codigoValido(usuario, &codigo))
        return {};
    return banco
        .valor(QStringLiteral(
                   "select PAPEL from Grupo where CO_APLICATIVO = ? and CO_PROJETO = ? and CO_USUARIO = ?"),
               {aplicativo, projeto, codigo})
        .toString();
}

QString textoCriado(const QString &senhaInicial)
{
    return QStringLiteral("Criado usuário padrão. Anote e use os seguintes dados na tela de acesso:\r\n\r\n"
                          "Código: 0\r\nSenha: ") +
           senhaInicial;
}

QString Criar(TfDMZor &dm)
{
    Banco &banco = dm.banco();
    if (TesteUsuarios(banco))
        return QStringLiteral("O nível de segurança já existe: há usuários registrados.");
    const QString senhaInicial = dm.configuracao().valor(Configuracao::SenhaInicial);
    if (senhaInicial.isEmpty())
        return QStringLiteral("A senha inicial do supervisor está vazia na configuração ([Security] "
                              "InitialPassword).");
    const QString hash = Senha::cifrar(senhaInicial);
    if (hash.isEmpty())
        return QStringLiteral("Não foi possível cifrar a senha do supervisor.");
    // Missing tables first: Firebird applies table definitions at commit.
    // Existing tables are kept with their rows.
    if (!banco.existeTabela(Usuario))
        dm.CriarTabelaUsuario();
    if (!banco.existeTabela(QStringLiteral("Grupo")))
        dm.CriarTabelaGrupo();
    bool recusada = false;
    banco.transacao([&] {
        // Another station may have created security meanwhile.
        if (existeUsuario(banco)) {
            recusada = true;
            return;
        }
        banco.executar(
            QStringLiteral("insert into Usuario (CO_USUARIO, NO_USUARIO, SENHA, CHAVE, ACESSO, STATUS, "
                           "CONEXAO) values (?, ?, ?, ?, ?, ?, ?)"),
            {0, QStringLiteral("Supervisor"), hash, QString(), Supervisao, QStringLiteral("A"), QString()});
    });
    if (recusada)
        return QStringLiteral("O nível de segurança já existe: há usuários registrados.");
    Contexto &c = dm.contexto();
    c.limparProjeto();
    c.CodigoUsuario = QStringLiteral("0");
    c.NomeUsuario = QStringLiteral("Supervisor");
    c.NivelAcesso = Supervisao;
    c.SituacaoUsuario = QStringLiteral("A");
    c.PapelProjeto.clear();
    return {};
}

Recusa GravarUsuario(Banco &banco, DadosUsuario d, bool inclusao)
{
    qint64 codigo = 0;
    if (d.codigo.trimmed().isEmpty())
        return {CampoSemValor, CampoUsuario::Codigo};
    if (!codigoValido(d.codigo, &codigo))
        return {QStringLiteral("O código do usuário deve ser um número inteiro."), CampoUsuario::Codigo};
    d.nome = d.nome.trimmed();
    if (d.nome.isEmpty())
        return {CampoSemValor, CampoUsuario::Nome};
    if (const QString recusa = Esquema::recusaTexto(Usuario, QStringLiteral("NO_USUARIO"), d.nome); !recusa.isEmpty())
        return {recusa, CampoUsuario::Nome};
    if (d.acesso.trimmed().isEmpty())
        return {CampoSemValor, CampoUsuario::Acesso};
    if (!niveis().contains(d.acesso))
        return {ValorInvalido, CampoUsuario::Acesso};
    d.status = d.status.trimmed().toUpper();
    if (d.status.isEmpty())
        return {CampoSemValor, CampoUsuario::Status};
    if (d.status != QLatin1String("A") && d.status != QLatin1String("I"))
        return {ValorInvalido, CampoUsuario::Status};
    if (inclusao && d.senha.isEmpty())
        return {CampoSemValor, CampoUsuario::Senha};
    if (codigo == 0 && d.status != QLatin1String("A"))
        return {QStringLiteral("Usuário \"Supervisor\" não pode ser desativado!"), CampoUsuario::Status};
    if (codigo == 0 && d.acesso != Supervisao)
        return {QStringLiteral("Usuário \"Supervisor\" deve ter o acesso \"Supervisão\"!"),
                CampoUsuario::Acesso};

    QString hash;
    if (!d.senha.isEmpty()) {
        hash = Senha::cifrar(d.senha);
        if (hash.isEmpty())
            return {QStringLiteral("Não foi possível cifrar a senha."), CampoUsuario::Senha};
    }
    const QVariant nome = ajustar(Usuario, "NO_USUARIO", d.nome);
    if (inclusao) {
        banco.executar(
            QStringLiteral("insert into Usuario (CO_USUARIO, NO_USUARIO, SENHA, CHAVE, ACESSO, STATUS, "
                           "CONEXAO) values (?, ?, ?, ?, ?, ?, ?)"),
            {codigo, nome, hash, QString(), d.acesso, d.status, QString()});
        return {};
    }
    TUsuario u(banco);
    u.DefinirCodigo(QString::number(codigo));
    if (!u.Carregar())
        return {UsuarioNaoRegistrado, CampoUsuario::Codigo};
    u.DefinirNome(nome.toString());
    u.DefinirAcesso(d.acesso);
    u.DefinirStatus(d.status);
    if (!hash.isEmpty() && !u.DefinirSenha(d.senha))
        return {QStringLiteral("Não foi possível cifrar a senha."), CampoUsuario::Senha};
    if (u.Gravar() != 1)
        return {UsuarioNaoRegistrado, CampoUsuario::Codigo};
    return {};
}

QString AlterarSenha(Banco &banco, const QString &codigo, const QString &senha)
{
    if (senha.isEmpty())
        return QStringLiteral("Forneça a senha!");
    QString recusa;
    // The status is read in the transaction that writes: a user disabled
    // meanwhile by another station keeps the old password.
    banco.transacao([&] {
        TUsuario u(banco);
        u.DefinirCodigo(codigo);
        if (!u.Carregar()) {
            recusa = UsuarioNaoRegistrado;
            return;
        }
        if (u.Status() != QLatin1String("A")) {
            recusa = UsuarioInativo;
            return;
        }
        if (!u.DefinirSenha(senha)) {
            recusa = QStringLiteral("Não foi possível cifrar a senha.");
            return;
        }
        if (u.Gravar() != 1)
            recusa = UsuarioNaoRegistrado;
    });
    return recusa;
}

QString DesativarUsuario(Banco &banco, const QString &codigo)
{
    TUsuario u(banco);
    u.DefinirCodigo(codigo);
    if (!u.Carregar())
        return UsuarioNaoRegistrado;
    if (u.Codigo() == QLatin1String("0"))
        return QStringLiteral("Usuário \"Supervisor\" não pode ser desativado!");
    u.DefinirStatus(QStringLiteral("I"));
    return u.Gravar() == 1 ? QString() : UsuarioNaoRegistrado;
}

QString ExcluirUsuario(Banco &banco, const QString &codigo)
{
    qint64 c = 0;
    if (!codigoValido(codigo, &c))
        return UsuarioNaoRegistrado;
    if (c == 0)
        return SupervisorNaoExcluido;
    int linhas = 0;
    banco.transacao([&] {
        banco.executar(QStringLiteral("delete from Grupo where CO_USUARIO = ?"), {c});
        linhas =
            banco.executar(QStringLiteral("delete from Usuario where CO_USUARIO = ?"), {c}).numRowsAffected();
    });
    return linhas > 0 ? QString() : UsuarioNaoRegistrado;
}

QList<LinhaUsuario> ListarUsuarios(Banco &banco)
{
    QList<LinhaUsuario> r;
    QSqlQuery q = banco.executar(QStringLiteral(
        "select CO_USUARIO, NO_USUARIO, ACESSO, STATUS, CONEXAO from Usuario order by CO_USUARIO"));
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                  q.value(4).toString()});
    return r;
}

QList<Estacao> EstacoesConectadas(Banco &banco)
{
    QList<Estacao> r;
    if (!banco.existeTabela(QStringLiteral("Logon")))
        return r;
    QSqlQuery q = banco.executar(QStringLiteral(
        "select COMPUTER_NAME, USER_NAME, CONNECTION, NO_USUARIO from Logon order by COMPUTER_NAME"));
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return r;
}

bool ProjetoRegistrado(Banco &banco, const QString &aplicativo, const QString &projeto)
{
    return banco.existeLinha(
        QStringLiteral("select CO_PROJETO from Projeto where CO_APLICATIVO = ? and CO_PROJETO = ?"),
        {aplicativo, projeto});
}

QString NomeDoUsuario(Banco &banco, const QString &codigo)
{
    qint64 c = 0;
    if (!codigoValido(codigo, &c))
        return {};
    return banco.valor(QStringLiteral("select NO_USUARIO from Usuario where CO_USUARIO = ?"), {c}).toString();
}

QString GravarGrupo(Banco &banco, const QString &operacao, const QString &aplicativo, const QString &projeto,
                    const QString &usuario, const QString &papel)
{
    const QString a = aplicativo.trimmed();
    const QString p = projeto.trimmed();
    qint64 u = 0;
    if (a.isEmpty() || p.isEmpty() || usuario.trimmed().isEmpty())
        return CampoSemValor;
    if (!codigoValido(usuario, &u))
        return QStringLiteral("Usuário não registrado");
    if (operacao == QLatin1String("Exclui")) {
        banco.executar(
            QStringLiteral("delete from Grupo where CO_APLICATIVO = ? and CO_PROJETO = ? and CO_USUARIO = ?"),
            {a, p, u});
        return {};
    }
    if (papel.trimmed().isEmpty())
        return CampoSemValor;
    if (!papeis().contains(papel))
        return ValorInvalido;
    if (operacao == QLatin1String("Inclui")) {
        if (!ProjetoRegistrado(banco, a, p))
            return QStringLiteral("Projeto não registrado");
        if (!banco.existeLinha(QStringLiteral("select CO_USUARIO from Usuario where CO_USUARIO = ?"), {u}))
            return QStringLiteral("Usuário não registrado");
        banco.executar(QStringLiteral("insert into Grupo (CO_APLICATIVO, CO_PROJETO, CO_USUARIO, PAPEL) "
                                      "values (?, ?, ?, ?)"),
                       {a, p, u, ajustar(QStringLiteral("Grupo"), "PAPEL", papel)});
        return {};
    }
    if (operacao == QLatin1String("Altera")) {
        const int linhas =
            banco
                .executar(
                    QStringLiteral("update Grupo set PAPEL = ? where CO_APLICATIVO = ? and CO_PROJETO = ? "
                                   "and CO_USUARIO = ?"),
                    {ajustar(QStringLiteral("Grupo"), "PAPEL", papel), a, p, u})
                .numRowsAffected();
        return linhas > 0 ? QString() : QStringLiteral("Papel não registrado para o usuário neste projeto.");
    }
    return QStringLiteral("Operação desconhecida: %1").arg(operacao);
}

bool PodeTrocarSenha(const Identificacao &id)
{
    return id.conferido && id.status == QLatin1String("A");
}

Identificacao ConferirAcesso(Banco &banco, const QString &codigo, const QString &senha)
{
    // Made before the lookup, whatever the code: the first attempt of a
    // known code costs what the first attempt of an unknown one costs.
    const QString &ficticio = hashFicticio();
    Identificacao r;
    TUsuario u(banco);
    u.DefinirCodigo(codigo);
    if (!codigoValido(codigo, nullptr) || !u.Carregar()) {
        // Same work as a wrong password: nobody learns which codes exist.
        Senha::conferir(ficticio, senha);
        return r;
    }
    if (!u.ConferirSenha(senha))
        return r;
    r.conferido = true;
    r.codigo = u.Codigo();
    r.nome = u.Nome();
    r.acesso = u.Acesso();
    r.status = u.Status();
    return r;
}

void MarcarConexao(Banco &banco, const QString &codigo, bool conectado)
{
    TUsuario u(banco);
    u.DefinirCodigo(codigo);
    u.DefinirConexao(conectado ? TfDMZor::dataHoraTexto() : QString());
    u.GravarConexao();
}

void Entrar(TfDMZor &dm, const Identificacao &id)
{
    Contexto &c = dm.contexto();
    c.CodigoUsuario = id.codigo;
    c.NomeUsuario = id.nome;
    c.NivelAcesso = id.acesso;
    c.SituacaoUsuario = id.status;
    // An inactive user is refused by the caller: nothing is written for him.
    if (id.status.trimmed().toUpper() == QLatin1String("I"))
        return;
    MarcarConexao(dm.banco(), id.codigo, true);
    dm.RegistrarEstacao();
}

QString MotivoEncerramento(const QString &estado, const QString &nome, const QString &situacao)
{
    if (estado == QLatin1String("Sair"))
        return QStringLiteral(" ");
    if (estado == QLatin1String("Limite esgotado"))
        return QStringLiteral("Limite esgotado!");
    if (nome.isEmpty())
        return QStringLiteral("Acesso não autorizado!");
    if (situacao.trimmed().toUpper() == QLatin1String("I"))
        return UsuarioInativo;
    return {};
}

} // namespace Seguranca
