#pragma once

#include <string>

// The product's identity as the installation program left it in the registry:
// the values of "\Software\Tarvex\<product>\CurrentVersion" (Company ...
// MappedLetter) and of "\Software\Tarvex\<product>\HomePages" (Registro ... Vendor).
struct TRegInfoTarvex {
    std::string Company;
    std::string Name;
    std::string RootDirectory;
    std::string AliasType;
    std::string AliasName;
    std::string IPServer;
    std::string ServerName;
    std::string NetFileDir;
    std::string PrivateDir;
    std::string MappedLetter;
    std::string Registro;
    std::string Suporte;
    std::string Update;
    std::string Vendor;
};
