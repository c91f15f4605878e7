#pragma once

#include <SimpleIni.h>

#include <string>

// An INI-layout UTF-8 file read and written through SimpleIni without Qt: what
// the program does with platform/IniArquivo, for the installation library,
// which links against none of the program's libraries. Damage handling and
// the kept copy of a damaged file follow platform/RegistroFormato.h.
class IniInstalacao
{
public:
    explicit IniInstalacao(std::string caminho);

    const std::string &caminho() const { return m_caminho; }

    // Reads the file; a missing file reads as empty. A damaged file reads as
    // empty (or without its unreadable lines) and leaves a warning in aviso().
    // False only when the file exists and cannot be read.
    bool carregar();
    // Replaces the file atomically (temporary file, rename), keeping the mode
    // of the old one; the folder must exist. A damaged file read before is
    // first kept under another name, told in aviso().
    bool gravar();

    CSimpleIniA &ini() { return m_ini; }
    // Creates the folder of `arquivo` and the ones above it when missing.
    static bool criarPastaDe(const std::string &arquivo, std::string &erro);
    const std::string &erro() const { return m_erro; }
    const std::string &aviso() const { return m_aviso; }

private:
    std::string m_caminho;
    CSimpleIniA m_ini{true /*UTF-8*/, false /*single key*/, false /*single line*/};
    bool m_danificado = false;
    std::string m_erro;
    std::string m_aviso;
};
