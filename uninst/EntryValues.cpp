#include "uninst/EntryValues.h"

#include "installer/common/UninstallEntry.h"
#include "rudaz/Paths.h"
#include "rudaz/Registry.h"

std::string EntryKeyText(const std::string& productName)
{
    return JoinPath("HKEY_LOCAL_MACHINE", UninstallEntry::KeyPath(productName));
}

bool ReadEntryValue(const std::string& productName, const char* valueName, std::string& text)
{
    RIDez::RegKey key(EntryKeyText(productName), RIDez::ErrorMode::Recording);
    return key.QueryString(valueName, true, text);
}
