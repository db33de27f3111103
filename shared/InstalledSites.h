// The sites of the product registered on this machine, read from the
// Windows Uninstall key: the default site "Ostrane" and every "Ostrane-<name>".
#pragma once

#include "installer/common/InstalledSite.h"
#include "installer/common/Product.h"

#include <string>
#include <vector>

// In the order of the registry enumeration. Never throws: an entry without
// "Version", or without a directory (neither "InstallDir" nor a quoted
// "UninstallString"), is left out, and an Uninstall key that cannot be read
// (further) gives the entries found so far. Names match baseSite, or
// baseSite + "-" and anything, in any letter case.
std::vector<InstalledSite> ListInstalledSites(const std::string& baseSite,
                                              const std::string& uninstallKey = UninstallKey);

// The installation directory recorded in an UninstallString that begins with
// the quoted uninstaller path: everything before its last backslash. Throws
// InvalidUninstData when there is no such path or it has no directory part.
std::string DirectoryFromUninstallString(const std::string& uninstallString);

// The first listed site of that name (compared case-insensitively), or null.
const InstalledSite* FindInstalledSite(const std::vector<InstalledSite>& sites, const std::string& name);
