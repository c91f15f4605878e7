/*
 * Runs the program's start-up in order. It shows the splash, creates an installation when the
 * settings file is missing, builds the settings and the data module, and opens the connection. It
 * then creates and shows the main window and removes the splash. A failing step goes through
 * falhar, which keeps the reason for erro(), hides the splash and shows the reason in an error
 * box. iniciar then returns false and no main window is created.
 */
#include "shell/Inicio.h"

#include "core/Utilitarios.h"
#include "data/Instalacao.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"
#include "shell/TfMain.h"
#include "shell/TfSplash.h"
#include "widgets/Dialogo.h"

#include <QApplication>
#include <QDir>
#include <QFile>

// An empty folder selects the program's own folder as the installation.
Inicio::Inicio(QString pasta) : m_pasta(pasta.isEmpty() ? PastaPrograma() : std::move(pasta)) {}

Inicio::~Inicio()
{
    // The main window goes before the data module it uses.
    m_janela.reset();
    // m_configuracao and m_contexto are declared before m_dm, so they are destroyed after it and
    // the data module never outlives them.
    m_dm.reset();
}

bool Inicio::falhar(const QString &texto)
{
    // The reason is stored before the box is shown so that erro() holds it once iniciar returns
    // false.
    m_erro = texto;
    if (m_splash)
        m_splash->hide();
    Dialogo::erro(nullptr, texto);
    return false;
}

bool Inicio::iniciar()
{
    m_splash = std::make_unique<TfSplash>();
    m_splash->exibirAbertura();
    // The application version is taken from the splash, the same source passed to the settings
    // below.
    QApplication::setApplicationName(QStringLiteral("Zelmora"));
    QApplication::setApplicationVersion(m_splash->VersaoPrograma());

    const QString arquivo = QDir(m_pasta).filePath(Configuracao::NomeArquivo);
    // A missing settings file is treated as a first start: Instalacao::garantir creates the
    // installation and reports its reason in erro on failure.
    if (!QFile::exists(arquivo)) {
        QString erro;
        if (!Instalacao::garantir(m_pasta, &erro))
            return falhar(QStringLiteral("Não foi possível criar a instalação do Zelmora em %1.\n\n%2")
                              .arg(QDir::toNativeSeparators(m_pasta), erro));
    }
    m_configuracao = std::make_unique<Configuracao>(arquivo);
    m_configuracao->definirVersaoPrograma(m_splash->VersaoPrograma());
    // The data module receives the settings and the context that Inicio owns, so both must stay
    // alive as long as m_dm.
    m_dm = std::make_unique<TfDMZor>(*m_configuracao, m_contexto);
    if (!m_dm->db_ZorBeforeConnect())
        return falhar(QStringLiteral(
                          "Não foi possível conectar ao banco de dados.\n\n%1\n\nArquivo de configuração: %2")
                          .arg(m_dm->erro(), QDir::toNativeSeparators(arquivo)));
    // A new program version checks the database structure while the main
    // window is created, and may say so in a box: the splash must not hide it.
    if (m_configuracao->VersaoGravada() != m_configuracao->versaoPrograma())
        m_splash->hide();
    m_janela = std::make_unique<TfMain>(*m_dm);
    m_janela->show();
    // Hiding the splash again covers the usual case in which the versions matched and the splash
    // stayed up while the window was created.
    m_splash->hide();
    m_splash.reset();
    return true;
}
