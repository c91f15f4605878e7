/*
 * Implements the store's format rules in plain C++: where each root's file lives, how key and
 * value names are normalized and compared, how text data is encoded, whether content is readable,
 * and how a file is locked or set aside when damaged. The functions keep no state. Callers pass in
 * the list of section names and get answers from it. Every name comparison goes through
 * dobrarCaixa. Key arguments to dentroDe, chaveExiste and subchaves must already be in the form
 * normalizarChave produces. travar returns a descriptor that must be handed to liberar once the
 * rewrite is done.
 */
#include "platform/RegistroFormato.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace RegistroFormato
{

namespace
{

const char Separador = '\\';

// Returns the variable only when it is an absolute path. Unset, empty or relative values give an
// empty string, so the caller uses its default.
std::string pastaAbsoluta(const char *variavel)
{
    const char *v = std::getenv(variavel);
    if (v && v[0] == '/')
        return v;
    return {};
}

// An absolute HOME wins. Otherwise the password database entry of the real user id is used, and
// "/" is the last resort, which arquivoDaRaiz then reduces to an empty prefix.
std::string pastaPessoal()
{
    if (const char *home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

bool branco(char c)
{
    return c == ' ' || c == '\t';
}
// 0x7F (DEL) counts as control. Bytes 0x80 and above do not, so UTF-8 multibyte sequences pass.
bool controle(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

bool temControle(std::string_view s)
{
    for (unsigned char c : s)
        if (controle(c))
            return true;
    return false;
}

// "]" is refused because it would end the "[...]" section header early.
bool componenteValido(std::string_view c)
{
    return !c.empty() && !branco(c.front()) && !branco(c.back()) && !temControle(c) &&
           c.find(']') == std::string_view::npos;
}

// Only the bytes of s are lowered, so prefixo must already be lowercase: "HEX(2):" matches "hex(".
bool comecaCom(std::string_view s, std::string_view prefixo)
{
    if (s.size() < prefixo.size())
        return false;
    for (size_t i = 0; i < prefixo.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefixo[i])
            return false;
    }
    return true;
}

int valorHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool existe(const std::string &caminho)
{
    struct stat st;
    return lstat(caminho.c_str(), &st) == 0;
}

} // namespace

std::string arquivoDaRaiz(Raiz raiz)
{
    std::string pasta;
    if (raiz == Raiz::UsuarioAtual) {
        pasta = pastaAbsoluta("XDG_CONFIG_HOME");
        if (pasta.empty())
            pasta = pastaPessoal() + "/.config";
    } else {
        pasta = pastaAbsoluta("ZELMORA_SYSTEM_CONFIG_DIR");
        if (pasta.empty())
            pasta = "/etc/xdg";
    }
    // Trailing slashes are dropped so the join below adds exactly one: "/home/u/.config//" gives
    // "/home/u/.config/Tarvex/registry.ini". A bare "/" becomes empty, giving
    // "/Tarvex/registry.ini" rather than a doubled slash.
    while (pasta.size() > 1 && pasta.back() == '/')
        pasta.pop_back();
    if (pasta == "/")
        pasta.clear();
    return pasta + "/Tarvex/registry.ini";
}

bool normalizarChave(std::string_view chave, std::string &normalizada)
{
    normalizada.clear();
    // Invalid UTF-8 fails before any splitting, and normalizada stays empty.
    if (!utf8Valido(chave))
        return false;
    size_t i = 0;
    while (i < chave.size()) {
        // For the last component find returns npos. min clamps that to the end, so substr takes
        // the rest and i then passes size, which ends the loop. Example: "\Software\\Tarvex\"
        // keeps only the non-empty components and gives "Software\Tarvex".
        const size_t fim = std::min(chave.find(Separador, i), chave.size());
        const std::string_view componente = chave.substr(i, fim - i);
        // Doubled, leading and trailing separators carry no name.
        if (!componente.empty()) {
            if (!componenteValido(componente)) {
                // A bad component throws away what was already built, so the caller never sees a
                // partial key.
                normalizada.clear();
                return false;
            }
            if (!normalizada.empty())
                normalizada += Separador;
            normalizada += componente;
        }
        i = fim + 1;
    }
    // An empty input, or one made only of separators, gives the root (empty) and true.
    return true;
}

std::string chavePai(std::string_view chave)
{
    const size_t p = chave.rfind(Separador);
    // Example: "A\B\C" gives "A\B", and "A" gives "".
    return p == std::string_view::npos ? std::string() : std::string(chave.substr(0, p));
}

bool nomeValorValido(std::string_view nome)
{
    if (nome.empty() || !utf8Valido(nome) || temControle(nome) || branco(nome.front()) || branco(nome.back()))
        return false;
    // A name with one of these first characters would read back as a comment or a section header.
    if (nome.front() == ';' || nome.front() == '#' || nome.front() == '[')
        return false;
    return nome.find('=') == std::string_view::npos;
}

std::string dobrarCaixa(std::string_view texto)
{
    // Folding keeps the byte length, which mesmoNome and localizar rely on when they compare sizes
    // first. Other multibyte sequences are copied unchanged.
    std::string r(texto);
    for (size_t i = 0; i < r.size(); ++i) {
        const unsigned char c = r[i];
        if (c >= 'A' && c <= 'Z') {
            r[i] = char(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < r.size()) {
            // U+00C0..U+00DE (except the multiplication sign U+00D7) are the
            // capitals of U+00E0..U+00FE: "Ç" 0xC3 0x87 folds to "ç" 0xC3 0xA7.
            const unsigned char s = r[i + 1];
            if (s >= 0x80 && s <= 0x9E && s != 0x97)
                r[i + 1] = char(s + 0x20);
            // The second byte is skipped so it is not examined again as a lead byte.
            ++i;
        }
    }
    return r;
}

bool mesmoNome(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && dobrarCaixa(a) == dobrarCaixa(b);
}

int localizar(const std::vector<std::string> &nomes, std::string_view nome)
{
    // The target is folded once and each candidate in turn. The first match wins, so among
    // duplicates the earliest index is returned.
    const std::string alvo = dobrarCaixa(nome);
    for (size_t i = 0; i < nomes.size(); ++i)
        if (nomes[i].size() == alvo.size() && dobrarCaixa(nomes[i]) == alvo)
            return int(i);
    return -1;
}

bool dentroDe(std::string_view secao, std::string_view chave)
{
    if (chave.empty())
        return true;
    // The prefix must end at a separator. With key "A\B", the section "a\b\C" lies inside it and
    // "A\BC" does not.
    if (secao.size() < chave.size() || !mesmoNome(secao.substr(0, chave.size()), chave))
        return false;
    return secao.size() == chave.size() || secao[chave.size()] == Separador;
}

bool chaveExiste(const std::vector<std::string> &secoes, std::string_view chave)
{
    // The root always exists, even in an empty file.
    if (chave.empty())
        return true;
    for (const auto &s : secoes)
        if (dentroDe(s, chave))
            return true;
    return false;
}

std::vector<std::string> subchaves(const std::vector<std::string> &secoes, std::string_view chave)
{
    std::vector<std::string> r;
    // inicio skips the key and its separator. For the root it is 0.
    const size_t inicio = chave.empty() ? 0 : chave.size() + 1;
    for (const auto &s : secoes) {
        // Sections shorter than the child start, the key's own section (same length) and sections
        // outside the key are skipped. Example: key "A" with sections "A\B\C", "a\b" and "A\D"
        // gives "B" and "D". "b" is a repeat of "B" under folding, and the first spelling is kept.
        if (s.size() < inicio || s.empty() || !dentroDe(s, chave) || s.size() == chave.size())
            continue;
        const size_t fim = std::min(s.find(Separador, inicio), s.size());
        std::string nome = s.substr(inicio, fim - inicio);
        if (!nome.empty() && localizar(r, nome) < 0)
            r.push_back(std::move(nome));
    }
    return r;
}

Tipo tipoDosDados(std::string_view dados)
{
    if (comecaCom(dados, "dword:") || comecaCom(dados, "qword:") || comecaCom(dados, "hex:") ||
        comecaCom(dados, "hex("))
        return Tipo::NaoTexto;
    return Tipo::Texto;
}

std::string codificarTexto(std::string_view texto)
{
    // Empty text is written unquoted. Text starting with a double quote is quoted so it is not
    // taken for a quoted form. Text starting like a typed prefix is quoted too: "hex:1" is written
    // as "\"hex:1\"", whose leading quote makes tipoDosDados answer Texto.
    const bool entreAspas =
        !texto.empty() && (branco(texto.front()) || branco(texto.back()) || texto.front() == '"' ||
                           temControle(texto) || tipoDosDados(texto) == Tipo::NaoTexto);
    if (!entreAspas)
        return std::string(texto);
    static const char digitos[] = "0123456789abcdef";
    std::string r = "\"";
    for (unsigned char c : texto) {
        switch (c) {
        case '\\':
            r += "\\\\";
            break;
        case '"':
            r += "\\\"";
            break;
        case '\n':
            r += "\\n";
            break;
        case '\r':
            r += "\\r";
            break;
        case '\t':
            r += "\\t";
            break;
        default:
            // Other control bytes become \x and two lowercase hex digits, so byte 0x01 is written
            // as \x01. Bytes 0x80 and above are copied as they are, which keeps UTF-8 intact.
            if (controle(c)) {
                r += "\\x";
                r += digitos[c >> 4];
                r += digitos[c & 0xF];
            } else {
                r += char(c);
            }
        }
    }
    r += '"';
    return r;
}

std::string decodificarTexto(std::string_view dados)
{
    // Data not framed by quotes is plain text and returned as is, and so is a lone '"'.
    if (dados.size() < 2 || dados.front() != '"' || dados.back() != '"')
        return std::string(dados);
    std::string r;
    const std::string_view miolo = dados.substr(1, dados.size() - 2);
    for (size_t i = 0; i < miolo.size(); ++i) {
        const char c = miolo[i];
        // An unescaped quote, a dangling backslash, an unknown escape or a short \x makes the
        // whole data read as the literal text, quotes included.
        if (c == '"')
            return std::string(dados);
        if (c != '\\') {
            r += c;
            continue;
        }
        if (++i >= miolo.size())
            return std::string(dados);
        switch (miolo[i]) {
        case '\\':
            r += '\\';
            break;
        case '"':
            r += '"';
            break;
        case 'n':
            r += '\n';
            break;
        case 'r':
            r += '\r';
            break;
        case 't':
            r += '\t';
            break;
        case 'x': {
            // The test i + 2 < size guards the read of miolo[i + 2], so both digits must come
            // before the closing quote. "\x1f" gives byte 31 and then steps past both digits.
            const int a = i + 2 < miolo.size() ? valorHex(miolo[i + 1]) : -1;
            const int b = a >= 0 ? valorHex(miolo[i + 2]) : -1;
            if (b < 0)
                return std::string(dados);
            r += char(a * 16 + b);
            i += 2;
            break;
        }
        default:
            return std::string(dados);
        }
    }
    return r;
}

bool utf8Valido(std::string_view texto)
{
    size_t i = 0;
    while (i < texto.size()) {
        const unsigned char c = texto[i];
        size_t n;
        unsigned minimo;
        unsigned cp;
        // The lead byte sets n (the number of continuation bytes), the smallest code point that
        // length may encode, and the payload bits it carries. Stray continuation bytes
        // (0x80..0xBF) and bytes 0xF8 and above fall to the else and fail.
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, minimo = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, minimo = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, minimo = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + n, so that index must be below size.
        if (i + n >= texto.size())
            return false;
        for (size_t k = 1; k <= n; ++k) {
            const unsigned char s = texto[i + k];
            if ((s & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s & 0x3F);
        }
        // Overlong forms are rejected (0xC0 0x80 gives 0, below 0x80), as are values past U+10FFFF
        // and UTF-16 surrogates.
        if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

Diagnostico diagnosticar(std::string_view conteudo)
{
    // A UTF-8 byte order mark is skipped before all checks.
    if (conteudo.substr(0, 3) == "\xEF\xBB\xBF")
        conteudo.remove_prefix(3);
    if (conteudo.find('\0') != std::string_view::npos || !utf8Valido(conteudo))
        return Diagnostico::Ilegivel;
    size_t i = 0;
    while (i < conteudo.size()) {
        size_t fim = conteudo.find('\n', i);
        if (fim == std::string_view::npos)
            fim = conteudo.size();
        std::string_view linha = conteudo.substr(i, fim - i);
        i = fim + 1;
        // Trimming also removes '\r', so CRLF files read the same as LF files.
        while (!linha.empty() && (branco(linha.front()) || linha.front() == '\r'))
            linha.remove_prefix(1);
        while (!linha.empty() && (branco(linha.back()) || linha.back() == '\r'))
            linha.remove_suffix(1);
        if (linha.empty() || linha.front() == ';' || linha.front() == '#')
            continue;
        // A header line only needs a "]" somewhere. Text after it is not checked.
        if (linha.front() == '[') {
            if (linha.find(']') == std::string_view::npos)
                return Diagnostico::LinhasInvalidas;
            continue;
        }
        const size_t igual = linha.find('=');
        // A value line needs a name before "=": both "=x" and "x" are invalid. The first bad line
        // ends the scan.
        if (igual == std::string_view::npos || igual == 0)
            return Diagnostico::LinhasInvalidas;
    }
    return Diagnostico::Integro;
}

int travar(const std::string &arquivo, std::string &erro)
{
    const std::string nome = arquivo + ".lock";
    // The lock is taken on a separate file, so the store itself can be replaced by rename while
    // the lock is held. O_CLOEXEC keeps child processes from inheriting the descriptor.
    const int fd = ::open(nome.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        erro = "Não foi possível abrir " + nome + ": " + std::strerror(errno);
        return -1;
    }
    // Another writer holds the lock only while it rewrites a small file.
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        // Up to 100 non-blocking tries 50 ms apart bound the wait to about five seconds. Any error
        // other than busy or interrupted stops the loop at once, with the same "in use" message.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        const timespec espera{0, 50 * 1000 * 1000};
        nanosleep(&espera, nullptr);
    }
    // On giving up the descriptor is closed and -1 is returned.
    erro = "O registro " + arquivo + " está em uso por outro programa.";
    ::close(fd);
    return -1;
}

void liberar(int descritor)
{
    // Negative descriptors, as from a failed travar, are ignored. Closing the descriptor releases
    // its flock.
    if (descritor >= 0)
        ::close(descritor);
}

bool guardarDanificado(const std::string &arquivo, std::string &copia, std::string &erro)
{
    copia = arquivo + ".danificado";
    // Tries ".danificado", then ".danificado-2", "-3" and so on until lstat finds no entry. lstat
    // counts even a dangling link as taken.
    for (int n = 2; existe(copia); ++n) {
        char sufixo[24];
        std::snprintf(sufixo, sizeof sufixo, ".danificado-%d", n);
        copia = arquivo + sufixo;
    }
    if (::rename(arquivo.c_str(), copia.c_str()) != 0) {
        // ENOENT means the file is already gone and there is nothing to keep. The result is
        // success with copia empty, which the caller reads as "no copy made".
        if (errno == ENOENT) {
            copia.clear();
            return true;
        }
        erro = "Não foi possível guardar o arquivo danificado " + arquivo + ": " + std::strerror(errno);
        copia.clear();
        return false;
    }
    return true;
}

} // namespace RegistroFormato
