#include "shared/UninstallValues.h"

#include "installer/common/UninstallEntry.h"
#include "rudaz/Registry.h"

std::string ReadUninstallValue(const std::string& site, const std::string& valueName,
                               const std::string& uninstallKey)
{
    try {
        RIDez::RegKey key(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(uninstallKey, site),
                          RIDez::ErrorMode::Recording);
        std::string text;
        if (key.QueryString(valueName, true, text))
            return text;
    } catch (const std::exception&) {
        // Out of memory while reading counts as unreadable too.
    }
    return std::string();
}
