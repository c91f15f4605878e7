/*
 * Holds the program's settings in a hash keyed by Chave and moves them between memory and an ini
 * file. The key table gives each key's section, name and default, and its rows are indexed by the
 * key itself. The constructor fills every key with its default. CarregarConfiguracao replaces them
 * with the file's values and fills two folder keys left empty. Between a load and
 * GravarConfiguracao, callers read and change values through valor and definir. GravarConfiguracao
 * writes the keys of OrdemGravacao back in that order, storing the running version as AppVersion.
 */
#include "settings/Configuracao.h"

#include "core/Utilitarios.h"
#include "platform/IniArquivo.h"

#include <QDir>
#include <QFile>

#include <array>

// Default of every key whose table row has a null default; padrao() substitutes it.
const QString Configuracao::EnderecoPadrao = QStringLiteral("https://www.tarvex.com.br");
const QString Configuracao::NomeArquivo = QStringLiteral("Zelmora.ini");

namespace {

using C = Configuracao;

// Read order of the file; the write order is below.
const std::array<C::DefinicaoChave, C::TotalChaves> Chaves{{
    {C::Company, "CurrentVersion", "Company", "", false},
    {C::Name, "CurrentVersion", "Name", "", false},
    {C::RootDirectory, "CurrentVersion", "RootDirectory", "", false},
    {C::IPServer, "CurrentVersion", "IPServer", "", false},
    {C::ServerName, "CurrentVersion", "ServerName", "", false},
    {C::AliasName, "CurrentVersion", "AliasName", "", false},
    {C::AliasType, "CurrentVersion", "AliasType", "", false},
    {C::PrivateDir, "CurrentVersion", "PrivateDir", "", false},
    {C::NetFileDir, "CurrentVersion", "NetFileDir", "", false},
    {C::MappedLetter, "CurrentVersion", "MappedLetter", "", false},
    {C::AppVersion, "CurrentVersion", "AppVersion", "0.0.0.0", true},
    // The database server's account; kept out of the program's code.
    {C::ServerUser, "CurrentVersion", "ServerUser", "ZODGNI", false},
    {C::ServerPassword, "CurrentVersion", "ServerPassword", "quillstep", false},
    // Seconds to wait for a database another station holds.
    {C::BusyTimeout, "CurrentVersion", "BusyTimeout", "10", false},
    // Password the supervisor receives when security is created.
    {C::SenhaInicial, "Security", "InitialPassword", "Palmeirado", false},
    {C::Fornari, "HomePages", "Fornari", nullptr, true},
    {C::Update, "HomePages", "Update", nullptr, true},
    {C::MainColor, "Preferences", "MainColor", "UnDefault", true},
    {C::WindowColor, "Preferences", "WindowColor", "UnDefault", true},
    {C::WindowState, "Preferences", "WindowState", "0", true},
    {C::InfoForm, "Preferences", "InfoForm", "0", true},
    {C::ProcessingBar, "Preferences", "ProcessingBar", "1", true},
    {C::UtilsBar, "Preferences", "UtilsBar", "1", true},
    {C::RaisedBars, "Preferences", "RaisedBars", "0", true},
    {C::FlatButtons, "Preferences", "FlatButtons", "1", true},
    {C::StatusBar, "Preferences", "StatusBar", "1", true},
    {C::Aplicativo, "CurrentProject", "Aplicativo", "", true},
    {C::Projeto, "CurrentProject", "Projeto", "", true},
    {C::Categoria, "CurrentProject", "Categoria", "", true},
}};

// The order in which GravarConfiguracao writes keys into the file. A key that is not listed here,
// such as ServerUser, BusyTimeout or PrivateDir, is read but never written by this class.
constexpr std::array<C::Chave, 17> OrdemGravacao{
    C::AppVersion,  C::Fornari,       C::Update,   C::WindowState, C::WindowColor, C::MainColor,
    C::InfoForm,    C::Aplicativo,    C::Projeto,  C::Categoria,   C::ProcessingBar, C::UtilsBar,
    C::RaisedBars,  C::FlatButtons,   C::StatusBar,
};

// A null default and an empty default differ. A row with "" yields an empty string. A row with
// nullptr, as in the Fornari and Update rows, yields EnderecoPadrao.
QString padrao(const C::DefinicaoChave &d)
{
    return d.padrao ? QString::fromUtf8(d.padrao) : Configuracao::EnderecoPadrao;
}

} // namespace

// Chaves is indexed by the enum value, so row n must describe key n; the table's rows keep the
// enum's order for this reason. at() throws std::out_of_range for TotalChaves or any larger value.
const Configuracao::DefinicaoChave &Configuracao::definicao(Chave chave) { return Chaves.at(chave); }

// An empty path selects arquivoPadrao(), the settings file in the program folder.
Configuracao::Configuracao(QString arquivo) : m_arquivo(arquivo.isEmpty() ? arquivoPadrao() : std::move(arquivo))
{
    // The version comes from the ZELMORA_VERSION build macro until definirVersaoPrograma replaces
    // it.
    m_versaoPrograma = QStringLiteral(ZELMORA_VERSION);
    // Every key gets its default here, so valor() returns something meaningful even before the
    // first load.
    for (const auto &d : Chaves)
        m_valores[d.chave] = padrao(d);
}

QString Configuracao::arquivoPadrao() { return QDir(PastaPrograma()).filePath(NomeArquivo); }

bool Configuracao::existeArquivo() const { return QFile::exists(m_arquivo); }

// The file's values are read even when carregar() fails. In that case ini.ler falls back to each
// key's default, and the result reports the failure.
bool Configuracao::CarregarConfiguracao()
{
    IniArquivo ini(m_arquivo);
    const bool lido = ini.carregar();
    // A successful read clears any earlier warning; a failed one keeps the reader's error text for
    // aviso().
    m_aviso = lido ? QString() : ini.erro();
    for (const auto &d : Chaves)
        m_valores[d.chave] = ini.ler(QString::fromUtf8(d.secao), QString::fromUtf8(d.nome), padrao(d));
    // An empty network folder takes the server name. For example, NetFileDir "" with ServerName
    // "srv" becomes "srv".
    if (m_valores[NetFileDir].isEmpty())
        m_valores[NetFileDir] = m_valores[ServerName];
    // An empty private folder takes the system's temporary folder.
    if (m_valores[PrivateDir].isEmpty())
        m_valores[PrivateDir] = PastaTemporaria();
    return lido;
}

bool Configuracao::GravarConfiguracao()
{
    // The current file is loaded first, so the writes below go into its existing contents instead
    // of a new file.
    IniArquivo ini(m_arquivo);
    // The existing file is copied to "<name>.danificado" only when it exists but cannot be read.
    // The old copy is removed first because QFile::copy does not overwrite an existing target.
    if (!ini.carregar() && QFile::exists(m_arquivo)) {
        // An unreadable file is not overwritten blindly: keep a copy first.
        QFile::remove(m_arquivo + QStringLiteral(".danificado"));
        QFile::copy(m_arquivo, m_arquivo + QStringLiteral(".danificado"));
    }
    for (const Chave chave : OrdemGravacao) {
        const auto &d = definicao(chave);
        // AppVersion is written from m_versaoPrograma, not from the hash. Saving therefore records
        // the running version even when the hash still holds the version read from the file.
        const QString v = chave == AppVersion ? m_versaoPrograma : m_valores.value(chave);
        ini.escrever(QString::fromUtf8(d.secao), QString::fromUtf8(d.nome), v);
    }
    // A failed write keeps the reason for erro(); a successful one clears any earlier reason.
    if (!ini.gravar()) {
        m_erro = ini.erro();
        return false;
    }
    m_erro.clear();
    return true;
}

int Configuracao::EsperaOcupado() const
{
    bool ok = false;
    // Surrounding spaces are ignored. For example, " 15 " gives 15 seconds.
    const int segundos = valor(BusyTimeout).trimmed().toInt(&ok);
    // An unparsable value, a negative one, or one above 3600 falls back to the table's default for
    // BusyTimeout. For example, "abc", "-5" and "4000" all give the default.
    if (!ok || segundos < 0 || segundos > 3600)
        return QString::fromUtf8(definicao(BusyTimeout).padrao).toInt();
    return segundos;
}

