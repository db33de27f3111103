/*
 * Calls Windows functions through the loader classes for advapi32, kernel32 and shell32 and
 * compares the answers with facts known beforehand. Security descriptors, SIDs and a registry key
 * are built or opened, used through the loaded pointers, and released again. The process-wide
 * loaders are tested for identity and for staying loaded.
 */
#include "rudaz/DllLoaderLibraries.h"

#include <gtest/gtest.h>

#include <shlobj.h>

// A member that disagreed with the entry point's calling convention or
// arguments would corrupt the stack or answer nonsense; each is called for real.
TEST(LibraryLoaders, SecurityEntryPointsOfAdvapi32)
{
    RIDez::Advapi32Loader advapi32;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    PSID users = nullptr;
    // The count 2 says that only the first two numbers are used, which gives S-1-5-32-544; the six
    // zeros just fill the parameter list.
    ASSERT_TRUE(advapi32.AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                                  0, 0, 0, 0, 0, &administrators));
    ASSERT_TRUE(advapi32.AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, 0, 0,
                                                  0, 0, 0, 0, &users));
    EXPECT_TRUE(advapi32.IsValidSid(administrators));
    EXPECT_TRUE(advapi32.EqualSid(administrators, administrators));
    // The two SIDs differ only in their last number, 544 against 545, so a comparison that stopped
    // early would call them equal.
    EXPECT_FALSE(advapi32.EqualSid(administrators, users));

    HANDLE token = nullptr;
    ASSERT_TRUE(advapi32.OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    // With no buffer this call is bound to fail, yet it reports the size needed. That is why the
    // size is checked and the return value is not.
    advapi32.GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    EXPECT_GT(size, 0u);
    CloseHandle(token);

    // FreeSid answers null when it succeeds.
    EXPECT_EQ(advapi32.FreeSid(administrators), nullptr);
    EXPECT_EQ(advapi32.FreeSid(users), nullptr);

    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    // The first mask names the bits to change and the second gives their new values, so passing
    // the flag twice switches it on.
    ASSERT_TRUE(advapi32.SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(advapi32.GetSecurityDescriptorControl(&descriptor, &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED);
    EXPECT_EQ(revision, static_cast<DWORD>(SECURITY_DESCRIPTOR_REVISION));
}

TEST(LibraryLoaders, KeySecurityOfAdvapi32)
{
    RIDez::Advapi32Loader advapi32;
    HKEY key = nullptr;
    // Reading the access list needs READ_CONTROL and writing it needs WRITE_DAC; the handle is
    // opened for both calls below.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, READ_CONTROL | WRITE_DAC, &key), ERROR_SUCCESS);
    char buffer[4096];
    DWORD size = sizeof buffer;
    EXPECT_EQ(advapi32.RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, buffer, &size), ERROR_SUCCESS);
    // The key gets back exactly what was just read from it, so its permissions stay as they were.
    EXPECT_EQ(advapi32.RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, buffer), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(LibraryLoaders, ProcessWideLoadersStayLoaded)
{
    // Equal addresses mean that both calls return the same object.
    EXPECT_EQ(&RIDez::ProcessAdvapi32(), &RIDez::ProcessAdvapi32());
    EXPECT_NE(RIDez::ProcessAdvapi32().Handle(), nullptr);
    RIDez::LoadRichEditLibrary();
    RIDez::LoadRichEditLibrary();  // a second window must not load it again
    EXPECT_NE(GetModuleHandleA("RICHED20.DLL"), nullptr);
    WNDCLASSA richEdit;
    EXPECT_TRUE(GetClassInfoA(nullptr, "RichEdit20A", &richEdit)) << "the library registers its window classes";
}

TEST(LibraryLoaders, VolumeAndSpecialFolderQueries)
{
    char volume[MAX_PATH] = {};
    // The temporary loader lives until the end of the statement, so the library is still held
    // while its function runs. The loader in the shell32 call below works the same way.
    ASSERT_TRUE(RIDez::Kernel32Loader().GetVolumePathNameA("C:\\windows\\system32", volume, sizeof volume));
    EXPECT_STREQ(volume, "C:\\");

    char windows[MAX_PATH] = {};
    ASSERT_TRUE(RIDez::Shell32Loader().SHGetSpecialFolderPathA(nullptr, windows, CSIDL_WINDOWS, FALSE));
    char expected[MAX_PATH] = {};
    // The expected folder is asked of Windows, so the test does not depend on where Windows is
    // installed.
    GetWindowsDirectoryA(expected, sizeof expected);
    EXPECT_STREQ(windows, expected);
}
