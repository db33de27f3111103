#include "rudaz/RegistryKeyPath.h"

#include <mbstring.h>

namespace RIDez {

namespace {

struct RootName {
    const char* name;
    HKEY root;
};

// Searched in this order. Only HKLM and HKCU have short forms, so a text
// beginning "HKCR" names no root and fails on its first call.
const RootName kRootNames[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKCU", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKLM", HKEY_LOCAL_MACHINE},
    {"HKEY_USERS", HKEY_USERS},
    {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA},
    {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

HKEY RootFromName(const std::string& name)
{
    for (const RootName& entry : kRootNames) {
        if (_mbsicmp(reinterpret_cast<const unsigned char*>(name.c_str()),
                     reinterpret_cast<const unsigned char*>(entry.name)) == 0)
            return entry.root;
    }
    return nullptr;
}

}  // namespace

KeyPath ParseKeyPath(const std::string& keyText)
{
    KeyPath path;
    std::string::size_type slash = keyText.find('\\');
    if (slash == std::string::npos) {
        path.root = RootFromName(keyText);
    } else {
        path.root = RootFromName(keyText.substr(0, slash));
        path.subkeyPath = keyText.substr(slash + 1);
    }
    return path;
}

}  // namespace RIDez
