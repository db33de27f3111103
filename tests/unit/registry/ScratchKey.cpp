/*
 * Sets up and inspects registry keys for the tests with plain Windows calls. The constructor
 * empties and creates the key, the destructor removes it, and the methods between work on it or on
 * a subkey named relative to it. Each method opens its own handle and closes it before it returns
 * or throws, so none is left open when the tree is deleted.
 */
#include "ScratchKey.h"

#include "tests/support/TestRegistry.h"

#include <stdexcept>

ScratchKey::ScratchKey(const std::string& name) : m_path("Software\\OstraneTests\\" + name)
{
    // Clears what a run that was killed left here, since its destructor never ran.
    DeleteRegistryTree(HKEY_CURRENT_USER, m_path);
    CreateSubkey(std::string());
}

ScratchKey::~ScratchKey() { DeleteRegistryTree(HKEY_CURRENT_USER, m_path); }

void ScratchKey::CreateSubkey(const std::string& relative) const
{
    HKEY key = nullptr;
    // An empty name means the scratch key itself; Sub would give a path that ends in a backslash.
    std::string path = relative.empty() ? m_path : Sub(relative);
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot create " + path);
    RegCloseKey(key);
}

void ScratchKey::PutRaw(const std::string& valueName, DWORD type, const std::string& bytes,
                        const std::string& relative) const
{
    HKEY key = nullptr;
    std::string path = relative.empty() ? m_path : Sub(relative);
    // Opens the key or creates it with its missing parents, so a value can be put without calling
    // CreateSubkey first.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot create " + path);
    // A non-zero byte after the data: otherwise the registry quietly stores
    // an unterminated string with the zero that happens to follow it.
    std::string guarded = bytes + 'G';
    // The size is that of bytes, so the guard is not stored. A null name stands for the default
    // value.
    LONG result = RegSetValueExA(key, valueName.empty() ? nullptr : valueName.c_str(), 0, type,
                                 reinterpret_cast<const BYTE*>(guarded.data()), static_cast<DWORD>(bytes.size()));
    // Closed before the result is looked at, so that the throw below leaks no handle.
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        throw std::runtime_error("cannot set " + valueName);
}

bool ScratchKey::Exists(const std::string& relative) const
{
    HKEY key = nullptr;
    std::string path = relative.empty() ? m_path : Sub(relative);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool ScratchKey::HasValue(const std::string& valueName, const std::string& relative) const
{
    HKEY key = nullptr;
    std::string path = relative.empty() ? m_path : Sub(relative);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // With neither a data nor a size buffer the call only tells whether the value is there.
    LONG result = RegQueryValueExA(key, valueName.empty() ? nullptr : valueName.c_str(), nullptr, nullptr, nullptr,
                                   nullptr);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

std::pair<DWORD, std::string> ScratchKey::GetRaw(const std::string& valueName, const std::string& relative) const
{
    HKEY key = nullptr;
    std::string path = relative.empty() ? m_path : Sub(relative);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open " + path);
    DWORD type = 0;
    // A value of more than 1024 bytes makes the query fail with ERROR_MORE_DATA, and GetRaw then
    // throws instead of returning a cut value.
    char data[1024];
    DWORD size = sizeof data;
    LONG result = RegQueryValueExA(key, valueName.empty() ? nullptr : valueName.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        throw std::runtime_error("cannot read " + valueName);
    // Built with the size, so zeros inside and at the end are kept.
    return {type, std::string(data, size)};
}
