/*
 * Loads and saves an INI-layout file with plain POSIX calls and SimpleIni. carregar reads the
 * whole file and asks RegistroFormato whether it is damaged, then parses what is readable. gravar
 * serializes the parsed data to a temporary file in the same folder, sets aside a damaged original
 * and renames the temporary over the file. The damage flag set by carregar is what makes gravar
 * keep that copy, so both calls must be made on the same object, in that order. Errors and
 * warnings are left as text for the caller.
 */
#include "install/IniInstalacao.h"

#include "platform/RegistroFormato.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace F = RegistroFormato;

namespace
{

// "a/b" gives "a", "/a" gives "/" and a bare name gives ".", so the recursion in criarPastas ends
// at "/" or ".".
std::string pastaDe(const std::string &caminho)
{
    const size_t p = caminho.rfind('/');
    if (p == std::string::npos)
        return ".";
    return p == 0 ? "/" : caminho.substr(0, p);
}

// Missing ancestors are created first, then the folder itself. An existing entry that is not a
// folder fails at any level. EEXIST is accepted because the folder may appear between stat and
// mkdir.
bool criarPastas(const std::string &pasta)
{
    struct stat st;
    if (stat(pasta.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string pai = pastaDe(pasta);
    if (pai != pasta && !criarPastas(pai))
        return false;
    return mkdir(pasta.c_str(), 0777) == 0 || errno == EEXIST;
}

// write may store fewer bytes than asked, so it is called again for the rest. EINTR is retried,
// and a zero-byte write counts as failure so the loop cannot spin.
bool escreverTudo(int fd, const std::string &dados)
{
    size_t feito = 0;
    while (feito < dados.size()) {
        const ssize_t n = ::write(fd, dados.data() + feito, dados.size() - feito);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        feito += size_t(n);
    }
    return true;
}

} // namespace

bool IniInstalacao::criarPastaDe(const std::string &arquivo, std::string &erro)
{
    const std::string pasta = pastaDe(arquivo);
    if (criarPastas(pasta))
        return true;
    erro = "Não foi possível criar a pasta " + pasta + ": " + std::strerror(errno);
    return false;
}

IniInstalacao::IniInstalacao(std::string caminho) : m_caminho(std::move(caminho))
{
    m_ini.SetSpaces(false);
}

bool IniInstalacao::carregar()
{
    m_ini.Reset();
    m_danificado = false;
    m_erro.clear();
    m_aviso.clear();
    const int fd = ::open(m_caminho.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file is not an error: the INI stays empty and gravar will create the file.
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        m_erro = "Não foi possível ler o arquivo " + m_caminho + ": " + std::strerror(errno);
        return false;
    }
    std::string conteudo;
    char bloco[8192];
    ssize_t n;
    // The file is read in 8192-byte blocks until end of file, and reads interrupted by EINTR are
    // retried.
    while ((n = ::read(fd, bloco, sizeof bloco)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_erro = "Não foi possível ler o arquivo " + m_caminho + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        conteudo.append(bloco, size_t(n));
    }
    ::close(fd);

    const F::Diagnostico diagnostico = F::diagnosticar(conteudo);
    // An unreadable file is not parsed at all. It loads as empty, and the flag makes the next
    // gravar set it aside before replacing it.
    if (diagnostico == F::Diagnostico::Ilegivel) {
        m_danificado = true;
        m_aviso = "O arquivo " + m_caminho +
                  " está danificado e foi lido como vazio; uma cópia dele será guardada antes da próxima "
                  "gravação.";
        return true;
    }
    // A leading three-byte marker is removed so that it does not join the first line.
    if (conteudo.compare(0, 3, "\xEF\xBB\xBF") == 0)
        conteudo.erase(0, 3);
    // A negative result is reported as lack of memory, and the INI is reset to empty.
    if (m_ini.LoadData(conteudo) < 0) {
        m_ini.Reset();
        m_erro = "Não foi possível ler o arquivo " + m_caminho + ": memória insuficiente.";
        return false;
    }
    if (diagnostico == F::Diagnostico::LinhasInvalidas) {
        m_danificado = true;
        m_aviso = "O arquivo " + m_caminho +
                  " tem linhas ilegíveis, que foram ignoradas; uma cópia dele será guardada antes da "
                  "próxima gravação.";
    }
    return true;
}

bool IniInstalacao::gravar()
{
    m_erro.clear();
    m_aviso.clear();
    std::string dados;
    if (m_ini.Save(dados, false) < 0) {
        m_erro = "Não foi possível preparar o arquivo " + m_caminho + ".";
        return false;
    }

    mode_t modo;
    struct stat st;
    // The new file gets the old file's permission bits. For a new file the bits are 0666 minus the
    // umask, which can only be read by setting it and then restoring it.
    if (stat(m_caminho.c_str(), &st) == 0) {
        modo = st.st_mode & 07777;
    } else {
        const mode_t mascara = umask(0);
        umask(mascara);
        modo = 0666 & ~mascara;
    }

    // mkstemp replaces the six X's with a unique suffix in the same folder, so the final rename
    // stays on one file system.
    std::string temporario = m_caminho + ".XXXXXX";
    const int fd = mkstemp(temporario.data());
    if (fd < 0) {
        m_erro = "Não foi possível gravar o arquivo " + m_caminho + ": " + std::strerror(errno);
        return false;
    }
    const bool escrito = escreverTudo(fd, dados) && fchmod(fd, modo) == 0 && fsync(fd) == 0;
    // errno is saved before close can change it. The message shows the write error when writing
    // failed, and close's error otherwise.
    const int erroEscrita = errno;
    if (::close(fd) != 0 || !escrito) {
        m_erro = "Não foi possível gravar o arquivo " + m_caminho + ": " +
                 std::strerror(escrito ? errno : erroEscrita);
        ::unlink(temporario.c_str());
        return false;
    }
    // The damaged file is set aside only after the new contents are synced, and before rename
    // would overwrite it. If that fails, the temporary file is removed and the old file stays as
    // it was.
    if (m_danificado) {
        std::string copia;
        if (!F::guardarDanificado(m_caminho, copia, m_erro)) {
            ::unlink(temporario.c_str());
            return false;
        }
        if (!copia.empty())
            m_aviso = "O arquivo danificado " + m_caminho + " foi guardado como " + copia + ".";
    }
    if (::rename(temporario.c_str(), m_caminho.c_str()) != 0) {
        m_erro = "Não foi possível gravar o arquivo " + m_caminho + ": " + std::strerror(errno);
        ::unlink(temporario.c_str());
        return false;
    }
    // Clearing the flag stops later saves of the same object from setting aside another copy.
    m_danificado = false;
    return true;
}
