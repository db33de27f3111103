#include "installer/SiteName.h"

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameSiteName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

std::string SiteFromDirectory(const std::string& baseSite, const std::string& directory)
{
    size_t last = directory.find_last_not_of('\\');
    if (last == std::string::npos)
        return baseSite;
    std::string trimmed = directory.substr(0, last + 1);
    size_t separator = trimmed.rfind('\\');
    std::string component = separator == std::string::npos ? trimmed : trimmed.substr(separator + 1);

    const std::string prefix = baseSite + "-";
    if (component.size() >= prefix.size() && SameSiteName(component.substr(0, prefix.size()), prefix))
        return baseSite + component.substr(baseSite.size());
    return baseSite;
}
