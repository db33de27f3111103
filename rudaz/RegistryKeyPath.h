// Key texts such as "HKEY_LOCAL_MACHINE\SOFTWARE\Classes\.osf": the form in
// which the uninstall parameter string names keys, so that the uninstaller
// can act on keys the installer named.
#pragma once

#include <windows.h>

#include <string>

namespace RIDez {

struct KeyPath {
    HKEY root = nullptr;     // a predefined root, or null for an unknown name
    std::string subkeyPath;  // below the root, without leading backslash
};

// Splits at the first backslash; the root name before it is matched
// case-insensitively against the full root names (and HKLM, HKCU). An unknown
// name gives a null root, so the first call on the key fails with the
// system's invalid-handle error.
KeyPath ParseKeyPath(const std::string& keyText);

}  // namespace RIDez
