/*
 * Runs the administrator's security, user and role commands of the command-line tool. Each command
 * takes out and checks the --password-stdin flag and validates its word count. It reads the
 * password from the first line of the input before it opens a Sessao, and only then calls the
 * Seguranca routines on the session's database. Usage problems are thrown as ComandoCli::ErroUso
 * and refusals as Recusa. executarComandoSeguranca runs the chosen command inside
 * ComandoCli::Executar, which also gets the error stream and the usage text.
 */
#include "cli/ComandosSeguranca.h"

#include "cli/ComandoCli.h"
#include "core/Recusa.h"
#include "security/Seguranca.h"

namespace
{

// Passed to ComandoCli::Executar with every command.
const char *const TextoUso =
    "Uso:\n"
    "  zelmora-cli security create [--password-stdin]\n"
    "  zelmora-cli user add CODIGO NOME Supervisão|Gerência|Técnico --password-stdin\n"
    "  zelmora-cli user passwd CODIGO --password-stdin\n"
    "  zelmora-cli user disable CODIGO\n"
    "  zelmora-cli user list\n"
    "  zelmora-cli role add APLICATIVO PROJETO USUARIO Liderança|Análise\n"
    "A senha é lida da primeira linha da entrada padrão, nunca da linha de comando.\n";

using ComandoCli::Sessao;
using Uso = ComandoCli::ErroUso;

// "--password-stdin" taken out of the words; any other way of giving a
// password is refused before anything runs.
bool tirarSenhaEntrada(QStringList &a)
{
    // Any word starting with "--pass" other than the exact flag, such as "--password=x" or
    // "--passwd", throws before the list is changed. A password typed on the command line
    // therefore never reaches a command.
    for (const QString &p : std::as_const(a))
        if (p.startsWith(QLatin1String("--pass")) && p != QLatin1String("--password-stdin"))
            throw Uso{QStringLiteral("A senha nunca vai na linha de comando: use --password-stdin.")};
    // removeAll drops every copy, so a repeated flag is accepted; the count only tells whether the
    // flag was there at all.
    return a.removeAll(QStringLiteral("--password-stdin")) > 0;
}

QString lerSenha(QTextStream &entrada)
{
    // Only the first line counts. The loop then drops any carriage return or newline still at its
    // end, so "abc\r" becomes "abc".
    QString linha = entrada.readLine();
    while (linha.endsWith(QLatin1Char('\r')) || linha.endsWith(QLatin1Char('\n')))
        linha.chop(1);
    // An empty line, or end of input, is refused rather than stored as an empty password.
    if (linha.isEmpty())
        throw Recusa(QStringLiteral("Forneça a senha!"));
    return linha;
}

// A level or role by its name or its first letter, any case.
QString escolher(const QString &texto, const QStringList &valores)
{
    // A one-letter text matches the first value whose first character equals the letter in upper
    // case. With the list {"Supervisão", "Gerência", "Técnico"}, "g" and "GERÊNCIA" both give
    // "Gerência", and when two values share an initial the earlier one wins.
    for (const QString &v : valores)
        if (texto.compare(v, Qt::CaseInsensitive) == 0 ||
            (texto.size() == 1 && texto.at(0).toUpper() == v.at(0)))
            return v;
    // When nothing matches, the Recusa carries the rejected text after Seguranca::ValorInvalido.
    throw Recusa(Seguranca::ValorInvalido + QStringLiteral(" (%1)").arg(texto));
}

// Only the single word "create" is accepted, with or without the flag. The password is read before
// the Sessao opens, so a missing one fails before the database is touched.
int security(const QStringList &argumentos, QTextStream &entrada, QTextStream &saida)
{
    QStringList a = argumentos;
    const bool comSenha = tirarSenhaEntrada(a);
    if (a != QStringList{QStringLiteral("create")})
        throw Uso{};
    const QString senha = comSenha ? lerSenha(entrada) : QString();
    Sessao s;
    Seguranca::Criar(s.dm);
    // Without the flag, user "0" keeps the password Criar gave it, as the message below tells the
    // operator.
    if (comSenha) {
        Seguranca::AlterarSenha(s.dm.banco(), QStringLiteral("0"), senha);
        saida << QStringLiteral("Criado usuário padrão: código 0, com a senha fornecida.\n");
    } else {
        saida << QStringLiteral("Criado usuário padrão: código 0, com a senha inicial da configuração "
                                "([Security] InitialPassword); ela será trocada no primeiro acesso.\n");
    }
    return 0;
}

// add and passwd need the flag and read a password. disable and list take none, so giving the flag
// with them, or with any other form, is a usage error.
int user(const QStringList &argumentos, QTextStream &entrada, QTextStream &saida)
{
    QStringList a = argumentos;
    const bool comSenha = tirarSenhaEntrada(a);
    const QString sub = a.value(0);
    if (sub == QLatin1String("add") && a.size() == 4) {
        if (!comSenha)
            throw Uso{QStringLiteral("user add precisa de --password-stdin.")};
        const QString nivel = escolher(a.at(3), Seguranca::niveis());
        const QString senha = lerSenha(entrada);
        Sessao s;
        // A database where TesteUsuarios fails is refused with a hint to run "security create"
        // first.
        if (!Seguranca::TesteUsuarios(s.dm.banco()))
            throw Recusa(QStringLiteral("O nível de segurança não existe: execute antes \"security create\"."));
        // New users are stored with status "A".
        Seguranca::IncluirUsuario(s.dm.banco(), {a.at(1), a.at(2), nivel, QStringLiteral("A"), senha});
        saida << QStringLiteral("Usuário %1 registrado.\n").arg(a.at(1).trimmed());
        return 0;
    }
    if (sub == QLatin1String("passwd") && a.size() == 2) {
        if (!comSenha)
            throw Uso{QStringLiteral("user passwd precisa de --password-stdin.")};
        const QString senha = lerSenha(entrada);
        Sessao s;
        Seguranca::AlterarSenha(s.dm.banco(), a.at(1), senha);
        saida << QStringLiteral("Senha alterada!\n");
        return 0;
    }
    if (comSenha)
        throw Uso{};
    if (sub == QLatin1String("disable") && a.size() == 2) {
        Sessao s;
        Seguranca::DesativarUsuario(s.dm.banco(), a.at(1));
        saida << QStringLiteral("Usuário %1 desativado.\n").arg(a.at(1).trimmed());
        return 0;
    }
    if (sub == QLatin1String("list") && a.size() == 1) {
        Sessao s;
        // A database without the Usuario table lists nothing and still succeeds.
        if (!s.dm.banco().existeTabela(QStringLiteral("Usuario")))
            return 0;
        // One tab-separated line per user: code, name, access, status, connection.
        for (const Seguranca::LinhaUsuario &u : Seguranca::ListarUsuarios(s.dm.banco()))
            saida << u.codigo << '\t' << u.nome << '\t' << u.acesso << '\t' << u.status << '\t' << u.conexao
                  << '\n';
        return 0;
    }
    throw Uso{};
}

// Takes exactly "add" plus four words. Application and project are trimmed and upper-cased before
// they are stored, the user code goes as typed, and nothing is printed on success.
int role(const QStringList &a)
{
    if (a.size() != 5 || a.at(0) != QLatin1String("add"))
        throw Uso{};
    const QString papel = escolher(a.at(4), Seguranca::papeis());
    Sessao s;
    Seguranca::IncluirGrupo(s.dm.banco(),
                            {a.at(1).trimmed().toUpper(), a.at(2).trimmed().toUpper(), a.at(3), papel});
    return 0;
}

} // namespace

// Dispatches on the command name; an unknown name is a usage error. All three commands run inside
// ComandoCli::Executar.
int executarComandoSeguranca(const QString &comando, const QStringList &argumentos, QTextStream &entrada,
                             QTextStream &saida, QTextStream &erros)
{
    return ComandoCli::Executar(erros, TextoUso, [&] {
        if (comando == QLatin1String("security"))
            return security(argumentos, entrada, saida);
        if (comando == QLatin1String("user"))
            return user(argumentos, entrada, saida);
        if (comando == QLatin1String("role"))
            return role(argumentos);
        throw Uso{};
    });
}
