#include "installer/common/UninstallEntry.h"

#include "installer/common/Product.h"
#include "rudaz/Paths.h"

namespace UninstallEntry {

std::string KeyPath(const std::string& site) { return KeyPath(UninstallKey, site); }

std::string KeyPath(const std::string& uninstallKey, const std::string& site) { return JoinPath(uninstallKey, site); }

std::string SiteArgument(const std::string& site)
{
    return site.find(' ') == std::string::npos ? site : "\"" + site + "\"";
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
