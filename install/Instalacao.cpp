/*
 * Finishes an installation by writing the product's settings file and the database engine's
 * machine-wide registry values. InitIdentity and ValidIdentity supply the identity, and
 * AllowInstallation reads the engine values that ConfigurarBDE later offers to keep.
 * FinishDeployment reads the stored identity and writes "<root><product>.ini". It then keeps or
 * rewrites the engine settings when the root has an engine folder. Every registry access opens its
 * own RegistroInstalacao on the local-machine root and forwards that object's warnings through
 * m_interacao. Failures become messages and false results rather than stopping the sequence.
 */
#include "install/Instalacao.h"

#include "install/IniInstalacao.h"

#include "platform/RegistroFormato.h"

#include <sys/stat.h>

namespace
{

// Key paths are written with backslashes, and sub-keys are formed by appending "\\" and a name.
const char *const ChaveBLW32 = "\\Software\\Borland\\BLW32";
const char *const ChaveEngine = "\\Software\\Borland\\Database Engine";
const char *const ChaveParadox = "\\Software\\Borland\\Database Engine\\Settings\\DRIVERS\\PARADOX";
const char *const ChaveInterbase = "\\Software\\Borland\\Database Engine\\Settings\\DRIVERS\\INTRBASE";
const char *const ChaveSistema = "\\Software\\Borland\\Database Engine\\Settings\\SYSTEM";
const char *const ChaveFabricante = "\\Software\\Tarvex";

// The trimmed path with "/" appended when it is not empty and ends in neither
// "/" nor "\" (a name written on Windows is left as it is).
std::string IncluirBarra(const std::string &caminho)
{
    // Characters at or below space are trimmed from both ends. " /opt/app " gives "/opt/app/",
    // "C:\App\" is left as it is, and an all-blank path gives "".
    size_t a = 0;
    size_t b = caminho.size();
    while (a < b && static_cast<unsigned char>(caminho[a]) <= ' ')
        ++a;
    while (b > a && static_cast<unsigned char>(caminho[b - 1]) <= ' ')
        --b;
    std::string r = caminho.substr(a, b - a);
    if (!r.empty() && r.back() != '/' && r.back() != '\\')
        r += '/';
    return r;
}

// The installation folder as a usable path: an absolute one, never a path
// that would be taken relative to the installation program's current folder.
std::string pastaInstalacao(const TRegInfoTarvex &r)
{
    // A relative or blank RootDirectory gives "", which callers treat as having no installation
    // folder. "opt/app" gives "", while "/opt/app" gives "/opt/app/".
    const std::string raiz = IncluirBarra(r.RootDirectory);
    return !raiz.empty() && raiz.front() == '/' ? raiz : std::string();
}

bool pastaExiste(const std::string &caminho)
{
    struct stat st;
    return stat(caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file name part of a path written on this system or on Windows.
std::string nomeArquivo(const std::string &caminho)
{
    // A colon counts as a separator too, so "C:IDAPI.CFG" gives "IDAPI.CFG".
    const size_t p = caminho.find_last_of("/\\:");
    return p == std::string::npos ? caminho : caminho.substr(p + 1);
}

// The product name becomes the base name of the settings file, so it must be one path component.
// Empty, ".", ".." and any name containing a separator or control character are refused.
bool nomeArquivoValido(const std::string &nome)
{
    if (nome.empty() || nome == "." || nome == "..")
        return false;
    for (unsigned char c : nome)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
    return true;
}

// A settings file value on one line: control characters (line breaks
// above all, which would start a new key) become spaces.
std::string umaLinha(const std::string &valor, bool &mudou)
{
    std::string r = valor;
    // mudou is only set and never cleared, so one flag shared by every call tells whether any
    // value changed.
    for (char &c : r) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
            mudou = true;
        }
    }
    return r;
}

} // namespace

RegistroInstalacao Instalacao::registro() const
{
    return RegistroInstalacao(RegistroFormato::arquivoDaRaiz(RegistroFormato::Raiz::MaquinaLocal));
}

void Instalacao::repassarAvisos(RegistroInstalacao &registro)
{
    for (const auto &aviso : registro.tomarAvisos())
        m_interacao.aviso(aviso);
}

void Instalacao::AllowInstallation()
{
    // Only reads the engine's present values into m_regInfoBDE. ConfigurarBDE later keeps them or
    // replaces them.
    m_regInfoBDE = LerRegistroBDE();
}

bool Instalacao::InitIdentity(std::string primeiro, std::string produto, std::string terceiro)
{
    m_primeiro = std::move(primeiro);
    m_produto = std::move(produto);
    m_terceiro = std::move(terceiro);
    // Setting the identity also deletes the stored identity key, and the result returned is that
    // of the deletion.
    return ApagarIdentidade();
}

void Instalacao::ValidIdentity(std::string nome, std::string empresa)
{
    m_nomeUsuario = std::move(nome);
    m_empresaUsuario = std::move(empresa);
}

TRegInfoBDE Instalacao::LerRegistroBDE()
{
    TRegInfoBDE r;
    RegistroInstalacao reg = registro();
    std::vector<std::string> v;
    if (!reg.lerTextos(ChaveBLW32, {"BLAPIPATH"}, v))
        m_interacao.aviso(reg.erro());
    r.BLAPIPATH = v[0];
    // The five engine values are taken only when the whole read succeeds. Otherwise they stay
    // empty, and ConfigurarBDE then skips its question.
    if (reg.lerTextos(ChaveEngine, {"CONFIGFILE01", "DLLPATH", "RESOURCE", "SaveConfig", "UseCount"}, v)) {
        r.CONFIGFILE01 = v[0];
        r.DLLPATH = v[1];
        r.RESOURCE = v[2];
        r.SaveConfig = v[3];
        r.UseCount = v[4];
    }
    repassarAvisos(reg);
    return r;
}

bool Instalacao::ApagarIdentidade()
{
    // An empty product erases the whole ChaveFabricante key rather than one product's sub-key.
    const std::string chave =
        m_produto.empty() ? ChaveFabricante : std::string(ChaveFabricante) + "\\" + m_produto;
    RegistroInstalacao reg = registro();
    const bool ok = reg.apagarChave(chave);
    repassarAvisos(reg);
    if (!ok)
        m_interacao.aviso(reg.erro());
    return ok;
}

TRegInfoTarvex Instalacao::LerIdentidade(const std::string &produto)
{
    TRegInfoTarvex r;
    const std::string chave = std::string(ChaveFabricante) + "\\" + produto;
    RegistroInstalacao reg = registro();
    std::vector<std::string> v;
    // v holds the values in the order their names are asked for, so the indexes below must follow
    // this list.
    if (reg.lerTextos(chave + "\\CurrentVersion",
                      {"Company", "Name", "RootDirectory", "AliasType", "AliasName", "IPServer", "ServerName",
                       "NetFileDir", "PrivateDir", "MappedLetter"},
                      v)) {
        r.Company = v[0];
        r.Name = v[1];
        r.RootDirectory = v[2];
        r.AliasType = v[3];
        r.AliasName = v[4];
        r.IPServer = v[5];
        r.ServerName = v[6];
        r.NetFileDir = v[7];
        r.PrivateDir = v[8];
        r.MappedLetter = v[9];
    } else {
        m_interacao.aviso(reg.erro());
    }
    // A failed HomePages read is not warned about; those four fields simply stay empty.
    if (reg.lerTextos(chave + "\\HomePages", {"Registro", "Suporte", "Update", "Vendor"}, v)) {
        r.Registro = v[0];
        r.Suporte = v[1];
        r.Update = v[2];
        r.Vendor = v[3];
    }
    repassarAvisos(reg);
    return r;
}

bool Instalacao::GerarIni()
{
    // The name and company entered during installation replace the stored ones, and every other
    // field comes from the registry.
    m_regInfoTarvex = LerIdentidade(m_produto);
    m_regInfoTarvex.Name = m_nomeUsuario;
    m_regInfoTarvex.Company = m_empresaUsuario;
    // An empty root fails here without a warning; FinishDeployment reports it.
    if (m_regInfoTarvex.RootDirectory.empty())
        return false;
    const std::string raiz = pastaInstalacao(m_regInfoTarvex);
    if (raiz.empty()) {
        m_interacao.aviso("A pasta de instalação \"" + m_regInfoTarvex.RootDirectory +
                          "\" não é um caminho absoluto.");
        return false;
    }
    if (!nomeArquivoValido(m_produto)) {
        m_interacao.aviso("O nome do produto \"" + m_produto + "\" não serve como nome de arquivo.");
        return false;
    }
    // A root of "/opt/app" and a product of "Prod" give "/opt/app/Prod.ini".
    return GravarIni(raiz + m_produto + ".ini", m_regInfoTarvex);
}

bool Instalacao::GravarIni(const std::string &arquivo, const TRegInfoTarvex &r)
{
    IniInstalacao ini(arquivo);
    // The existing file is loaded first so that its other sections and keys survive. SetValue then
    // replaces or adds only the fourteen values below.
    if (!ini.carregar()) {
        m_interacao.aviso(ini.erro());
        return false;
    }
    // Damage found while loading is reported before anything is written.
    if (!ini.aviso().empty())
        m_interacao.aviso(ini.aviso());
    bool mudou = false;
    auto escrever = [&](const char *secao, const char *chave, const std::string &valor) {
        ini.ini().SetValue(secao, chave, umaLinha(valor, mudou).c_str());
    };
    escrever("CurrentVersion", "Company", r.Company);
    escrever("CurrentVersion", "Name", r.Name);
    escrever("CurrentVersion", "RootDirectory", r.RootDirectory);
    escrever("CurrentVersion", "AliasType", r.AliasType);
    escrever("CurrentVersion", "AliasName", r.AliasName);
    escrever("CurrentVersion", "IPServer", r.IPServer);
    escrever("CurrentVersion", "ServerName", r.ServerName);
    escrever("CurrentVersion", "NetFileDir", r.NetFileDir);
    escrever("CurrentVersion", "PrivateDir", r.PrivateDir);
    escrever("CurrentVersion", "MappedLetter", r.MappedLetter);
    escrever("HomePages", "Registro", r.Registro);
    escrever("HomePages", "Suporte", r.Suporte);
    escrever("HomePages", "Update", r.Update);
    escrever("HomePages", "Vendor", r.Vendor);
    // One warning covers all fourteen values, since mudou collects every change.
    if (mudou)
        m_interacao.aviso("Quebras de linha e outros caracteres de controle foram trocados por espaços no "
                          "arquivo " +
                          arquivo + ".");
    if (!ini.gravar()) {
        m_interacao.aviso(ini.erro());
        return false;
    }
    // After saving, aviso() names the copy kept of a damaged file, when one was made.
    if (!ini.aviso().empty())
        m_interacao.aviso(ini.aviso());
    return true;
}

bool Instalacao::ConfigurarBDE()
{
    TRegInfoBDE &bde = m_regInfoBDE;
    // The found settings are offered only when both the configuration file and the engine folder
    // are known. Declining, or lacking either value, leads to rewriting them under the
    // installation folder.
    if (!bde.CONFIGFILE01.empty() && !bde.DLLPATH.empty()) {
        const std::string pergunta =
            "O Assistente de Instalação encontrou a\r\nseguinte configuração do "
            "BDE:\r\n\r\nPasta de instalação do BDE:\r\n" +
            bde.DLLPATH + "\r\n" + "\r\n" + "Nome do arquivo de configuração:" + "\r\n" +
            nomeArquivo(bde.CONFIGFILE01) + "\r\n" + "\r\n" + "Deseja manter a configuração encontrada?" +
            "\r\n" + "\r\n" + "(Em caso de dúvida, escolha \"Não\")";
        // Keeping the found settings returns at once, and no engine key is written.
        if (m_interacao.confirmar(pergunta))
            return true;
    }
    const std::string raiz = pastaInstalacao(m_regInfoTarvex);
    if (raiz.empty())
        return false;
    // A root of "/opt/app/" gives "/opt/app/IDAPI.CFG" and "/opt/app/BDE".
    bde.CONFIGFILE01 = raiz + "IDAPI.CFG";
    bde.DLLPATH = raiz + "BDE";
    // The && chain stops at the first group that fails, and any groups written before it stay
    // written.
    return GravarRegistroBDE() && ConfigurarDriverParadox() && ConfigurarDriverInterbase() &&
           ConfigurarSistemaBDE();
}

bool Instalacao::escrever(const std::vector<std::pair<std::string, RegistroInstalacao::Valores>> &chaves)
{
    RegistroInstalacao reg = registro();
    // Warnings are forwarded whether or not the write succeeds; the error is shown only on
    // failure.
    const bool ok = reg.escrever(chaves);
    repassarAvisos(reg);
    if (!ok)
        m_interacao.aviso(reg.erro());
    return ok;
}

bool Instalacao::GravarRegistroBDE()
{
    const TRegInfoBDE &r = m_regInfoBDE;
    // The values read by AllowInstallation are written back unchanged, except CONFIGFILE01 and
    // DLLPATH, which ConfigurarBDE has just replaced.
    return escrever({
        {ChaveBLW32, {{"BLAPIPATH", r.BLAPIPATH}}},
        {ChaveEngine,
         {{"CONFIGFILE01", r.CONFIGFILE01},
          {"DLLPATH", r.DLLPATH},
          {"RESOURCE", r.RESOURCE},
          {"SaveConfig", r.SaveConfig},
          {"UseCount", r.UseCount}}},
    });
}

bool Instalacao::ConfigurarDriverParadox()
{
    const std::string k = ChaveParadox;
    return escrever({
        {k + "\\INIT", {{"LANGDRIVER", "ANSII850"}, {"TYPE", "FILE"}, {"VERSION", "4.0"}}},
        {k + "\\TABLE CREATE",
         {{"BLOCK SIZE", "2048"}, {"FILL FACTOR", "95"}, {"LEVEL", "7"}, {"STRICTINTEGRTY", "TRUE"}}},
    });
}

bool Instalacao::ConfigurarDriverInterbase()
{
    const std::string k = ChaveInterbase;
    return escrever({
        {k + "\\DB OPEN",
         {{"BATCH COUNT", "200"},
          {"BLOB SIZE", "32"},
          {"BLOBS TO CACHE", "64"},
          {"ENABLE BCD", "FALSE"},
          {"ENABLE SCHEMA CACHE", "FALSE"},
          {"HOST NAME", ""},
          {"LANGDRIVER", ""},
          {"MAX ROWS", "-1"},
          {"OPEN MODE", "READ/WRITE"},
          {"SCHEMA CACHE DIR", ""},
          {"SCHEMA CACHE SIZE", "8"},
          {"SCHEMA CACHE TIME", "-1"},
          {"SERVER NAME", ""},
          {"SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"},
          {"SQLQRYMODE", "SERVER"},
          {"USER NAME", "ZODGNI"}}},
        {k + "\\INIT",
         {{"DLL32", "SQLINT32.DLL"},
          {"DRIVER FLAGS", ""},
          {"TRACE MODE", "0"},
          {"TYPE", "SERVER"},
          {"VERSION", "4.0"}}},
    });
}

bool Instalacao::ConfigurarSistemaBDE()
{
    const std::string k = ChaveSistema;
    return escrever({
        {k + "\\FORMATS\\DATE",
         {{"FOURDIGITYEAR", "TRUE"},
          {"LEADINGZEROD", "FALSE"},
          {"LEADINGZEROM", "TRUE"},
          {"MODE", "1"},
          {"SEPARATOR", "/"},
          {"YEARBIASED", "TRUE"}}},
        {k + "\\FORMATS\\NUMBER",
         {{"DECIMALDIGITS", "2"},
          {"DECIMALSEPARATOR", ","},
          {"LEADINGZERON", "TRUE"},
          {"THOUSANDSEPARATOR", "."}}},
        {k + "\\FORMATS\\TIME",
         {{"AMSTRING", "AM"},
          {"MILSECONDS", "FALSE"},
          {"PMSTRING", "PM"},
          {"SECONDS", "TRUE"},
          {"TWELVEHOUR", "FALSE"}}},
        {k + "\\INIT",
         {{"AUTO ODBC", "FALSE"},
          {"DATA REPOSITORY", "Sample Data Dictionary"},
          {"DEFAULT DRIVER", "PARADOX"},
          {"LANGDRIVER", "ANSII850"},
          {"LOCAL SHARE", "TRUE"},
          {"LOW MEMORY USAGE LIMIT", "32"},
          {"MAXBUFSIZE", "2048"},
          {"MAXFILEHANDLES", "48"},
          {"MEMSIZE", "16"},
          {"MINBUFSIZE", "128"},
          {"MTS POOLING", "FALSE"},
          {"SHAREDMEMLOCATION", ""},
          {"SHAREDMEMSIZE", "2048"},
          {"SQLQRYMODE", ""},
          {"SYSFLAGS", "0"},
          {"VERSION", "4.0"}}},
    });
}

bool Instalacao::FinishDeployment()
{
    bool ok = true;
    // A failure here does not skip the engine step: both steps are attempted, and ok records any
    // failure.
    if (!GerarIni()) {
        m_interacao.mensagem("Não foi possível o arquivo " + m_produto + ".ini" + "\r\n" +
                             "O aplicativo poderá não funcionar corretamente!");
        ok = false;
    }
    // Without a usable installation folder there is no engine folder to test
    // (the current folder is not looked at); ConfigurarBDE then fails and says so.
    const std::string raiz = pastaInstalacao(m_regInfoTarvex);
    // With a usable root, the engine is configured only when a "BDE" folder already exists there.
    // Otherwise the step is skipped, and ok is left unchanged.
    if (raiz.empty() || pastaExiste(raiz + "BDE")) {
        if (!ConfigurarBDE()) {
            m_interacao.mensagem("Não foi possível configurar o BDE\r\nO aplicativo poderá não funcionar "
                                 "corretamente!");
            ok = false;
        }
    }
    return ok;
}
