#include "installer/sites/InstallationTarget.h"

#include "shared/InstalledSites.h"
#include "rudaz/Paths.h"
#include "rudaz/SpecialFolders.h"

std::string DirectoryForSite(const std::string& site, const std::string& uninstallKey)
{
    std::vector<InstalledSite> installed = ListInstalledSites(BaseSiteName, uninstallKey);
    // The result points into the local list, so the directory is returned as a copy.
    if (const InstalledSite* found = FindInstalledSite(installed, site))
        return found->installDir;
    return JoinPath(RIDez::ProgramFilesFolder(), site);
}

std::string InteractiveDefaultDirectory(const std::vector<InstalledSite>& installedSites)
{
    // The default site wins wherever the enumeration put it.
    if (const InstalledSite* defaultSite = FindInstalledSite(installedSites, BaseSiteName))
        return defaultSite->installDir;
    // Checked first, because front() on an empty vector is undefined.
    if (!installedSites.empty())
        return installedSites.front().installDir;
    return JoinPath(RIDez::ProgramFilesFolder(), ProductName);
}
