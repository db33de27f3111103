#include "installer/common/UninstallEntry.h"

#include "installer/common/Product.h"
#include "rudaz/Paths.h"

#include <cstdlib>

namespace UninstallEntry {

std::string KeyPath(const std::string& site) { return KeyPath(UninstallKey, site); }

std::string KeyPath(const std::string& uninstallKey, const std::string& site) { return JoinPath(uninstallKey, site); }

std::string SiteArgument(const std::string& site)
{
    // The characters cmd.exe names as needing quotes, its redirections and
    // its variable marks.
    static const char kSpecial[] = " \t&()[]{}^=;!'+,`~%|<>";
    return site.find_first_of(kSpecial) == std::string::npos ? site : "\"" + site + "\"";
}

void SplitVersion(const std::string& version, unsigned long& major, unsigned long& minor)
{
    const size_t dot = version.find('.');
    major = std::strtoul(version.substr(0, dot).c_str(), nullptr, 10);
    minor = dot == std::string::npos ? 0 : std::strtoul(version.substr(dot + 1).c_str(), nullptr, 10);
}

std::string UninstallerPath(const std::string& uninstallString)
{
    // A double quote is never the second byte of a double-byte character,
    // so the bytes may be searched.
    if (uninstallString.empty() || uninstallString[0] != '"')
        return std::string();
    std::string::size_type closing = uninstallString.find('"', 1);
    return uninstallString.substr(1, closing == std::string::npos ? closing : closing - 1);
}

}  // namespace UninstallEntry
