/*
 * Builds the list of sites from the subkeys of UninstallKey and picks from it the directory the
 * window starts with. A subkey is taken when its name fits the base site and both a version and a
 * directory can be found for it. The list keeps the registry's enumeration order, which decides
 * the default directory when the base site is absent.
 */
#include "installer/InterimSites.h"

#include "installer/common/Paths.h"
#include "installer/common/Product.h"
#include "rudaz/Handles.h"
#include "rudaz/SpecialFolders.h"

#include <windows.h>

namespace {

bool SameNoCase(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

bool ReadString(HKEY key, const char* name, std::string& value)
{
    char buffer[1024] = {};
    // One byte is held back: the registry may return a string stored without its terminator, and
    // the zeroed last byte then ends it.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    // A value longer than 1023 bytes fails here with ERROR_MORE_DATA and is treated like a missing
    // one; the caller's string stays unchanged.
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    value = buffer;
    return true;
}

// The directory of the quoted uninstaller path; empty when there is none.
std::string DirectoryOfUninstaller(const std::string& uninstallString)
{
    if (uninstallString.empty() || uninstallString[0] != '"')
        return std::string();
    size_t close = uninstallString.find('"', 1);
    std::string path = uninstallString.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::vector<InstalledSite> ListInstalledSites(const std::string& baseSite)
{
    std::vector<InstalledSite> sites;
    RIDez::UniqueRegKey uninstall;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallKey, 0, KEY_READ, uninstall.put()) != ERROR_SUCCESS)
        return sites;
    // The hyphen keeps out names that merely begin alike: for base Foo, Foo-2 fits and Foobar does
    // not.
    const std::string namedPrefix = baseSite + "-";
    for (DWORD index = 0;; ++index) {
        char name[256] = {};
        // Set anew on each pass, because RegEnumKeyExA overwrites it with the length of the name
        // it found.
        DWORD length = sizeof name;
        if (RegEnumKeyExA(uninstall.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::string site = name;
        if (!SameNoCase(site, baseSite) && !SameNoCase(site.substr(0, namedPrefix.size()), namedPrefix))
            continue;
        RIDez::UniqueRegKey key;
        if (RegOpenKeyExA(uninstall.get(), name, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
            continue;
        InstalledSite entry{site, std::string(), std::string()};
        if (!ReadString(key.get(), "Version", entry.version))
            continue;
        if (!ReadString(key.get(), "InstallDir", entry.installDir)) {
            std::string uninstallString;
            ReadString(key.get(), "UninstallString", uninstallString);
            entry.installDir = DirectoryOfUninstaller(uninstallString);
            if (entry.installDir.empty())
                continue;
        }
        sites.push_back(entry);
    }
    return sites;
}

std::string InteractiveDefaultDirectory(const std::vector<InstalledSite>& sites)
{
    // The base site wins wherever it stands in the list.
    for (const auto& site : sites)
        if (SameNoCase(site.name, BaseSiteName))
            return site.installDir;
    if (!sites.empty())
        return sites.front().installDir;
    return JoinPath(RIDez::ProgramFilesFolder(), ProductName);
}
