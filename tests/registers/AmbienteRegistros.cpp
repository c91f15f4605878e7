/*
 * Builds a throwaway installation for the register tests inside a temporary folder. preparar
 * writes a settings file that points either at a Firebird database created for the run or, for any
 * other motor, at an emptied data folder, then builds the settings object and the data module on
 * it and connects. limpar and every row helper go through banco(), so they need a successful
 * preparar first. The helpers insert rows with fixed dates, count rows and reread the settings
 * file from disk, and zelmoraCli runs the command-line program as a second process over a copy of
 * the same settings.
 */
#include "AmbienteRegistros.h"

#include "BancoFirebirdTeste.h"
#include "OutraEstacao.h"
#include "data/Esquema.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

AmbienteRegistros::AmbienteRegistros() = default;

// Constructor and destructor are defined in this file, where Configuracao and TfDMZor are complete
// types, as the std::unique_ptr deleters need; the data module is released before the settings and
// context it was built on.
AmbienteRegistros::~AmbienteRegistros()
{
    m_dm.reset();
}

bool AmbienteRegistros::firebirdDisponivel()
{
    return BancoFirebirdTeste::disponivel();
}

QString AmbienteRegistros::motivoSemFirebird()
{
    return BancoFirebirdTeste::motivoIndisponivel();
}

Banco &AmbienteRegistros::banco()
{
    return m_dm->banco();
}

bool AmbienteRegistros::preparar(const QString &motor, const QString &nome, QString *erro)
{
    // The old data module goes before its files are replaced, so preparar can run again on the
    // same object; motor "sqlite" gives sqlite.ini in the temporary folder, removed so it is
    // written from nothing.
    m_dm.reset();
    m_ini = QDir(m_pasta.path()).filePath(motor + QStringLiteral(".ini"));
    QFile::remove(m_ini);
    IniArquivo arquivo(m_ini);
    if (motor == QLatin1String("firebird")) {
        // An empty path is taken as failure, with *erro as criar left it.
        const QString caminho = BancoFirebirdTeste::criar(nome, erro);
        if (caminho.isEmpty())
            return false;
        BancoFirebirdTeste::configurar(arquivo, caminho);
    } else {
        // Any motor other than "firebird" uses the folder dados-<nome>, emptied and recreated so
        // each preparar starts without data.
        const QString pasta = QDir(m_pasta.path()).filePath(QStringLiteral("dados-") + nome);
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        arquivo.escrever(QStringLiteral("CurrentVersion"), QStringLiteral("ServerName"), pasta);
    }
    arquivo.escrever(QStringLiteral("CurrentVersion"), QStringLiteral("RootDirectory"), m_pasta.path());
    if (!arquivo.gravar()) {
        *erro = QStringLiteral("não foi possível gravar %1").arg(m_ini);
        return false;
    }
    // The settings object reads the file just written; it and the reset context are members that
    // outlive the data module built on them.
    m_configuracao = std::make_unique<Configuracao>(m_ini);
    m_contexto = {};
    m_dm = std::make_unique<TfDMZor>(*m_configuracao, m_contexto);
    m_dm->definirAviso([](const QString &) {});
    // A failed connection leaves the data module's own error text in *erro.
    if (!m_dm->db_ZorBeforeConnect()) {
        *erro = m_dm->erro();
        return false;
    }
    return true;
}

void AmbienteRegistros::limpar()
{
    // Rows are deleted only from tables that exist, and CriarEstrutura runs in the same
    // transaction, so emptying and rebuilding commit together.
    banco().transacao([&] {
        for (const Esquema::Tabela &t : Esquema::tabelas())
            if (banco().existeTabela(t.nome))
                banco().executar(QStringLiteral("delete from ") + t.nome);
        m_dm->CriarEstrutura();
    });
    m_contexto.limparProjeto();
    m_dm->GravarContexto();
    QDir(pastaPerfis()).removeRecursively();
}

QString AmbienteRegistros::pastaPerfis() const
{
    return QDir(m_pasta.path()).filePath(QStringLiteral("Perfis"));
}

void AmbienteRegistros::aplicativo(const QString &codigo, const QString &nome, const QString &usuario)
{
    // With no name the row gets "Aplicativo " plus the code ("X" gives "Aplicativo X"); the date
    // is fixed so tests can compare it.
    banco().executar(
        QStringLiteral("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO, DT_REGISTRO) "
                       "values (?, ?, ?, ?)"),
        {codigo, nome.isEmpty() ? QStringLiteral("Aplicativo ") + codigo : nome, usuario,
         QDate(2024, 3, 15)});
}

void AmbienteRegistros::projeto(const QString &aplicativo, const QString &projeto, const QString &categoria,
                                const QString &situacao, const QString &titulo)
{
    // With no title the row gets "Projeto " plus the code ("M1" gives "Projeto M1"), which tests
    // read back to see that a row was left untouched; the creation date is fixed as well.
    banco().executar(
        QStringLiteral("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, DT_CRIACAO, "
                       "SITUACAO) values (?, ?, ?, ?, ?, ?)"),
        {aplicativo, projeto, titulo.isEmpty() ? QStringLiteral("Projeto ") + projeto : titulo, categoria,
         QDate(2024, 4, 1), situacao});
}

int AmbienteRegistros::contar(const QString &tabela, const QString &condicao, const QVariantList &valores)
{
    // contar("PROJETO", "CO_APLICATIVO = ?", {"SIS"}) runs select count(*) from PROJETO where
    // CO_APLICATIVO = ? with "SIS" bound; an empty condition adds no where clause.
    return banco()
        .valor(QStringLiteral("select count(*) from ") + tabela +
                   (condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao),
               valores)
        .toInt();
}

QString AmbienteRegistros::valorIni(const QString &secao, const QString &chave) const
{
    // Loaded afresh on every call, so the value is what is on disk, not what the settings object
    // holds in memory.
    IniArquivo arquivo(m_ini);
    arquivo.carregar();
    return arquivo.ler(secao, chave);
}

int AmbienteRegistros::zelmoraCli(const QStringList &argumentos, QString *saida)
{
    // The cli reads Zelmora.ini of its home: a copy of this installation's settings.
    const QString home = QDir(m_pasta.path()).filePath(QStringLiteral("cli-home"));
    QDir().mkpath(home);
    const QString ini = QDir(home).filePath(QStringLiteral("Zelmora.ini"));
    // Removed first because QFile::copy does not overwrite an existing file; the copy then carries
    // the current settings.
    QFile::remove(ini);
    QFile::copy(m_ini, ini);
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ZELMORA_HOME"), home);
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(ZELMORA_CLI), argumentos);
    // No exit within 120000 ms gives -1 without reading any output; a crash gives -1 as well.
    if (!p.waitForFinished(120000))
        return -1;
    if (saida)
        *saida = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void AmbienteRegistros::casosOutraEstacao()
{
    QTest::addColumn<QString>("estacao");
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("mensagem");
    // Four rows, two stations by two actions, named e.g. "suspenso pelo zelmora-cli"; each carries
    // the refusal text expected for its action.
    for (const char *estacao : {"conexao", "cli"}) {
        const QString nome = QLatin1String(estacao) == QLatin1String("cli") ? QStringLiteral("pelo zelmora-cli")
                                                                             : QStringLiteral("por outra conexao");
        QTest::newRow(qPrintable(QStringLiteral("finalizado ") + nome))
            << estacao << "finalize" << QStringLiteral("O projeto já foi finalizado!");
        QTest::newRow(qPrintable(QStringLiteral("suspenso ") + nome))
            << estacao << "suspend" << QStringLiteral("O projeto está suspenso!");
    }
}

void AmbienteRegistros::mudarSituacaoEmOutraEstacao(const QString &estacao, const QString &acao,
                                                    const QString &aplicativo, const QString &projeto)
{
    if (estacao == QLatin1String("cli")) {
        QString saida;
        const int codigo = zelmoraCli({QStringLiteral("project"), acao, aplicativo, projeto}, &saida);
        // A non-zero exit code fails the test with the cli's stdout and stderr as the message.
        QVERIFY2(codigo == 0, qPrintable(saida));
    } else {
        // Any estacao other than "cli" takes this branch, with this environment's database.
        MudarProjetoEmOutraEstacao(banco(), acao, aplicativo, projeto);
    }
}
