#include "tests/support/PendingDeletions.h"

#include "rudaz/Handles.h"
#include "tests/support/TestProcess.h"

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

std::vector<std::string> PendingDeletionsGuard::DeletionsAsRegExeShowsThem()
{
    // One line: "    PendingFileRenameOperations    REG_MULTI_SZ    a\0\0b\0", each
    // pair a source and its target, a missing last target an empty one.
    const std::string out = RunCapture("C:\\windows\\syswow64\\reg.exe query \"HKLM\\" + std::string(SessionManagerKey) +
                                       "\" /v " + PendingValue)
                                .out;
    const std::string type = "REG_MULTI_SZ";
    std::string::size_type start = out.find(type);
    if (start == std::string::npos)
        return {};
    start = out.find_first_not_of(' ', start + type.size());
    const std::string::size_type end = out.find_first_of("\r\n", start);
    const std::string text = start == std::string::npos ? std::string() : out.substr(start, end - start);
    std::vector<std::string> strings;
    for (std::string::size_type pos = 0;;) {
        const std::string::size_type next = text.find("\\0", pos);
        strings.push_back(text.substr(pos, next == std::string::npos ? next : next - pos));
        if (next == std::string::npos)
            break;
        pos = next + 2;
    }
    std::vector<std::string> deletions;
    for (std::size_t i = 0; i < strings.size(); i += 2) {
        if (i + 1 < strings.size() && !strings[i + 1].empty())
            continue;
        const std::string& source = strings[i];
        if (!source.empty())
            deletions.push_back(source.compare(0, 4, "\\??\\") == 0 ? source.substr(4) : source);
    }
    return deletions;
}
