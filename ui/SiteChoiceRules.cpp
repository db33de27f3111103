#include "ui/SiteChoiceRules.h"

#include "shared/SiteName.h"
#include "installer/common/Product.h"
#include "rudaz/Paths.h"

#include <cstring>

SplitLocation SplitAtLastFolder(std::string location)
{
    // By characters: under a double-byte code page the last byte of a
    // folder's name may be 0x5C without being a separator.
    location = TrimTrailingBackslashes(location);
    size_t slash = LastBackslash(location);
    if (slash == std::string::npos)
        return {location, std::string()};
    return {location.substr(0, slash), location.substr(slash + 1)};
}

// Folding a trail byte would make two double-byte characters one; only
// single-byte letters fold, as for site names everywhere else.
bool EqualNoCase(const std::string& a, const std::string& b) { return SameSiteName(a, b); }

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t length = std::strlen(prefix);
    return text.size() >= length && EqualNoCase(text.substr(0, length), prefix);
}

bool IsDefaultSite(const InstalledSite& site) { return EqualNoCase(site.name, BaseSiteName); }

bool IsNamedSiteFolder(const std::string& folder) { return StartsWithNoCase(folder, NamedSitePrefix); }

int MatchingSite(const std::vector<InstalledSite>& sites, const std::string& location, int* firstDefaultBefore)
{
    const std::string folder = SplitAtLastFolder(location).folder;
    *firstDefaultBefore = -1;
    for (size_t i = 0; i < sites.size(); ++i) {
        if (EqualNoCase(sites[i].installDir, location) || EqualNoCase(sites[i].name, folder))
            return static_cast<int>(i);
        if (*firstDefaultBefore < 0 && IsDefaultSite(sites[i]))
            *firstDefaultBefore = static_cast<int>(i);
    }
    return -1;
}

const char* ReplaceCaption(const std::string& siteVersion)
{
    const std::string product = ProductVersion;
    size_t common = siteVersion.size() < product.size() ? siteVersion.size() : product.size();
    int order = std::memcmp(siteVersion.data(), product.data(), common);
    bool smaller = order < 0 || (order == 0 && siteVersion.size() < product.size());
    return smaller ? "Upgrade" : "Replace";
}
