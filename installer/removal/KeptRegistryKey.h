// A registry key of a replaced site, its values read before the site's
// uninstaller deletes them and written back when the site is restored. Only
// the key's own values are kept: the uninstaller deletes keys one by one,
// never with their subkeys, and each of those is listed and kept on its own.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Contract: the constructor reads the values of the key named by a key text
// ("HKEY_LOCAL_MACHINE\..."), all of them or only the one named; a key that
// cannot be read keeps nothing and Restore then does nothing. Restore
// creates the key and writes the values back; it never throws.
class KeptRegistryKey {
public:
    explicit KeptRegistryKey(const std::string& keyText, const std::string* onlyValue = nullptr);

    bool Exists() const { return m_exists; }
    const std::string& KeyText() const { return m_keyText; }

    // True while the key exists with every kept value (whatever its data):
    // nothing of it was removed.
    bool IsIntact() const noexcept;
    // False with the failed call's text.
    bool Restore(std::string& failure) const noexcept;

private:
    struct Value {
        std::string name;
        DWORD type = 0;
        std::vector<BYTE> data;
    };

    std::string m_keyText;
    bool m_exists = false;
    std::vector<Value> m_values;
};
