/*
 * Builds a throwaway installation for a test: a temporary folder, XDG_CONFIG_HOME redirected into
 * it, the settings and data files from Instalacao::garantir, and the data module on top. With
 * ZOR_TESTE_MOTOR=firebird, preparar also creates a fresh Firebird database and points the
 * settings at it. preparar must succeed before the data module or the seeding helpers are used.
 * The settings helpers read and write the installation's settings file directly. The destructor
 * closes the data module, drops the Firebird database and restores XDG_CONFIG_HOME.
 */
#include "InstalacaoTeste.h"

#include "BancoFirebirdTeste.h"

#include "core/PontosProjeto.h"
#include "data/Instalacao.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QDir>

InstalacaoTeste::InstalacaoTeste() : m_xdgAnterior(qgetenv("XDG_CONFIG_HOME"))
{
    // Keeps user settings written during the test inside the temporary folder; the old value was
    // saved first for the destructor.
    qputenv("XDG_CONFIG_HOME", QDir(m_pasta.path()).filePath(QStringLiteral("config")).toLocal8Bit());
}

InstalacaoTeste::~InstalacaoTeste()
{
    // The data module goes first so its connection no longer holds the database that is dropped
    // next.
    m_dm.reset();
    // Other connections the test opened on this installation's database are
    // closed by now; a database still in use stays and is replaced next time.
    if (!m_bancoFirebird.isEmpty())
        BancoFirebirdTeste::apagar(m_bancoFirebird);
    qputenv("XDG_CONFIG_HOME", m_xdgAnterior);
}

QString InstalacaoTeste::motor()
{
    // Any other value, including none, selects sqlite.
    return qEnvironmentVariable("ZOR_TESTE_MOTOR") == QLatin1String("firebird") ? QStringLiteral("firebird")
                                                                                 : QStringLiteral("sqlite");
}

QString InstalacaoTeste::arquivoConfiguracao() const
{
    return QDir(m_pasta.path()).filePath(Configuracao::NomeArquivo);
}

QString InstalacaoTeste::pastaPerfis() const
{
    return QDir(m_pasta.path()).filePath(QStringLiteral("Perfis"));
}

bool InstalacaoTeste::preparar()
{
    if (!m_pasta.isValid()) {
        m_erro = QStringLiteral("pasta temporária: ") + m_pasta.errorString();
        return false;
    }
    if (!Instalacao::garantir(m_pasta.path(), &m_erro))
        return false;
    if (motor() == QLatin1String("firebird")) {
        if (!BancoFirebirdTeste::disponivel()) {
            m_erro = BancoFirebirdTeste::motivoIndisponivel();
            m_motorIndisponivel = true;
            return false;
        }
        // One fresh database per installation: tests never see each other's rows.
        static int numero = 0;
        const QString nome = QStringLiteral("inst_%1_%2_%3")
                                 .arg(QCoreApplication::applicationName().remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]"))))
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(++numero);
        const QString caminho = BancoFirebirdTeste::criar(nome, &m_erro);
        if (caminho.isEmpty())
            return false;
        m_bancoFirebird = caminho;
        // Loaded before writing so the keys set by Instalacao::garantir are kept alongside the
        // Firebird ones.
        IniArquivo ini(arquivoConfiguracao());
        ini.carregar();
        BancoFirebirdTeste::configurar(ini, caminho);
        if (!ini.gravar()) {
            m_erro = QStringLiteral("não foi possível gravar %1").arg(arquivoConfiguracao());
            return false;
        }
    }
    m_configuracao = std::make_unique<Configuracao>(arquivoConfiguracao());
    m_dm = std::make_unique<TfDMZor>(*m_configuracao, m_contexto);
    // A failure here is reported with the data module's own error text.
    if (!m_dm->db_ZorBeforeConnect()) {
        m_erro = m_dm->erro();
        return false;
    }
    return true;
}

QString InstalacaoTeste::lerChave(const QString &secao, const QString &chave) const
{
    // Read fresh from disk each time, so it sees keys the window wrote.
    IniArquivo ini(arquivoConfiguracao());
    ini.carregar();
    return ini.ler(secao, chave);
}

void InstalacaoTeste::gravarChave(const QString &secao, const QString &chave, const QString &valor)
{
    IniArquivo ini(arquivoConfiguracao());
    ini.carregar();
    ini.escrever(secao, chave, valor);
    ini.gravar();
    // Reloaded so the running Configuracao sees the key just written.
    m_configuracao->CarregarConfiguracao();
}

void InstalacaoTeste::aplicativo(const QString &codigo)
{
    m_dm->banco().executar(
        QStringLiteral("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, ?, ?)"),
        {codigo, QStringLiteral("Aplicativo ") + codigo, QStringLiteral("Dono de ") + codigo});
}

void InstalacaoTeste::projeto(const QString &aplicativo, const QString &projeto, const QString &categoria,
                              const QString &situacao)
{
    m_dm->banco().executar(
        QStringLiteral("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, "
                       "DT_CRIACAO, SITUACAO) values (?, ?, ?, ?, ?, ?)"),
        {aplicativo, projeto, QStringLiteral("Projeto ") + projeto, categoria, QDate(2024, 3, 1), situacao});
    // MELHORIA projects get enhancement points rows and any other category gets development ones;
    // influence items are created for every category.
    PontosProjeto pontos = m_dm->pontos();
    if (categoria == QLatin1String("MELHORIA"))
        pontos.CriarPontosM(aplicativo, projeto, {});
    else
        pontos.CriarPontosD(aplicativo, projeto);
    pontos.CriarItensInfluencia(aplicativo, projeto);
}

void InstalacaoTeste::lembrarProjeto(const QString &aplicativo, const QString &projeto,
                                     const QString &categoria)
{
    // Each key is written and the settings reloaded separately, in this order.
    gravarChave(QStringLiteral("CurrentProject"), QStringLiteral("Aplicativo"), aplicativo);
    gravarChave(QStringLiteral("CurrentProject"), QStringLiteral("Projeto"), projeto);
    gravarChave(QStringLiteral("CurrentProject"), QStringLiteral("Categoria"), categoria);
}
