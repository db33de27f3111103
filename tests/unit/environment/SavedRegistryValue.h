// Tests that change a value of the prefix's registry (the Internet Explorer
// version, a shell folder) keep the original here and put it back, or remove
// the value again when there was none, whatever the test's outcome.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Guards one registry value for the length of a scope: the constructor reads its type and bytes,
// the destructor writes them back or deletes the value. It cannot be copied, since two objects
// would both restore.
class SavedRegistryValue {
public:
    SavedRegistryValue(HKEY root, const std::string& subkey, const std::string& name)
        : m_root(root), m_subkey(subkey), m_name(name)
    {
        HKEY key = nullptr;
        // A missing key leaves m_existed false, so the destructor will delete whatever the test
        // wrote.
        if (RegOpenKeyExA(root, subkey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return;
        DWORD size = 0;
        // The first query fetches type and size only, the second the bytes. m_existed becomes true
        // only once the bytes have been read.
        if (RegQueryValueExA(key, name.c_str(), nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS) {
            m_data.resize(size);
            m_existed = RegQueryValueExA(key, name.c_str(), nullptr, &m_type, m_data.data(), &size) ==
                        ERROR_SUCCESS;
        }
        RegCloseKey(key);
    }
    SavedRegistryValue(const SavedRegistryValue&) = delete;
    SavedRegistryValue& operator=(const SavedRegistryValue&) = delete;
    ~SavedRegistryValue()
    {
        if (m_existed)
            Write(m_type, m_data.data(), static_cast<DWORD>(m_data.size()));
        else
            Delete();
    }

    void SetString(const std::string& text, DWORD type = REG_SZ)
    {
        // The size includes the terminating null, which the registry stores with a string: "103"
        // takes 4 bytes.
        Write(type, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
    }
    void Delete()
    {
        HKEY key = nullptr;
        // Opens the key without creating it, so deleting under an absent key does nothing.
        if (RegOpenKeyExA(m_root, m_subkey.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, m_name.c_str());
            RegCloseKey(key);
        }
    }

private:
    void Write(DWORD type, const BYTE* data, DWORD size)
    {
        HKEY key = nullptr;
        // Creates the key when it is missing, so a test can set a value that had no key before.
        if (RegCreateKeyExA(m_root, m_subkey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
            ERROR_SUCCESS) {
            RegSetValueExA(key, m_name.c_str(), 0, type, data, size);
            RegCloseKey(key);
        }
    }

    HKEY m_root;
    std::string m_subkey;
    std::string m_name;
    bool m_existed = false;
    DWORD m_type = REG_SZ;
    std::vector<BYTE> m_data;
};
