/*
 * Builds a throwaway registry tree below HKEY_LOCAL_MACHINE for one test and fills it with values.
 * The constructor clears and recreates the tree, both Put methods write through SetRaw into one
 * subkey per site, and the destructor takes the tree away again.
 */
#include "tests/unit/sites/ScratchUninstallKey.h"

#include "tests/support/TestRegistry.h"

#include <gtest/gtest.h>

namespace {

void SetRaw(const std::string& path, const std::string& valueName, DWORD type, const BYTE* data, DWORD size)
{
    HKEY key = nullptr;
    // A failed create ends only this helper: the test is marked as failed, but its caller runs on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS)
        << path;
    EXPECT_EQ(RegSetValueExA(key, valueName.c_str(), 0, type, data, size), ERROR_SUCCESS) << valueName;
    RegCloseKey(key);
}

}  // namespace

ScratchUninstallKey::ScratchUninstallKey(const std::string& name)
    : m_root("SOFTWARE\\OstraneTests\\" + name), m_path(m_root + "\\Uninstall")
{
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, m_root);
    HKEY key = nullptr;
    // RegCreateKeyExA also creates the missing parents, m_root among them.
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

ScratchUninstallKey::~ScratchUninstallKey()
{
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, m_root);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\OstraneTests");  // only when no other test left a key in it
}

void ScratchUninstallKey::Put(const std::string& site, const std::string& valueName, const std::string& text,
                              DWORD type) const
{
    // The size counts the closing zero, as REG_SZ data does: "abc" goes in as 4 bytes.
    SetRaw(m_path + "\\" + site, valueName, type, reinterpret_cast<const BYTE*>(text.c_str()),
           static_cast<DWORD>(text.size() + 1));
}

void ScratchUninstallKey::PutDword(const std::string& site, const std::string& valueName, DWORD value) const
{
    SetRaw(m_path + "\\" + site, valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}
