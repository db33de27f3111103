#include "tests/unit/registrations/RegistrationUnitSupport.h"

#include "installer/common/InstallSettings.h"
#include "rudaz/Handles.h"
#include "rudaz/Registry.h"

namespace {

const char* const ScratchRoot = "C:\\OstraneRegistrationUnits";
const char* const SessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char* const PendingValue = "PendingFileRenameOperations";

RIDez::UniqueRegKey OpenSessionManager(REGSAM access)
{
    RIDez::UniqueRegKey key;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, SessionManagerKey, 0, access, key.put());
    return key;
}

}  // namespace

void RegistrationActionTest::SetUp()
{
    g_settings = InstallSettings();
    RIDez::UniqueRegKey key = OpenSessionManager(KEY_QUERY_VALUE);
    DWORD size = 0;
    if (key && RegQueryValueExA(key.get(), PendingValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        m_pending.resize(size);
        m_pendingExisted = RegQueryValueExA(key.get(), PendingValue, nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(m_pending.data()), &size) == ERROR_SUCCESS;
    }
    RemoveTree(ScratchRoot);
    ASSERT_TRUE(CreateDirectoryA(ScratchRoot, nullptr)) << GetLastError();
}

void RegistrationActionTest::TearDown()
{
    RemoveTree(ScratchRoot);
    g_settings = InstallSettings();
    RIDez::UniqueRegKey key = OpenSessionManager(KEY_SET_VALUE);
    if (!key)
        return;
    if (m_pendingExisted)
        RegSetValueExA(key.get(), PendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(m_pending.data()),
                       static_cast<DWORD>(m_pending.size()));
    else
        RegDeleteValueA(key.get(), PendingValue);
}

std::string RegistrationActionTest::Scratch(const std::string& relative)
{
    return std::string(ScratchRoot) + "\\" + relative;
}

bool DeletionPending(const std::string& path)
{
    std::vector<std::string> list;
    RIDez::RegKey(HKEY_LOCAL_MACHINE, SessionManagerKey, RIDez::ErrorMode::Recording).QueryMultiString(PendingValue, list);
    for (size_t i = 0; i + 1 < list.size(); i += 2)
        if (list[i + 1].empty() && _stricmp(list[i].c_str(), ("\\??\\" + path).c_str()) == 0)
            return true;
    return false;
}
