/*
 * Builds the registry path of a product's Uninstall entry under HKEY_LOCAL_MACHINE and reads
 * single values from it, passing on whether the query succeeded.
 */
#include "uninst/UninstallEntry.h"

#include "installer/common/Paths.h"
#include "installer/common/Product.h"
#include "rudaz/Registry.h"

std::string UninstallEntryKeyText(const std::string& productName)
{
    return JoinPath(JoinPath("HKEY_LOCAL_MACHINE", UninstallKey), productName);
}

bool ReadUninstallValue(const std::string& productName, const char* valueName, std::string& text)
{
    RIDez::RegKey key(UninstallEntryKeyText(productName), RIDez::ErrorMode::Recording);
    return key.QueryString(valueName, true, text);
}
