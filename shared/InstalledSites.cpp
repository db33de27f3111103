#include "shared/InstalledSites.h"

#include "ZeDezOva/Exceptions.h"
#include "shared/SiteName.h"
#include "installer/common/UninstallEntry.h"
#include "shared/UninstallValues.h"
#include "rudaz/Paths.h"
#include "rudaz/Registry.h"

namespace {

// A key name has at most 255 characters; the zero and some room.
const DWORD SubkeyNameBufferSize = 262;

bool IsSiteName(const std::string& baseSite, const std::string& name)
{
    const std::string prefix = baseSite + "-";
    return SameSiteName(name, baseSite) ||
           (name.size() >= prefix.size() && SameSiteName(name.substr(0, prefix.size()), prefix));
}

// Throws when the entry does not say where the site lives.
InstalledSite ReadInstalledSite(const std::string& name, const std::string& uninstallKey)
{
    InstalledSite site;
    site.name = name;
    site.version = ReadUninstallValue(name, UninstallEntry::Version, uninstallKey);
    if (site.version.empty())
        throw InvalidUninstData();
    site.installDir = ReadUninstallValue(name, UninstallEntry::InstallDir, uninstallKey);
    // Entries written before "InstallDir" existed still name the uninstaller.
    if (site.installDir.empty())
        site.installDir =
            DirectoryFromUninstallString(ReadUninstallValue(name, UninstallEntry::UninstallString, uninstallKey));
    return site;
}

}  // namespace

std::string DirectoryFromUninstallString(const std::string& uninstallString)
{
    if (uninstallString.empty() || uninstallString[0] != '"')
        throw InvalidUninstData();
    const std::string uninstaller = UninstallEntry::UninstallerPath(uninstallString);
    // By characters: the last byte of a double-byte name may be 0x5C.
    std::string::size_type slash = LastBackslash(uninstaller);
    if (slash == std::string::npos || slash == 0)
        throw InvalidUninstData();
    return uninstaller.substr(0, slash);
}

std::vector<InstalledSite> ListInstalledSites(const std::string& baseSite, const std::string& uninstallKey)
{
    std::vector<InstalledSite> sites;
    try {
        RIDez::RegKey key(HKEY_LOCAL_MACHINE, uninstallKey, RIDez::ErrorMode::Recording);
        if (!key.OpenKey(KEY_ENUMERATE_SUB_KEYS))
            return sites;
        // Subkey by subkey, so that a failure part-way keeps what was listed.
        for (DWORD index = 0;; ++index) {
            char name[SubkeyNameBufferSize];
            DWORD size = SubkeyNameBufferSize - 1;
            if (RegEnumKeyExA(key.Handle(), index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            const std::string subkey(name, size);
            if (!IsSiteName(baseSite, subkey))
                continue;
            try {
                sites.push_back(ReadInstalledSite(subkey, uninstallKey));
            } catch (const std::exception&) {
                // A damaged entry is not a site the installer can act on.
            }
        }
    } catch (const std::exception&) {
        // Whatever was listed before the failure stays listed.
    }
    return sites;
}

const InstalledSite* FindInstalledSite(const std::vector<InstalledSite>& sites, const std::string& name)
{
    for (const InstalledSite& site : sites)
        if (SameSiteName(site.name, name))
            return &site;
    return nullptr;
}
