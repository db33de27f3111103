/*
 * Saves the registry value as raw bytes and writes the same bytes back, so the guard must be
 * constructed before the product changes the list. The lookup keeps no state: it reads the value
 * afresh on each call, splits it into strings and searches them pair by pair.
 */
#include "tests/support/PendingDeletions.h"

#include "rudaz/Handles.h"

#include <windows.h>

namespace {

const char* const SessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char* const PendingValue = "PendingFileRenameOperations";

RIDez::UniqueRegKey OpenSessionManager(REGSAM access)
{
    RIDez::UniqueRegKey key;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, SessionManagerKey, 0, access, key.put());
    return key;
}

}  // namespace

PendingDeletionsGuard::PendingDeletionsGuard()
{
    RIDez::UniqueRegKey key = OpenSessionManager(KEY_QUERY_VALUE);
    DWORD size = 0;
    // Asking without a buffer yields the size, and fails when the value is absent, which leaves
    // m_existed false.
    if (key && RegQueryValueExA(key.get(), PendingValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        m_value.resize(size);
        m_existed = RegQueryValueExA(key.get(), PendingValue, nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(m_value.data()), &size) == ERROR_SUCCESS;
    }
}

PendingDeletionsGuard::~PendingDeletionsGuard()
{
    RIDez::UniqueRegKey key = OpenSessionManager(KEY_SET_VALUE);
    if (!key)
        return;
    // A value that was absent at construction is deleted again, not written back empty.
    if (m_existed)
        RegSetValueExA(key.get(), PendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(m_value.data()),
                       static_cast<DWORD>(m_value.size()));
    else
        RegDeleteValueA(key.get(), PendingValue);
}

bool PendingDeletionsGuard::HasDeletionOf(const std::string& path)
{
    RIDez::UniqueRegKey key = OpenSessionManager(KEY_QUERY_VALUE);
    DWORD size = 0;
    std::vector<char> value;
    if (key && RegQueryValueExA(key.get(), PendingValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        value.resize(size);
        RegQueryValueExA(key.get(), PendingValue, nullptr, nullptr, reinterpret_cast<BYTE*>(value.data()), &size);
        value.resize(size);
    }
    std::vector<std::string> strings;
    for (std::string::size_type pos = 0; pos < value.size();) {
        std::string::size_type end = pos;
        while (end < value.size() && value[end] != '\0')
            ++end;
        strings.emplace_back(value.data() + pos, end - pos);
        pos = end + 1;
    }
    std::string wanted = "\\??\\" + path;
    // Strings come in pairs, source then target. The list's closing NUL leaves an odd string at
    // the end, which the bound skips: with three strings only i = 0 is tried.
    for (std::size_t i = 0; i + 1 < strings.size(); i += 2)
        if (lstrcmpiA(strings[i].c_str(), wanted.c_str()) == 0 && strings[i + 1].empty())
            return true;
    return false;
}
