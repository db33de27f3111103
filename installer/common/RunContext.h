// What one installation is about: its directory and site, and the paths of
// its main program and its uninstaller. Built once the site is known, before
// the first step, and given to the steps that need it; nothing in it changes
// while the steps run.
#pragma once

#include <string>

struct RunContext {
    std::string installDir;
    std::string site;
    std::string mainExePath;      // <installDir>\Ostrane.exe
    std::string uninstallerPath;  // <installDir>\uninst.exe
    bool defaultSite = false;     // the site "Ostrane", which owns the settings files
};

RunContext MakeRunContext(const std::string& installDir, const std::string& site);
