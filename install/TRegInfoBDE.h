#pragma once

#include <string>

// The table engine's registration as the registry holds it.
struct TRegInfoBDE {
    std::string BLAPIPATH;    // "BLAPIPATH" under "\Software\Borland\BLW32"
    std::string CONFIGFILE01; // the next five under "\Software\Borland\Database Engine"
    std::string DLLPATH;
    std::string RESOURCE;
    std::string SaveConfig;
    std::string UseCount;
};
