/*
 * Creates, reads, deletes and locks registry keys given as a root and a path. Deletion recurses
 * over RegistrySubkeys. Locking and unlocking both end in SetKeyDacl, which replaces the key's
 * whole access list: SetEveryoneAccess builds a list for it, while UnlockRegistryKey passes none.
 * Writing fails the test on an error, whereas reading and deleting treat a missing key as normal.
 */
#include "tests/support/TestRegistry.h"

#include "rudaz/Handles.h"

#include <gtest/gtest.h>

#include <aclapi.h>

#include <cstring>

void DeleteRegistryTree(HKEY root, const std::string& path)
{
    // RegDeleteKeyA refuses a key that has subkeys, so children go first. Their names are all
    // collected before the first deletion: deleting during enumeration would shift the indexes,
    // and with A and B, removing A at 0 would move B there while the loop asks for 1.
    for (const std::string& child : RegistrySubkeys(root, path))
        DeleteRegistryTree(root, path + "\\" + child);
    RegDeleteKeyA(root, path.c_str());
}

bool RegistryKeyExists(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::vector<std::string> RegistrySubkeys(HKEY root, const std::string& path)
{
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS)
        return names;
    char name[300];
    for (DWORD i = 0;; ++i) {
        // The call overwrites size with the length of the name, so it must be set to the full
        // capacity again each time. Key names have at most 255 characters, so 300 is enough.
        DWORD size = sizeof name;
        if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, size);
    }
    RegCloseKey(key);
    return names;
}

namespace {

// Asks for WRITE_DAC alone, which the owner of a key holds whatever its access list says; that is
// why a locked key can be unlocked. A null dacl, marked as present, grants everyone full access.
void SetKeyDacl(HKEY root, const std::string& path, PACL dacl)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS)
        return;
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, dacl, FALSE);
    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd);
    RegCloseKey(key);
}

}  // namespace

void SetEveryoneAccess(HKEY root, const std::string& path, DWORD granted, DWORD denied)
{
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    EXPLICIT_ACCESS_A access[2] = {};
    access[0].grfAccessPermissions = denied;
    access[0].grfAccessMode = DENY_ACCESS;
    access[1].grfAccessPermissions = granted;
    access[1].grfAccessMode = GRANT_ACCESS;
    for (EXPLICIT_ACCESS_A& entry : access) {
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entry.Trustee.ptstrName = static_cast<LPSTR>(everyone);
    }
    PACL acl = nullptr;
    // Without a denial the array is entered at its second element, so only the grant is used. With
    // both, the denial stands first and wins over a grant of the same right.
    if (SetEntriesInAclA(denied ? 2 : 1, denied ? access : access + 1, nullptr, &acl) == ERROR_SUCCESS) {
        SetKeyDacl(root, path, acl);
        LocalFree(acl);
    }
    FreeSid(everyone);
}

void LockRegistryKey(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    // Has to happen before the access list is set, since that denies creating subkeys.
    if (RegCreateKeyExA(root, (path + "\\Locked").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS)
        RegCloseKey(key);
    SetEveryoneAccess(root, path, KEY_READ, KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
}

void UnlockRegistryKey(HKEY root, const std::string& path) { SetKeyDacl(root, path, nullptr); }

void SetRegistryString(HKEY root, const std::string& path, const char* name, const std::string& text)
{
    RIDez::UniqueRegKey key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr))
        << path;
    // The size of a REG_SZ value includes its terminating null, hence the 1 added.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                            static_cast<DWORD>(text.size() + 1)))
        << path << "\\" << name;
}

std::string ReadRegistryString(HKEY root, const std::string& path, const char* name)
{
    RIDez::UniqueRegKey key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return "";
    DWORD size = 0;
    if (RegQueryValueExA(key.get(), name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return "";
    // One byte more than stored, so the text is terminated even if the value was written without a
    // null.
    std::string data(size + 1, '\0');
    if (RegQueryValueExA(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data[0]), &size) != ERROR_SUCCESS)
        return "";
    // Cuts at the first null: "abc" stored with its terminator has size 4 and comes back with
    // length 3.
    data.resize(strnlen(data.c_str(), size));
    return data;
}
