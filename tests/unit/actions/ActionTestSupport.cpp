#include "tests/unit/actions/ActionTestSupport.h"

#include "installer/InstallSettings.h"
#include "rudaz/Handles.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

const char* const ScratchRoot = "C:\\OstraneActionTests";

namespace {
const char* const SessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char* const PendingValue = "PendingFileRenameOperations";
}  // namespace

void ActionTest::SetUp()
{
    g_settings = InstallSettings();
    RemoveTree(ScratchRoot);
    ASSERT_TRUE(CreateDirectoryA(ScratchRoot, nullptr)) << GetLastError();
}

void ActionTest::TearDown()
{
    RemoveTree(ScratchRoot);
    g_settings = InstallSettings();
}

std::string ActionTest::Scratch(const std::string& relative) { return std::string(ScratchRoot) + "\\" + relative; }

CapturedOutput::CapturedOutput()
{
    char directory[MAX_PATH];
    char name[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    GetTempFileNameA(directory, "out", 0, name);
    m_file = name;
    std::fflush(stdout);
    m_savedFd = _dup(1);
    int fd = _open(m_file.c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY);
    _dup2(fd, 1);
    _close(fd);
}

CapturedOutput::~CapturedOutput() { Stop(); }

void CapturedOutput::Stop()
{
    if (m_savedFd < 0)
        return;
    std::fflush(stdout);
    _dup2(m_savedFd, 1);
    _close(m_savedFd);
    m_savedFd = -1;
    m_text = ReadWholeFile(m_file);
    DeleteFileA(m_file.c_str());
}

std::vector<std::string> CapturedOutput::Lines()
{
    Stop();
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < m_text.size()) {
        std::string::size_type end = m_text.find('\n', start);
        if (end == std::string::npos)
            end = m_text.size();
        std::string line = m_text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

namespace {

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
    for (std::size_t i = 0; i + 1 < strings.size(); i += 2)
        if (lstrcmpiA(strings[i].c_str(), wanted.c_str()) == 0 && strings[i + 1].empty())
            return true;
    return false;
}
