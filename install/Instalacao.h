#pragma once

#include "install/Interacao.h"
#include "install/RegistroInstalacao.h"
#include "install/TRegInfoBDE.h"
#include "install/TRegInfoTarvex.h"

#include <string>

// The installation library's state between the installation program's calls
// and what each call does. All keys are under the local machine's root.
class Instalacao
{
public:
    explicit Instalacao(Interacao &interacao) : m_interacao(interacao) {}

    // The exported operations (txInstall.h).
    void AllowInstallation();
    bool InitIdentity(std::string primeiro, std::string produto, std::string terceiro);
    void ValidIdentity(std::string nome, std::string empresa);
    bool FinishDeployment();

    TRegInfoBDE LerRegistroBDE();
    bool ApagarIdentidade();
    TRegInfoTarvex LerIdentidade(const std::string &produto);
    bool GerarIni();
    bool GravarIni(const std::string &arquivo, const TRegInfoTarvex &registro);
    bool ConfigurarBDE();
    bool GravarRegistroBDE();
    bool ConfigurarDriverParadox();
    bool ConfigurarDriverInterbase();
    bool ConfigurarSistemaBDE();

private:
    RegistroInstalacao registro() const;
    void repassarAvisos(RegistroInstalacao &registro);
    bool escrever(const std::vector<std::pair<std::string, RegistroInstalacao::Valores>> &chaves);

    Interacao &m_interacao;
    std::string m_primeiro;
    std::string m_produto; // `Produto`, the product key name
    std::string m_terceiro;
    std::string m_nomeUsuario;
    std::string m_empresaUsuario;
    TRegInfoBDE m_regInfoBDE;
    TRegInfoTarvex m_regInfoTarvex;
};
