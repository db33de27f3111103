/*
 * Finds a product's Uninstall entry and reads from it. RIDez::RegKey takes the root as part of the
 * key text, so EntryKeyText puts it in front; EntryExists hands the root to the API separately and
 * uses the bare path.
 */
#include "uninst/EntryValues.h"

#include "installer/common/UninstallEntry.h"
#include "rudaz/Paths.h"
#include "rudaz/Handles.h"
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

bool EntryExists(const std::string& productName)
{
    RIDez::UniqueRegKey key;
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(productName).c_str(), 0, KEY_QUERY_VALUE,
                         key.put()) != ERROR_FILE_NOT_FOUND;
}
