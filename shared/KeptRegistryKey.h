// A registry key of a replaced site, its values read before the site's
// uninstaller deletes them and written back when the site is restored. Only
// the key's own values are kept: the uninstaller deletes keys one by one,
// never with their subkeys, and each of those is listed and kept on its own.
// For a run that may be ended outright, the values are also copied into a
// key of the installation's record, from which a later run restores them.
#pragma once

#include "rudaz/Registry.h"

#include <windows.h>

#include <string>
#include <vector>

// Contract: the constructor reads the values of the key named by a key text
// ("HKEY_LOCAL_MACHINE\..."), all of them or only the one named; a key that
// cannot be read keeps nothing and Restore then does nothing. FromHeld reads
// the values that HoldIn copied and throws std::exception when that key
// cannot be read. Restore creates the key and writes the values back; it
// never throws.
class KeptRegistryKey {
public:
    explicit KeptRegistryKey(const std::string& keyText, const std::string* onlyValue = nullptr);
    static KeptRegistryKey FromHeld(const std::string& keyText, const std::string& heldKeyText);

    bool Exists() const { return m_exists; }
    const std::string& KeyText() const { return m_keyText; }

    // True while the key exists with every kept value (whatever its data):
    // nothing of it was removed.
    bool IsIntact() const noexcept;
    // False with the failed call's text.
    bool Restore(std::string& failure) const noexcept;
    // Writes the kept values into the key named by heldKeyText, created
    // for them; false when that fails.
    bool HoldIn(const std::string& heldKeyText) const noexcept;

private:
    struct Value {
        std::string name;
        DWORD type = 0;
        std::vector<BYTE> data;
    };

    KeptRegistryKey() = default;
    // Reads the values of the key named by sourceKeyText; false, keeping
    // nothing, when it cannot be opened (or throws, in throwing mode) or
    // asked.
    bool ReadValues(const std::string& sourceKeyText, const std::string* onlyValue, RIDez::ErrorMode mode);
    // Creates the key named by targetKeyText and writes the values into it.
    bool WriteValues(const std::string& targetKeyText, std::string& failure) const;

    std::string m_keyText;
    bool m_exists = false;
    std::vector<Value> m_values;
};
