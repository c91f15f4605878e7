#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The part of the registry store the installation library needs: read text
// values, delete a key with its subkeys, create keys and write text values.
// Same files and layout as the program's store (platform/RegistroFormato.h,
// compiled into the library).
class RegistroInstalacao
{
public:
    using Valores = std::vector<std::pair<std::string, std::string>>;

    explicit RegistroInstalacao(std::string arquivo);

    // Reads the values `nomes` of `chave` without creating anything: one text
    // per name, empty for a missing key or value. A value that is not text is
    // read as empty with a warning. False (all texts empty) when the file
    // cannot be read.
    bool lerTextos(std::string_view chave, const std::vector<std::string> &nomes,
                   std::vector<std::string> &valores);
    // Deletes `chave` and its subkeys; a missing key is no error.
    bool apagarChave(std::string_view chave);
    // Opens each key, creating it when missing, and writes its values as
    // texts in the order given; the file is replaced once, so either every
    // value is written or none.
    bool escrever(const std::vector<std::pair<std::string, Valores>> &chaves);

    const std::string &erro() const { return m_erro; }
    // The warnings gathered since the last call, which empties them.
    std::vector<std::string> tomarAvisos();

private:
    void avisar(const std::string &aviso);

    std::string m_arquivo;
    std::string m_erro;
    std::vector<std::string> m_avisos;
};
