// One site of the product found registered under the Windows Uninstall key.
// The site steps list them, the installer window shows them and the removal of
// an installed site reads its version to choose the uninstaller.
#pragma once

#include <string>

struct InstalledSite {
    std::string name;        // the Uninstall subkey's name, e.g. "Ostrane-Lab"
    std::string installDir;  // "InstallDir", or the directory of the quoted UninstallString
    std::string version;     // "Version"
};
