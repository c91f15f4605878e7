/*
 * Applies the security rules to the Usuario, Grupo, Projeto and Logon tables through Banco
 * queries. A refusal is thrown as Recusa with a message and, where it applies, the column of the
 * field. Most operations check a typed user code with codigoValido before querying, so a
 * non-numeric or negative code reads as not registered. Every write of one user goes through
 * gravarUsuario, which validates all fields and then inserts a row or updates it through TUsuario.
 * AlterarSenha and DesativarUsuario read the stored user with lerUsuario and pass it back through
 * AlterarUsuario inside one transaction. ConferirAcesso checks a password against the stored hash,
 * or against a random dummy hash for an unknown code, and Entrar copies the result into the
 * session's Contexto.
 */
#include "security/Seguranca.h"

#include "core/Banco.h"
#include "core/Contexto.h"
#include "core/Recusa.h"
#include "core/Senha.h"
#include "data/Esquema.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace Seguranca
{

// These are the exact stored texts. gravarUsuario and papelValido accept a value only when it
// equals one of them, accents and case included, and Criar stores Supervisao for the supervisor.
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

// Table name used for existence tests and for the schema lookups made by ajustar and
// Esquema::recusaTexto.
const QString Usuario = QStringLiteral("Usuario");

// The value bound to SQL is what Esquema::ajustarValor returns for this table and column, not the
// raw text.
QVariant ajustar(const QString &tabela, const char *coluna, const QString &valor)
{
    return Esquema::ajustarValor(tabela, QString::fromLatin1(coluna), valor);
}

// A user code typed by a person: a whole number, 0 or more.
bool codigoValido(const QString &texto, qint64 *codigo)
{
    bool ok = false;
    // trimmed() lets surrounding spaces pass, so " 7 " gives 7. "-1" parses but fails the c >= 0
    // test, and "abc" fails the parse. *codigo is written even when the result is false.
    const qint64 c = texto.trimmed().toLongLong(&ok);
    if (codigo)
        *codigo = c;
    return ok && c >= 0;
}

// The hash every unknown code is checked against, so that it costs what a
// wrong password costs. Made once, from a random text nobody knows.
const QString &hashFicticio()
{
    // The function-local static runs the lambda once, on the first call, and later calls return
    // the same hash. The hashed text is four random 64-bit values written in base 36.
    static const QString hash = [] {
        QString texto;
        for (int i = 0; i < 4; ++i)
            texto += QString::number(QRandomGenerator::system()->generate64(), 36);
        return Senha::cifrar(texto);
    }();
    return hash;
}

// True when Usuario holds any row at all, whatever its code.
bool existeUsuario(Banco &banco)
{
    return banco.existeLinha(QStringLiteral("select CO_USUARIO from Usuario"));
}

} // namespace

// Callers test membership by exact text, so these strings must match what is stored.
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
    // The table is tested first, so the select never runs on a database without Usuario.
    return banco.existeTabela(Usuario) && existeUsuario(banco);
}

bool TesteGrupo(Banco &banco)
{
    // A Grupo table with no users gives false, because TesteUsuarios must also hold.
    return banco.existeTabela(QStringLiteral("Grupo")) && TesteUsuarios(banco);
}

QString PapelDoUsuario(Banco &banco, const QString &aplicativo, const QString &projeto,
                       const QString &usuario)
{
    qint64 codigo = 0;
    // A code that fails codigoValido returns an empty role without a query. A valid code is bound
    // as a number.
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
    // The text uses CR-LF line breaks and always names code 0, the code Criar gives the
    // supervisor.
    return QStringLiteral("Criado usuário padrão. Anote e use os seguintes dados na tela de acesso:\r\n\r\n"
                          "Código: 0\r\nSenha: ") +
           senhaInicial;
}

void Criar(TfDMZor &dm)
{
    // Existing users are tested twice: here, before anything is created, and again inside the
    // transaction.
    const QString jaExiste = QStringLiteral("O nível de segurança já existe: há usuários registrados.");
    Banco &banco = dm.banco();
    if (TesteUsuarios(banco))
        throw Recusa(jaExiste);
    // An empty configured password or a failed hash refuses creation before any table is made, so
    // Criar never writes a supervisor without a password hash.
    const QString senhaInicial = dm.configuracao().valor(Configuracao::SenhaInicial);
    if (senhaInicial.isEmpty())
        throw Recusa(QStringLiteral("A senha inicial do supervisor está vazia na configuração ([Security] "
                                    "InitialPassword)."));
    const QString hash = Senha::cifrar(senhaInicial);
    if (hash.isEmpty())
        throw Recusa(QStringLiteral("Não foi possível cifrar a senha do supervisor."));
    // Missing tables first: Firebird applies table definitions at commit.
    // Existing tables are kept with their rows.
    if (!banco.existeTabela(Usuario))
        dm.CriarTabelaUsuario();
    if (!banco.existeTabela(QStringLiteral("Grupo")))
        dm.CriarTabelaGrupo();
    banco.transacao([&] {
        // Another station may have created security meanwhile.
        if (existeUsuario(banco))
            throw Recusa(jaExiste);
        // The supervisor is inserted with code 0, status "A", and empty CHAVE and CONEXAO.
        banco.executar(
            QStringLiteral("insert into Usuario (CO_USUARIO, NO_USUARIO, SENHA, CHAVE, ACESSO, STATUS, "
                           "CONEXAO) values (?, ?, ?, ?, ?, ?, ?)"),
            {0, QStringLiteral("Supervisor"), hash, QString(), Supervisao, QStringLiteral("A"), QString()});
    });
    // The session is changed only after transacao returns. A refusal or a database error therefore
    // leaves Contexto as it was.
    Contexto &c = dm.contexto();
    c.limparProjeto();
    c.CodigoUsuario = QStringLiteral("0");
    c.NomeUsuario = QStringLiteral("Supervisor");
    c.NivelAcesso = Supervisao;
    c.SituacaoUsuario = QStringLiteral("A");
    c.PapelProjeto.clear();
}

namespace
{

const QString CampoCodigo = QStringLiteral("CO_USUARIO");
const QString CampoNome = QStringLiteral("NO_USUARIO");
const QString CampoAcesso = QStringLiteral("ACESSO");
const QString CampoSenha = QStringLiteral("SENHA");
const QString CampoStatus = QStringLiteral("STATUS");
const QString NaoCifrou = QStringLiteral("Não foi possível cifrar a senha.");

// The checks of a user's data and its writing, new or changed.
void gravarUsuario(Banco &banco, DadosUsuario d, bool inclusao)
{
    // The checks run in a fixed order: code, name, level, status, password, then the supervisor
    // rules. The first failing field is the one reported.
    qint64 codigo = 0;
    if (d.codigo.trimmed().isEmpty())
        throw Recusa(CampoSemValor, CampoCodigo);
    if (!codigoValido(d.codigo, &codigo))
        throw Recusa(QStringLiteral("O código do usuário deve ser um número inteiro."), CampoCodigo);
    // The name is trimmed before both checks and is stored trimmed. A non-empty text from
    // Esquema::recusaTexto is the schema's refusal.
    d.nome = d.nome.trimmed();
    if (d.nome.isEmpty())
        throw Recusa(CampoSemValor, CampoNome);
    if (const QString recusa = Esquema::recusaTexto(Usuario, CampoNome, d.nome); !recusa.isEmpty())
        throw Recusa(recusa, CampoNome);
    if (d.acesso.trimmed().isEmpty())
        throw Recusa(CampoSemValor, CampoAcesso);
    if (!niveis().contains(d.acesso))
        throw Recusa(ValorInvalido, CampoAcesso);
    // Status is normalised before checking, so " a " becomes "A" and is stored that way.
    d.status = d.status.trimmed().toUpper();
    if (d.status.isEmpty())
        throw Recusa(CampoSemValor, CampoStatus);
    if (d.status != QLatin1String("A") && d.status != QLatin1String("I"))
        throw Recusa(ValorInvalido, CampoStatus);
    // On a change an empty password keeps the stored hash, so only an inclusion requires one.
    if (inclusao && d.senha.isEmpty())
        throw Recusa(CampoSemValor, CampoSenha);
    // These rules test the parsed number, so a code typed as "00" also counts as the supervisor.
    if (codigo == 0 && d.status != QLatin1String("A"))
        throw Recusa(QStringLiteral("Usuário \"Supervisor\" não pode ser desativado!"), CampoStatus);
    if (codigo == 0 && d.acesso != Supervisao)
        throw Recusa(QStringLiteral("Usuário \"Supervisor\" deve ter o acesso \"Supervisão\"!"), CampoAcesso);

    // The hash is made before any write, so a hashing failure refuses without touching the row.
    QString hash;
    if (!d.senha.isEmpty()) {
        hash = Senha::cifrar(d.senha);
        if (hash.isEmpty())
            throw Recusa(NaoCifrou, CampoSenha);
    }
    const QVariant nome = ajustar(Usuario, "NO_USUARIO", d.nome);
    if (inclusao) {
        banco.executar(
            QStringLiteral("insert into Usuario (CO_USUARIO, NO_USUARIO, SENHA, CHAVE, ACESSO, STATUS, "
                           "CONEXAO) values (?, ?, ?, ?, ?, ?, ?)"),
            {codigo, nome, hash, QString(), d.acesso, d.status, QString()});
        return;
    }
    // A change loads the row first, so an unknown code is refused. The CONEXAO value read here is
    // written back unchanged by Gravar.
    TUsuario u(banco);
    u.DefinirCodigo(QString::number(codigo));
    if (!u.Carregar())
        throw Recusa(UsuarioNaoRegistrado, CampoCodigo);
    u.DefinirNome(nome.toString());
    u.DefinirAcesso(d.acesso);
    u.DefinirStatus(d.status);
    // DefinirSenha hashes d.senha again. The earlier hash only tells whether a password was typed
    // and catches a failure before the load.
    if (!hash.isEmpty() && !u.DefinirSenha(d.senha))
        throw Recusa(NaoCifrou, CampoSenha);
    // Gravar returns 0 when the row disappeared between the load and the update.
    if (u.Gravar() != 1)
        throw Recusa(UsuarioNaoRegistrado, CampoCodigo);
}

// The stored user `codigo`, as the register would give it for a change.
DadosUsuario lerUsuario(Banco &banco, const QString &codigo)
{
    // The returned senha is empty, so passing the result to AlterarUsuario keeps the stored hash
    // unless the caller sets a new one.
    TUsuario u(banco);
    u.DefinirCodigo(codigo);
    // codigoValido also rejects negative codes, which Carregar alone would look up.
    if (!codigoValido(codigo, nullptr) || !u.Carregar())
        throw Recusa(UsuarioNaoRegistrado, CampoCodigo);
    return {u.Codigo(), u.Nome(), u.Acesso(), u.Status(), QString()};
}

} // namespace

void IncluirUsuario(Banco &banco, DadosUsuario dados)
{
    // dados is taken by value and moved in, because gravarUsuario trims and normalises its own
    // copy.
    gravarUsuario(banco, std::move(dados), true);
}

void AlterarUsuario(Banco &banco, DadosUsuario dados)
{
    gravarUsuario(banco, std::move(dados), false);
}

void AlterarSenha(Banco &banco, const QString &codigo, const QString &senha)
{
    // An empty password is refused before any transaction is opened.
    if (senha.isEmpty())
        throw Recusa(QStringLiteral("Forneça a senha!"), CampoSenha);
    // The status is read in the transaction that writes: a user disabled
    // meanwhile by another station keeps the old password.
    banco.transacao([&] {
        DadosUsuario d = lerUsuario(banco, codigo);
        if (d.status != QLatin1String("A"))
            throw Recusa(UsuarioInativo, CampoStatus);
        // Going through AlterarUsuario reapplies every field check to the stored values. A stored
        // level outside niveis(), for instance, refuses the password change.
        d.senha = senha;
        AlterarUsuario(banco, d);
    });
}

void DesativarUsuario(Banco &banco, const QString &codigo)
{
    banco.transacao([&] {
        DadosUsuario d = lerUsuario(banco, codigo);
        // For code 0 gravarUsuario refuses status "I", so the supervisor cannot be disabled here.
        d.status = QStringLiteral("I");
        AlterarUsuario(banco, d);
    });
}

void ExcluirUsuario(Banco &banco, const QString &codigo)
{
    qint64 c = 0;
    if (!codigoValido(codigo, &c))
        throw Recusa(UsuarioNaoRegistrado, CampoCodigo);
    // The supervisor is refused before any SQL runs.
    if (c == 0)
        throw Recusa(SupervisorNaoExcluido, CampoCodigo);
    banco.transacao([&] {
        // Roles are deleted first, in the same transaction. If the user delete affects no row, the
        // Recusa is thrown from inside the lambda.
        banco.executar(QStringLiteral("delete from Grupo where CO_USUARIO = ?"), {c});
        if (banco.executar(QStringLiteral("delete from Usuario where CO_USUARIO = ?"), {c})
                .numRowsAffected() <= 0)
            throw Recusa(UsuarioNaoRegistrado, CampoCodigo);
    });
}

QList<LinhaUsuario> ListarUsuarios(Banco &banco)
{
    QList<LinhaUsuario> r;
    // SENHA and CHAVE are left out. Columns are read by position, so the select order must follow
    // LinhaUsuario's fields.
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
    // With no Logon table the result is empty instead of a database error.
    if (!banco.existeTabela(QStringLiteral("Logon")))
        return r;
    QSqlQuery q = banco.executar(QStringLiteral(
        "select COMPUTER_NAME, USER_NAME, CONNECTION, NO_USUARIO from Logon order by COMPUTER_NAME"));
    while (q.next())
        r.append(
            {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return r;
}

bool ProjetoRegistrado(Banco &banco, const QString &aplicativo, const QString &projeto)
{
    // The codes are compared as given, without trimming. IncluirGrupo passes them already trimmed.
    return banco.existeLinha(
        QStringLiteral("select CO_PROJETO from Projeto where CO_APLICATIVO = ? and CO_PROJETO = ?"),
        {aplicativo, projeto});
}

QString NomeDoUsuario(Banco &banco, const QString &codigo)
{
    qint64 c = 0;
    // A code that fails codigoValido gives an empty name without a query.
    if (!codigoValido(codigo, &c))
        return {};
    return banco.valor(QStringLiteral("select NO_USUARIO from Usuario where CO_USUARIO = ?"), {c}).toString();
}

namespace
{

// The role's three codes, checked: the user's code as a number.
struct ChaveGrupo {
    // Trimmed application and project codes, and the user code parsed by codigoValido.
    QString aplicativo, projeto;
    qint64 usuario = 0;
};

ChaveGrupo chaveGrupo(const DadosGrupo &d)
{
    // The user code is tested for emptiness before validity, so a blank code and a bad one get
    // different messages.
    ChaveGrupo k{d.aplicativo.trimmed(), d.projeto.trimmed()};
    if (k.aplicativo.isEmpty())
        throw Recusa(CampoSemValor, QStringLiteral("CO_APLICATIVO"));
    if (k.projeto.isEmpty())
        throw Recusa(CampoSemValor, QStringLiteral("CO_PROJETO"));
    if (d.usuario.trimmed().isEmpty())
        throw Recusa(CampoSemValor, CampoCodigo);
    if (!codigoValido(d.usuario, &k.usuario))
        throw Recusa(QStringLiteral("Usuário não registrado"), CampoCodigo);
    return k;
}

QVariant papelValido(const QString &papel)
{
    // The empty test trims but the membership test does not, so " Análise " is refused as invalid
    // rather than as empty.
    if (papel.trimmed().isEmpty())
        throw Recusa(CampoSemValor, QStringLiteral("PAPEL"));
    if (!papeis().contains(papel))
        throw Recusa(ValorInvalido, QStringLiteral("PAPEL"));
    return ajustar(QStringLiteral("Grupo"), "PAPEL", papel);
}

} // namespace

void IncluirGrupo(Banco &banco, const DadosGrupo &dados)
{
    // The checks run in this order: the three codes, the role, the project's row, the user's row,
    // then the insert.
    const ChaveGrupo k = chaveGrupo(dados);
    const QVariant papel = papelValido(dados.papel);
    if (!ProjetoRegistrado(banco, k.aplicativo, k.projeto))
        throw Recusa(QStringLiteral("Projeto não registrado"), QStringLiteral("CO_PROJETO"));
    if (!banco.existeLinha(QStringLiteral("select CO_USUARIO from Usuario where CO_USUARIO = ?"),
                           {k.usuario}))
        throw Recusa(QStringLiteral("Usuário não registrado"), CampoCodigo);
    banco.executar(QStringLiteral("insert into Grupo (CO_APLICATIVO, CO_PROJETO, CO_USUARIO, PAPEL) "
                                  "values (?, ?, ?, ?)"),
                   {k.aplicativo, k.projeto, k.usuario, papel});
}

void AlterarGrupo(Banco &banco, const DadosGrupo &dados)
{
    const ChaveGrupo k = chaveGrupo(dados);
    const QVariant papel = papelValido(dados.papel);
    // Only PAPEL changes. Zero rows affected means no Grupo row has the three codes, and that
    // refusal names no field.
    const int linhas = banco
                           .executar(QStringLiteral("update Grupo set PAPEL = ? where CO_APLICATIVO = ? and "
                                                    "CO_PROJETO = ? and CO_USUARIO = ?"),
                                     {papel, k.aplicativo, k.projeto, k.usuario})
                           .numRowsAffected();
    if (linhas <= 0)
        throw Recusa(QStringLiteral("Papel não registrado para o usuário neste projeto."));
}

void ExcluirGrupo(Banco &banco, const DadosGrupo &dados)
{
    const ChaveGrupo k = chaveGrupo(dados);
    // The role is not checked, and a delete that matches no row is not refused, unlike
    // AlterarGrupo.
    banco.executar(
        QStringLiteral("delete from Grupo where CO_APLICATIVO = ? and CO_PROJETO = ? and CO_USUARIO = ?"),
        {k.aplicativo, k.projeto, k.usuario});
}

bool PodeTrocarSenha(const Identificacao &id)
{
    // Status is compared exactly with "A", without trimming or changing case.
    return id.conferido && id.status == QLatin1String("A");
}

Identificacao ConferirAcesso(Banco &banco, const QString &codigo, const QString &senha)
{
    // Made before the lookup, whatever the code: the first attempt of a
    // known code costs what the first attempt of an unknown one costs.
    const QString &ficticio = hashFicticio();
    // r stays default-built, with conferido false and empty strings, on every failure path.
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
    // The status is copied without being judged. PodeTrocarSenha and MotivoEncerramento judge it
    // later.
    r.status = u.Status();
    return r;
}

void MarcarConexao(Banco &banco, const QString &codigo, bool conectado)
{
    // No Carregar is needed, because GravarConexao writes only CONEXAO by code and leaves the
    // other columns as stored. A non-numeric code writes nothing.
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
    // Contexto is filled before RegistrarEstacao, so the station is recorded with this user.
    MarcarConexao(dm.banco(), id.codigo, true);
    dm.RegistrarEstacao();
}

QString MotivoEncerramento(const QString &estado, const QString &nome, const QString &situacao)
{
    // The tests run in order. For example, estado "Acesso cancelado" with an empty nome gives
    // "Acesso não autorizado!", while "Sair" wins whatever the user.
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
