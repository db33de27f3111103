/*
 * Checks the order in which the folder queries look for an answer: the shell first, then registry
 * values, then a fixed or derived last resort. The fixture holds the registry values and the shell
 * lookup hook, so a test can knock out one source and plant recognizable paths in the next.
 * Answers that depend on the Windows version need another process: one test starts versioned
 * copies of this program and passes the expected name in an environment variable to the fixture
 * test that runs there. The temporary folder is checked apart, by way of TMP.
 */
#include "rudaz/SpecialFolders.h"

#include "rudaz/DllLoader.h"
#include "rudaz/Paths.h"
#include "rudaz/WindowsInfo.h"
#include "tests/unit/environment/SavedRegistryValue.h"
#include "tests/unit/environment/WineVersionCopy.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

const char* const CurrentVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const char* const ShellFoldersKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const UserShellFoldersKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Put into g_shellFolderPathLookup, this reports failure by throwing, not by returning null, so a
// query must catch DllLoader::Err to get as far as the registry.
FARPROC ShellWithoutTheFunction(const RIDez::DllLoader&)
{
    throw RIDez::DllLoader::Err("GetProcAddress(SHGetSpecialFolderPathA)", ERROR_PROC_NOT_FOUND);
}

// Asks the shell directly for the path a query should equal. TRUE has a missing folder created,
// and "(no answer)" keeps a failure here from matching a query's empty string.
std::string ShellAnswer(int csidl)
{
    char path[MAX_PATH + 1] = {};
    return SHGetSpecialFolderPathA(nullptr, path, csidl, TRUE) ? path : "(no answer)";
}

// Every registry value the queries read, kept and put back; the shell and
// the Internet Explorer version as Windows has them unless a test changes
// them.
class SpecialFolders : public ::testing::Test {
protected:
    struct Values {
        SavedRegistryValue ieVersion{HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer", "Version"};
        SavedRegistryValue programFiles{HKEY_LOCAL_MACHINE, CurrentVersionKey, "ProgramFilesDir"};
        SavedRegistryValue programs{HKEY_CURRENT_USER, ShellFoldersKey, "Programs"};
        SavedRegistryValue userPrograms{HKEY_CURRENT_USER, UserShellFoldersKey, "Programs"};
        SavedRegistryValue commonPrograms{HKEY_LOCAL_MACHINE, ShellFoldersKey, "Common Programs"};
        SavedRegistryValue adminTools{HKEY_LOCAL_MACHINE, ShellFoldersKey, "Common Administrative Tools"};
    };

    void SetUp() override
    {
        m_values.reset(new Values);
        WindowsInfo::Instance().Reset();
    }
    void TearDown() override
    {
        RIDez::g_shellFolderPathLookup = m_realLookup;
        // The values go back before WindowsInfo is reset; in the other order, a version read in
        // between could outlast the test.
        m_values.reset();
        WindowsInfo::Instance().Reset();
    }

    void SetRegistryMarkers()
    {
        m_values->programFiles.SetString("C:\\marker\\program files");
        m_values->programs.SetString("C:\\marker\\programs");
        m_values->commonPrograms.SetString("C:\\marker\\common programs");
        m_values->adminTools.SetString("C:\\marker\\admin tools");
    }
    void ExpectRegistryMarkers(const char* why)
    {
        EXPECT_EQ("C:\\marker\\program files", RIDez::ProgramFilesFolder()) << why;
        EXPECT_EQ("C:\\marker\\programs", RIDez::ProgramsFolder()) << why;
        EXPECT_EQ("C:\\marker\\common programs", RIDez::CommonProgramsFolder()) << why;
        EXPECT_EQ("C:\\marker\\admin tools", RIDez::CommonAdminToolsFolder()) << why;
    }
    // ieVersion stays, since it decides whether the shell is asked and names no folder.
    void DeleteAllRegistryValues()
    {
        m_values->programFiles.Delete();
        m_values->programs.Delete();
        m_values->userPrograms.Delete();
        m_values->commonPrograms.Delete();
        m_values->adminTools.Delete();
    }

    std::unique_ptr<Values> m_values;
    // Initialized when the fixture object is built, which happens anew for each test and before
    // its body can replace the hook.
    RIDez::ShellFolderPathLookup m_realLookup = RIDez::g_shellFolderPathLookup;
};

TEST_F(SpecialFolders, ShellAnswerComesFirst)
{
    SetRegistryMarkers();  // present, yet not asked
    EXPECT_EQ(ShellAnswer(CSIDL_PROGRAM_FILES), RIDez::ProgramFilesFolder());
    EXPECT_EQ(ShellAnswer(CSIDL_PROGRAMS), RIDez::ProgramsFolder());
    EXPECT_EQ(ShellAnswer(CSIDL_COMMON_PROGRAMS), RIDez::CommonProgramsFolder());
    EXPECT_EQ(ShellAnswer(CSIDL_COMMON_ADMINTOOLS), RIDez::CommonAdminToolsFolder());
}

TEST_F(SpecialFolders, ShellIsAskedFromInternetExplorer471On)
{
    SetRegistryMarkers();
    // The first two rows differ by one build and so pin the limit: 4.71.1712 must give the shell's
    // path, 4.71.1711 the registry markers.
    struct Case {
        const char* ieVersion;
        bool shellAsked;
    } cases[] = {
        {"4.71.1712", true},   // the first shell with the function
        {"4.71.1711", false},
        {"4.70.1155", false},
        {"0.0.0", false},      // unknown counts as too old
    };
    for (const Case& c : cases) {
        m_values->ieVersion.SetString(c.ieVersion);
        // WindowsInfo keeps the version it has read, so without this a later row would be judged
        // by an earlier row's version.
        WindowsInfo::Instance().Reset();
        if (c.shellAsked)
            EXPECT_EQ(ShellAnswer(CSIDL_PROGRAM_FILES), RIDez::ProgramFilesFolder()) << c.ieVersion;
        else
            ExpectRegistryMarkers(c.ieVersion);
    }
}

TEST_F(SpecialFolders, ShellWithoutTheFunctionLeavesItToTheRegistry)
{
    RIDez::g_shellFolderPathLookup = ShellWithoutTheFunction;
    SetRegistryMarkers();
    ExpectRegistryMarkers("no SHGetSpecialFolderPathA");
}

TEST_F(SpecialFolders, UserShellFoldersValueIsExpanded)
{
    RIDez::g_shellFolderPathLookup = ShellWithoutTheFunction;
    // With Programs gone from Shell Folders, the query has to turn to the value of the same name
    // under User Shell Folders.
    m_values->programs.Delete();
    // The test makes up this variable, so the expected path can only come from expanding the
    // value: %OSTRANE_FOLDER_TEST%\Programs becomes C:\expanded here\Programs.
    SetEnvironmentVariableA("OSTRANE_FOLDER_TEST", "C:\\expanded here");
    m_values->userPrograms.SetString("%OSTRANE_FOLDER_TEST%\\Programs", REG_EXPAND_SZ);
    EXPECT_EQ("C:\\expanded here\\Programs", RIDez::ProgramsFolder());
    SetEnvironmentVariableA("OSTRANE_FOLDER_TEST", nullptr);
}

TEST_F(SpecialFolders, LastResortsWhenShellAndRegistryFail)
{
    RIDez::g_shellFolderPathLookup = ShellWithoutTheFunction;
    DeleteAllRegistryValues();
    // Only Program Files has a fixed path to end on; the other queries report failure as an empty
    // string.
    EXPECT_EQ("C:\\Program Files", RIDez::ProgramFilesFolder());
    EXPECT_EQ("", RIDez::ProgramsFolder());
    EXPECT_EQ("", RIDez::CommonProgramsFolder());
    EXPECT_EQ("", RIDez::CommonAdminToolsFolder()) << "nothing to derive it from";

    // The all-users value is still deleted, so this answer can only come from the user's own
    // Programs value.
    m_values->programs.SetString("C:\\marker\\own programs");
    EXPECT_EQ("C:\\marker\\own programs", RIDez::CommonProgramsFolder()) << "falls back to the user's folder";
}

// In the versioned copies started below: with no shell and no registry
// value, the Administrative Tools folder is derived from the all-users
// Programs folder by Windows version. OSTRANE_EXPECTED_ADMIN_TOOLS is the
// expected name inside it, or "-" for no answer.
TEST_F(SpecialFolders, AsVersionedCopy_AdminToolsDerivedFromCommonPrograms)
{
    // The copy inherits this variable from the test that starts it. An ordinary run lacks it and
    // skips, but a skip inside a copy fails ExpectTestsPassAs, so a lost variable does not go
    // unnoticed.
    const char* expected = std::getenv("OSTRANE_EXPECTED_ADMIN_TOOLS");
    if (expected == nullptr)
        GTEST_SKIP() << "only in a versioned copy";
    RIDez::g_shellFolderPathLookup = ShellWithoutTheFunction;
    m_values->adminTools.Delete();
    m_values->commonPrograms.SetString("C:\\marker\\common programs");
    // "Administrative Tools" becomes C:\marker\common programs\Administrative Tools, while "-"
    // becomes the empty string; an unset variable could not stand for that, as it means skipping.
    std::string want = std::string(expected) == "-" ? "" : JoinPath("C:\\marker\\common programs", expected);
    EXPECT_EQ(want, RIDez::CommonAdminToolsFolder());
}

TEST(SpecialFoldersByVersion, AdminToolsLastResortFollowsTheWindowsVersion)
{
    struct Case {
        const char* wineVersion;
        const char* expected;
    } cases[] = {
        {"nt40", "Administrative Tools (Common)"},
        {"win2k", "Administrative Tools"},
        {"winxp", "Administrative Tools"},
        {"win7", "-"},   // later versions have no fixed place
        {"win98", "-"},  // nor has the Windows 95 family
    };
    for (const Case& c : cases) {
        SetEnvironmentVariableA("OSTRANE_EXPECTED_ADMIN_TOOLS", c.expected);
        // The suite name in the filter ends at the dot, so SpecialFoldersByVersion does not match
        // and a copy never starts further copies.
        wine_version::ExpectTestsPassAs(c.wineVersion, "SpecialFolders.AsVersionedCopy_*");
    }
    SetEnvironmentVariableA("OSTRANE_EXPECTED_ADMIN_TOOLS", nullptr);
}

// The system looks at TMP before TEMP and the other places, so setting TMP alone steers the
// answer.
TEST(TempFolder, IsWhatTheSystemReportsOrEmptyWhenTooLong)
{
    char saved[MAX_PATH] = {};
    DWORD savedLength = GetEnvironmentVariableA("TMP", saved, MAX_PATH);
    struct Case {
        std::string tmp;
        std::string expected;
    } cases[] = {
        {"C:\\windows", "C:\\windows\\"},                          // the trailing backslash comes with it
        {"C:\\" + std::string(300, 'x'), ""},                       // longer than the 265-byte buffer
    };
    for (const Case& c : cases) {
        SetEnvironmentVariableA("TMP", c.tmp.c_str());
        // The length printed on failure tells the rows apart: 10 for C:\windows, 303 for the long
        // path.
        EXPECT_EQ(c.expected, RIDez::TempFolder()) << c.tmp.size();
    }
    // When no value was read at the start, null removes the variable instead of leaving it set to
    // an empty string.
    SetEnvironmentVariableA("TMP", savedLength ? saved : nullptr);
}

}  // namespace
