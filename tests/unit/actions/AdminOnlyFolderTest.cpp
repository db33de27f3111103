// The folder an uninstaller runs from outside its site: always new, never one
// that was there, and created with the administrators-only list. Wine keeps no
// list on a folder, so the list is read from the call that creates it.
#include "actions/AdminOnlyFolder.h"
#include "tests/unit/actions/ActionTestSupport.h"

#include <sddl.h>

#include <gtest/gtest.h>

namespace {

// What one call of RecordingCreate was given. Without a security descriptor the last three fields
// keep their defaults.
struct Creation {
    std::string path;
    bool hadDescriptor = false;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    std::vector<std::string> entries;  // "<sid> <mask> <flags>"
};
// Global because the hook is a plain function pointer and has no object to write to; SetUp empties
// it for each test.
std::vector<Creation> g_creations;

// Takes the place of CreateDirectoryA and still creates the folder, so the code under test meets
// real successes and failures. Recording comes first, so the last error the caller finds is the
// one from CreateDirectoryA.
BOOL WINAPI RecordingCreate(LPCSTR path, LPSECURITY_ATTRIBUTES attributes)
{
    Creation seen;
    seen.path = path;
    if (attributes != nullptr && attributes->lpSecurityDescriptor != nullptr) {
        seen.hadDescriptor = true;
        DWORD revision = 0;
        GetSecurityDescriptorControl(attributes->lpSecurityDescriptor, &seen.control, &revision);
        BOOL present = FALSE, defaulted = FALSE;
        PACL dacl = nullptr;
        GetSecurityDescriptorDacl(attributes->lpSecurityDescriptor, &present, &dacl, &defaulted);
        for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
            ACCESS_ALLOWED_ACE* ace = nullptr;
            if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace)))
                continue;
            char* text = nullptr;
            ConvertSidToStringSidA(&ace->SidStart, &text);
            // ConvertSidToStringSidA allocates the text with LocalAlloc; the owner frees it at the
            // end of each pass. If the conversion fails, text stays null and the entry shows "?".
            RIDez::UniqueLocal owner(text);
            seen.entries.push_back(std::string(text ? text : "?") + " " + std::to_string(ace->Mask) + " " +
                                   std::to_string(ace->Header.AceFlags));
        }
    }
    g_creations.push_back(seen);
    return CreateDirectoryA(path, attributes);
}

class AdminOnlyFolderTest : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        g_creations.clear();
        g_createAdminOnlyFolderCall = &RecordingCreate;
    }
    void TearDown() override
    {
        // The hook is global, so it must go back to the real call before other tests run.
        g_createAdminOnlyFolderCall = &CreateDirectoryA;
        ActionTest::TearDown();
    }
};

TEST_F(AdminOnlyFolderTest, CreatesTheFolderWithOnlySystemAndAdministratorsInIt)
{
    const std::string folder = CreateAdminOnlyFolder(Scratch(""), "Tessaro Uninstall");

    // Scratch("") ends in a backslash, so the parent is passed here with its separator.
    EXPECT_EQ(Scratch("Tessaro Uninstall"), folder);
    EXPECT_TRUE(DirectoryExists(folder));
    // The name was free, so a single attempt is enough.
    ASSERT_EQ(1u, g_creations.size());
    EXPECT_TRUE(g_creations[0].hadDescriptor);
    // A protected list takes no inheritable entries from the parent folder, so nobody else gets in
    // that way.
    EXPECT_TRUE(g_creations[0].control & SE_DACL_PROTECTED);
    // The two flags are 1 and 2, so the first entry reads "S-1-5-18 2032127 3": LocalSystem, full
    // access, inherited by files and subfolders. S-1-5-32-544 is the Administrators group. The
    // comparison also fixes their order and allows no third entry.
    const std::string inherited = std::to_string(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    EXPECT_EQ((std::vector<std::string>{"S-1-5-18 " + std::to_string(FILE_ALL_ACCESS) + " " + inherited,
                                        "S-1-5-32-544 " + std::to_string(FILE_ALL_ACCESS) + " " + inherited}),
              g_creations[0].entries);
}

TEST_F(AdminOnlyFolderTest, AFolderThatIsThereIsNeverTaken)
{
    // Made by someone else beforehand, with something in it.
    ASSERT_TRUE(CreateDirectoryA(Scratch("Tessaro Uninstall").c_str(), nullptr));
    WriteWholeFile(Scratch("Tessaro Uninstall\\uninst.exe"), "planted");

    const std::string folder = CreateAdminOnlyFolder(Scratch(""), "Tessaro Uninstall");

    // When the name is taken, the folder gets the same name with four more characters. They are
    // not predicted here, so only the length and the beginning are checked.
    ASSERT_EQ(Scratch("Tessaro Uninstall").size() + 4, folder.size()) << folder;
    EXPECT_EQ(0u, folder.find(Scratch("Tessaro Uninstall"))) << folder;
    EXPECT_TRUE(DirectoryExists(folder));
    // The new folder starts empty, and the file in the old one is neither moved nor changed.
    EXPECT_EQ(std::vector<std::string>{}, ListFiles(folder));
    EXPECT_EQ("planted", ReadWholeFile(Scratch("Tessaro Uninstall\\uninst.exe")));
}

TEST_F(AdminOnlyFolderTest, NoFolderWhereNoneCanBeMade)
{
    // A parent that does not exist: every name fails, and nothing is left.
    EXPECT_EQ("", CreateAdminOnlyFolder(Scratch("missing"), "Tessaro Uninstall"));
    EXPECT_EQ("", CreateAdminOnlyFolder("", "Tessaro Uninstall"));
    // The missing parent is not created on the way either.
    EXPECT_FALSE(DirectoryExists(Scratch("missing")));
}

}  // namespace
