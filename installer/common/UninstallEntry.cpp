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

}  // namespace UninstallEntry
