/*
 * Reads, deletes and writes registry keys kept as sections of one INI file, loaded through
 * IniInstalacao into CSimpleIniA, with key and value names matched by RegistroFormato's rules.
 * Each operation clears m_erro and loads the file afresh, so nothing is cached between calls.
 * apagarChave and escrever take the lock from F::travar before loading and release it after saving
 * on every path that took it, so the load and save of one change are not interleaved with another
 * writer. Warnings from loading and saving are gathered, each text once, until tomarAvisos hands
 * them over.
 */
#include "install/RegistroInstalacao.h"

#include "install/IniInstalacao.h"
#include "platform/RegistroFormato.h"

#include <sys/stat.h>

namespace F = RegistroFormato;

namespace
{

std::vector<std::string> secoes(CSimpleIniA &ini)
{
    CSimpleIniA::TNamesDepend nomes;
    ini.GetAllSections(nomes);
    // Sorted by load order, so a lookup that could match several sections picks the first one in
    // the file.
    nomes.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> r;
    for (const auto &n : nomes)
        r.emplace_back(n.pItem);
    return r;
}

std::vector<std::string> valoresDe(CSimpleIniA &ini, const std::string &secao)
{
    CSimpleIniA::TNamesDepend nomes;
    ini.GetAllKeys(secao.c_str(), nomes);
    nomes.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> r;
    for (const auto &n : nomes)
        r.emplace_back(n.pItem);
    return r;
}

// The section that holds the key's values: the one the file has, else the key
// spelled as the sections below it spell it, else as given.
std::string secaoDaChave(CSimpleIniA &ini, const std::string &chave)
{
    const auto todas = secoes(ini);
    // A section matching the key by localizar's rules wins, keeping the file's spelling of it.
    if (const int i = F::localizar(todas, chave); i >= 0)
        return todas[size_t(i)];
    for (const auto &s : todas)
        if (F::dentroDe(s, chave))
            return s.substr(0, chave.size());
    return chave;
}

} // namespace

RegistroInstalacao::RegistroInstalacao(std::string arquivo) : m_arquivo(std::move(arquivo)) {}

void RegistroInstalacao::avisar(const std::string &aviso)
{
    // A damaged file read for several keys is told once.
    for (const auto &a : m_avisos)
        if (a == aviso)
            return;
    m_avisos.push_back(aviso);
}

std::vector<std::string> RegistroInstalacao::tomarAvisos()
{
    return std::exchange(m_avisos, {});
}

bool RegistroInstalacao::lerTextos(std::string_view chave, const std::vector<std::string> &nomes,
                                   std::vector<std::string> &valores)
{
    m_erro.clear();
    // Every slot is emptied first, so each early return leaves one empty text per requested name.
    valores.assign(nomes.size(), std::string());
    std::string n;
    // A name the store cannot hold names no key in it.
    if (!F::normalizarChave(chave, n))
        return true;
    IniInstalacao arquivo(m_arquivo);
    // An unreadable file gives false with all texts empty and the loader's error.
    if (!arquivo.carregar()) {
        m_erro = arquivo.erro();
        return false;
    }
    if (!arquivo.aviso().empty())
        avisar(arquivo.aviso());
    CSimpleIniA &ini = arquivo.ini();
    // A missing key is no error: true with all texts empty.
    if (!F::chaveExiste(secoes(ini), n))
        return true;
    const std::string secao = secaoDaChave(ini, n);
    const auto existentes = valoresDe(ini, secao);
    for (size_t i = 0; i < nomes.size(); ++i) {
        const int k = F::localizar(existentes, nomes[i]);
        if (k < 0)
            continue;
        // The value is read under the name as the file spells it.
        const std::string &nome = existentes[size_t(k)];
        const char *dados = ini.GetValue(secao.c_str(), nome.c_str(), "");
        if (F::tipoDosDados(dados) == F::Tipo::NaoTexto)
            avisar("O valor \"" + nome + "\" da chave \"\\" + secao +
                   "\" do registro não é um texto e foi lido como vazio.");
        else
            valores[i] = F::decodificarTexto(dados);
    }
    return true;
}

bool RegistroInstalacao::apagarChave(std::string_view chave)
{
    m_erro.clear();
    std::string n;
    if (!F::normalizarChave(chave, n))
        return true;
    // An empty normalized name stands for the root.
    if (n.empty()) {
        m_erro = "A raiz do registro não pode ser apagada.";
        return false;
    }
    struct stat st;
    // With no file there is nothing to delete, so neither the lock nor the folder is made.
    if (stat(m_arquivo.c_str(), &st) != 0)
        return true; // no store, no key
    const int trava = F::travar(m_arquivo, m_erro);
    if (trava < 0)
        return false;
    IniInstalacao arquivo(m_arquivo);
    bool ok = arquivo.carregar();
    // The loader's warning is passed on even when loading failed.
    if (!arquivo.aviso().empty())
        avisar(arquivo.aviso());
    if (ok) {
        CSimpleIniA &ini = arquivo.ini();
        // Taken before the deletions, so the parent below keeps the file's spelling.
        const std::string grafia = secaoDaChave(ini, n);
        bool mudou = false;
        for (const auto &s : secoes(ini)) {
            if (F::dentroDe(s, n)) {
                ini.Delete(s.c_str(), nullptr);
                mudou = true;
            }
        }
        // The key above stays, as it would on Windows.
        const std::string pai = F::chavePai(grafia);
        // When the parent existed only through the deleted sections, it is kept as an empty
        // section.
        if (mudou && !pai.empty() && !F::chaveExiste(secoes(ini), pai))
            ini.SetValue(pai.c_str(), nullptr, nullptr);
        // The file is rewritten only when something was deleted.
        ok = !mudou || arquivo.gravar();
        if (!arquivo.aviso().empty() && mudou)
            avisar(arquivo.aviso());
    }
    if (!ok)
        m_erro = arquivo.erro();
    F::liberar(trava);
    return ok;
}

bool RegistroInstalacao::escrever(const std::vector<std::pair<std::string, Valores>> &chaves)
{
    m_erro.clear();
    std::vector<std::pair<std::string, const Valores *>> normalizadas;
    // Every name is checked before the lock or the file is touched, so one invalid name writes
    // nothing; an empty key name (the root) is refused.
    for (const auto &[chave, valores] : chaves) {
        std::string n;
        if (!F::normalizarChave(chave, n) || n.empty()) {
            m_erro = "Nome de chave do registro inválido: \"" + chave + "\".";
            return false;
        }
        for (const auto &v : valores) {
            if (!F::nomeValorValido(v.first)) {
                m_erro = "Nome de valor do registro inválido: \"" + v.first + "\".";
                return false;
            }
        }
        // Keeps a pointer into the caller's list, which outlives this call.
        normalizadas.emplace_back(std::move(n), &valores);
    }

    // The folder first: the lock file lives there.
    if (!IniInstalacao::criarPastaDe(m_arquivo, m_erro))
        return false;
    const int trava = F::travar(m_arquivo, m_erro);
    if (trava < 0)
        return false;
    IniInstalacao arquivo(m_arquivo);
    bool ok = arquivo.carregar();
    if (!arquivo.aviso().empty())
        avisar(arquivo.aviso());
    if (ok) {
        CSimpleIniA &ini = arquivo.ini();
        for (const auto &[chave, valores] : normalizadas) {
            const std::string secao = secaoDaChave(ini, chave);
            // A null value name only makes sure the section exists, so a key with no values is
            // still created.
            ini.SetValue(secao.c_str(), nullptr, nullptr);
            const auto existentes = valoresDe(ini, secao);
            for (const auto &[nome, texto] : *valores) {
                const int k = F::localizar(existentes, nome);
                // An existing value keeps the file's spelling of its name; a new one takes the
                // name as given.
                const std::string &guardado = k >= 0 ? existentes[size_t(k)] : nome;
                ini.SetValue(secao.c_str(), guardado.c_str(), F::codificarTexto(texto).c_str());
            }
        }
        // One save for all keys: a failed save leaves the file as it was.
        ok = arquivo.gravar();
        if (ok && !arquivo.aviso().empty())
            avisar(arquivo.aviso());
    }
    if (!ok)
        m_erro = arquivo.erro();
    F::liberar(trava);
    return ok;
}
