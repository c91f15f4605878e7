#pragma once

#include "security/TUsuario.h"

#include <QList>
#include <QString>
#include <QStringList>

class Banco;
class TfDMZor;
struct Contexto;

// The users and access control operations: the security tests, the
// creation of security with the supervisor, the user and role operations,
// the role lookup and the login check. Windows and zelmora-cli call these
// and show their messages; none holds a copy of a rule.
//
// A refused operation throws Recusa (core/Recusa.h) with the message for the
// user and, when it is about one, the column of the field ("CO_USUARIO",
// "NO_USUARIO", "ACESSO", "SENHA", "STATUS"; "CO_APLICATIVO", "CO_PROJETO",
// "PAPEL"); database errors are thrown as ErroBanco.
namespace Seguranca
{

// Access levels and roles; only the first letter is ever tested.
extern const QString Supervisao; // "Supervisão"
extern const QString Gerencia;   // "Gerência"
extern const QString Tecnico;    // "Técnico"
extern const QString Lideranca;  // "Liderança"
extern const QString Analise;    // "Análise"
QStringList niveis();
QStringList papeis();

// Messages.
extern const QString UsuarioNaoRegistrado;  // "Usuário não registrado!"
extern const QString UsuarioInativo;        // "Usuário não está ativo!"
extern const QString ValorInvalido;         // "Valor inválido para o campo!"
extern const QString CampoSemValor;         // "O campo deve conter valor"
extern const QString SupervisorNaoExcluido; // "Usuário \"Supervisor\" não pode ser excluído!"

// The users test: true when the Usuario table exists and holds a user.
bool TesteUsuarios(Banco &banco);
// The group test: true when the Grupo table exists and security exists
// (a new database has every table of the schema from the start).
bool TesteGrupo(Banco &banco);

// The role of a user in a project ("Liderança", "Análise"); empty when none.
QString PapelDoUsuario(Banco &banco, const QString &aplicativo, const QString &projeto,
                       const QString &usuario);

// Creates security ("Cria"): the user and group tables when missing and the
// supervisor (code 0, "Supervisor", "Supervisão", status "A") with the
// password `senhaInicial`, checked again inside its own transaction:
// refused when users exist, never replacing existing tables or users. On
// success the current project is cleared and the supervisor becomes the
// session's user (after the commit); he is not marked connected here (the
// command line creates security without anyone logging in).
void Criar(TfDMZor &dm);
// The confirmation text shown after the creation.
QString textoCriado(const QString &senhaInicial);

// One user as the register and zelmora-cli give it. `senha` is the plain
// password typed; empty keeps the current one (required for a new user).
struct DadosUsuario {
    QString codigo;
    QString nome;
    QString acesso;
    QString status;
    QString senha;
};

// The user operations. The status is taken in upper case; the supervisor
// "0" stays active with "Supervisão" and is never deleted.
void IncluirUsuario(Banco &banco, DadosUsuario dados);
// Writes the name, level, status and, when typed, the password.
void AlterarUsuario(Banco &banco, DadosUsuario dados);
// Deletes a user and the user's roles in one transaction.
void ExcluirUsuario(Banco &banco, const QString &codigo);
// Changes of one thing, made by AlterarUsuario. A new password is for an
// active user only (checked in the transaction that writes) and not empty.
void AlterarSenha(Banco &banco, const QString &codigo, const QString &senha);
void DesativarUsuario(Banco &banco, const QString &codigo);

struct LinhaUsuario {
    QString codigo, nome, acesso, status, conexao;
};
// Every user in code order, without passwords.
QList<LinhaUsuario> ListarUsuarios(Banco &banco);

// A user's role in a project, as the role register and zelmora-cli give it.
struct DadosGrupo {
    QString aplicativo;
    QString projeto;
    QString usuario;
    QString papel;
};
// The role operations. Every one needs the three codes; an inclusion and a
// change check the role, an inclusion the project and the user too.
void IncluirGrupo(Banco &banco, const DadosGrupo &dados);
void AlterarGrupo(Banco &banco, const DadosGrupo &dados);
void ExcluirGrupo(Banco &banco, const DadosGrupo &dados);
bool ProjetoRegistrado(Banco &banco, const QString &aplicativo, const QString &projeto);
// The user's name; empty when the code is not registered.
QString NomeDoUsuario(Banco &banco, const QString &codigo);

// One station connected to the database, as the Logon table keeps it: the
// computer, the system's user on it, when it connected and the program's
// user.
struct Estacao {
    QString computador, usuarioSistema, conexao, usuario;
};
// The stations connected, in the computer name's order; none when the
// Logon table does not exist.
QList<Estacao> EstacoesConectadas(Banco &banco);

// The login check of a typed code and password. An unknown or non-numeric
// code costs the same time as a wrong password (a dummy hash is checked),
// and both answer "Usuário não registrado!". The user's status is not
// judged here.
struct Identificacao {
    bool conferido = false;
    QString codigo, nome, acesso, status;
};
Identificacao ConferirAcesso(Banco &banco, const QString &codigo, const QString &senha);
// True when the identified user may replace the password at the login: an
// active user only.
bool PodeTrocarSenha(const Identificacao &id);
// Marks the user connected (the current date and time) or not (empty):
// only the connection mark is written.
void MarcarConexao(Banco &banco, const QString &codigo, bool conectado);

// Makes an identified user the session's user: code, name, level and
// status; an active user is marked connected; the station is recorded with
// the user's name. The role is not looked up here.
void Entrar(TfDMZor &dm, const Identificacao &id);

// After the login dialog: the message that ends the program ("Sair" ends
// it without one, returned as a single blank), empty when the user may go
// on. `estado` is the dialog's outcome, `nome`/`situacao` the identified
// user's (empty when nobody was identified).
QString MotivoEncerramento(const QString &estado, const QString &nome, const QString &situacao);

} // namespace Seguranca
