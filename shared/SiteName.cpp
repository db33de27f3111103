#include "shared/SiteName.h"

#include "rudaz/Paths.h"

#include <windows.h>

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The second byte of a double-byte character may be an ASCII letter; it is
// compared as it is, or two different characters would compare equal.
bool SameSiteName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size();) {
        size_t next = NextCharOffset(a, i);
        if (next - i == 1) {
            if (FoldAscii(a[i]) != FoldAscii(b[i]))
                return false;
        } else if (a.compare(i, next - i, b, i, next - i) != 0) {
            return false;
        }
        i = next;
    }
    return true;
}

std::string SiteFromDirectory(const std::string& baseSite, const std::string& directory)
{
    std::string trimmed = TrimTrailingBackslashes(directory);
    if (trimmed.empty())
        return baseSite;
    size_t separator = LastBackslash(trimmed);
    std::string component = separator == std::string::npos ? trimmed : trimmed.substr(separator + 1);

    const std::string prefix = baseSite + "-";
    if (component.size() >= prefix.size() && SameSiteName(component.substr(0, prefix.size()), prefix))
        return baseSite + component.substr(baseSite.size());
    return baseSite;
}
