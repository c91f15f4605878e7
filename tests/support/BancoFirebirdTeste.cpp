/*
 * Creates, drops and opens Firebird test databases on a server described by environment variables.
 * criar and apagar work through the isql-fb tool, fed a script on standard input that carries the
 * credentials. abrir instead connects through Qt's QIBASE driver. configurar writes the same host,
 * path and credentials into a settings file. motivoIndisponivel checks, in order, the folder
 * variable, the driver, the tool and a TCP probe of port 3050, and returns the first reason found.
 */
#include "BancoFirebirdTeste.h"

#include "platform/IniArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlError>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// An unset variable and an empty one both give padrao.
QString variavel(const char *nome, const QString &padrao = {})
{
    const QString valor = qEnvironmentVariable(nome);
    return valor.isEmpty() ? padrao : valor;
}

// A text literal for Firebird SQL: single quotes doubled.
QString literal(const QString &texto)
{
    // Copied because replace changes the string in place. For example, O'Brien becomes 'O''Brien'.
    QString t = texto;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// True when a TCP connection to host:porta succeeds within two seconds.
bool portaAberta(const QString &host, int porta)
{
    // AF_UNSPEC lets both IPv4 and IPv6 results be tried, in the order getaddrinfo returns them;
    // the loop stops at the first that connects.
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo *enderecos = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(porta).constData(), &dica, &enderecos) != 0)
        return false;
    bool aberta = false;
    for (addrinfo *e = enderecos; e && !aberta; e = e->ai_next) {
        // Non-blocking, so connect returns EINPROGRESS at once and poll limits the wait to 2000 ms
        // instead of the system's connect timeout.
        const int s = socket(e->ai_family, e->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, e->ai_protocol);
        if (s < 0)
            continue;
        if (connect(s, e->ai_addr, e->ai_addrlen) == 0) {
            aberta = true;
        } else if (errno == EINPROGRESS) {
            // Being writable after poll does not mean success; SO_ERROR holds the connect result,
            // such as a refusal.
            pollfd p{s, POLLOUT, 0};
            int falha = 0;
            socklen_t tamanho = sizeof falha;
            aberta = poll(&p, 1, 2000) == 1 && getsockopt(s, SOL_SOCKET, SO_ERROR, &falha, &tamanho) == 0 &&
                     falha == 0;
        }
        // Closed whether or not it connected; the probe only needs the answer.
        close(s);
    }
    freeaddrinfo(enderecos);
    return aberta;
}

QString isql()
{
    // Empty when isql-fb is not on PATH, which every caller treats as the tool being absent.
    return QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
}

// Runs isql-fb with the script on its standard input. Returns true when isql
// ends with status 0; *saida receives what it printed.
bool executarIsql(const QString &script, QString *saida)
{
    QProcess processo;
    // Credentials come only from the script, never from inherited ISC_* variables.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("ISC_USER"));
    ambiente.remove(QStringLiteral("ISC_PASSWORD"));
    ambiente.remove(QStringLiteral("ISC_ROLE"));
    processo.setProcessEnvironment(ambiente);
    // Merged so that error text written to stderr also lands in *saida.
    processo.setProcessChannelMode(QProcess::MergedChannels);
    // -bail stops at the first failing statement, which makes a failed script end with a nonzero
    // status.
    processo.start(isql(), {QStringLiteral("-q"), QStringLiteral("-bail")});
    if (!processo.waitForStarted()) {
        *saida = QStringLiteral("isql-fb não iniciou: %1").arg(processo.errorString());
        return false;
    }
    processo.write(script.toUtf8());
    // Closing stdin marks the end of the script, so isql can finish.
    processo.closeWriteChannel();
    // A guard against a hung server, not a measurement.
    if (!processo.waitForFinished(120000)) {
        processo.kill();
        processo.waitForFinished();
        *saida = QStringLiteral("isql-fb não terminou em 120 s");
        return false;
    }
    *saida = QString::fromUtf8(processo.readAll()).trimmed();
    // A crash counts as failure even when the reported exit code is 0.
    return processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
}

} // namespace

QString BancoFirebirdTeste::pasta()
{
    return variavel("ZOR_FB_DIR");
}

QString BancoFirebirdTeste::host()
{
    return variavel("ZOR_FB_HOST", QStringLiteral("127.0.0.1"));
}

QString BancoFirebirdTeste::usuario()
{
    return variavel("ZOR_FB_USER", QStringLiteral("ZODGNI"));
}

QString BancoFirebirdTeste::senha()
{
    return variavel("ZOR_FB_PASSWORD");
}

QString BancoFirebirdTeste::motivoIndisponivel()
{
    if (pasta().isEmpty())
        return QStringLiteral("ZOR_FB_DIR não definida (scripts/start-firebird.sh prepara o servidor)");
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
        return QStringLiteral("driver QIBASE ausente (pacote libqt6sql6-ibase)");
    if (isql().isEmpty())
        return QStringLiteral("isql-fb ausente (pacote firebird3.0-utils)");
    if (!portaAberta(host(), porta))
        return QStringLiteral("servidor Firebird não responde em %1:%2").arg(host()).arg(porta);
    return {};
}

bool BancoFirebirdTeste::disponivel()
{
    return motivoIndisponivel().isEmpty();
}

QString BancoFirebirdTeste::criar(const QString &nome, QString *erro)
{
    // Lets callers pass null for erro while the code below still writes through the pointer.
    QString descarte;
    if (!erro)
        erro = &descarte;
    erro->clear();

    // Restricts names to characters that are safe both in a file name and inside the quoted SQL
    // path.
    static const QRegularExpression nomeValido(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!nomeValido.match(nome).hasMatch()) {
        *erro = QStringLiteral("nome de banco inválido: '%1'").arg(nome);
        return {};
    }
    if (pasta().isEmpty()) {
        *erro = QStringLiteral("ZOR_FB_DIR não definida");
        return {};
    }
    if (isql().isEmpty()) {
        *erro = QStringLiteral("isql-fb ausente");
        return {};
    }

    const QString caminho = QDir::cleanPath(QDir(pasta()).absoluteFilePath(nome + QStringLiteral(".fdb")));
    const QString endereco = literal(host() + QLatin1Char(':') + caminho);
    const QString credenciais =
        QStringLiteral("USER %1 PASSWORD %2").arg(literal(usuario()), literal(senha()));

    // An older database goes through the server (the folder belongs to the
    // firebird user); when the folder cannot be listed, try anyway.
    const QFileInfo infoPasta(pasta());
    // When the folder cannot be read, existence cannot be checked, so the drop is attempted
    // anyway.
    const bool talvezExista = !infoPasta.isReadable() || QFileInfo::exists(caminho);
    if (talvezExista) {
        QString saida;
        // The drop's result is ignored; whether the file is still there afterwards decides.
        executarIsql(QStringLiteral("CONNECT %1 %2;\nDROP DATABASE;\n").arg(endereco, credenciais), &saida);
        // Left by another user or damaged: remove the file when we may.
        if (QFileInfo::exists(caminho) && !QFile::remove(caminho)) {
            *erro = QStringLiteral("não foi possível apagar o banco antigo %1: %2").arg(caminho, saida);
            return {};
        }
    }

    QString saida;
    const QString script =
        QStringLiteral("CREATE DATABASE %1 %2 DEFAULT CHARACTER SET UTF8;\n").arg(endereco, credenciais);
    if (!executarIsql(script, &saida)) {
        *erro = QStringLiteral("CREATE DATABASE %1 falhou: %2").arg(caminho, saida);
        return {};
    }
    return caminho;
}

bool BancoFirebirdTeste::apagar(const QString &caminho)
{
    // Does nothing and reports failure when there is no path or no tool.
    if (caminho.isEmpty() || isql().isEmpty())
        return false;
    QString saida;
    executarIsql(QStringLiteral("CONNECT %1 USER %2 PASSWORD %3;\nDROP DATABASE;\n")
                     .arg(literal(host() + QLatin1Char(':') + caminho), literal(usuario()), literal(senha())),
                 &saida);
    // Success is judged by the path no longer existing as seen from this process, whatever isql
    // printed.
    return !QFileInfo::exists(caminho);
}

QSqlDatabase BancoFirebirdTeste::abrir(const QString &caminho, const QString &conexao, QString *erro)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), conexao);
    db.setHostName(host());
    db.setPort(porta);
    db.setDatabaseName(caminho);
    db.setUserName(usuario());
    db.setPassword(senha());
    // erro is written only when given; the returned connection may be closed.
    if (!db.open() && erro)
        *erro = db.lastError().text();
    return db;
}

void BancoFirebirdTeste::configurar(IniArquivo &ini, const QString &caminho)
{
    const QString secao = QStringLiteral("CurrentVersion");
    ini.escrever(secao, QStringLiteral("AliasType"), QStringLiteral("FIREBIRD"));
    ini.escrever(secao, QStringLiteral("IPServer"), host());
    ini.escrever(secao, QStringLiteral("ServerName"), caminho);
    ini.escrever(secao, QStringLiteral("ServerUser"), usuario());
    ini.escrever(secao, QStringLiteral("ServerPassword"), senha());
}
