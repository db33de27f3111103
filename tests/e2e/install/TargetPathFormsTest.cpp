// The forms an installation directory may be typed in: roots that must not
// be taken, spellings that name another directory than they seem to, and
// text the ANSI code page cannot hold.
#include "tests/e2e/install/InstallFixture.h"

#include "actions/ActionTexts.h"
#include "installer/common/UninstallEntry.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <set>

namespace {

const std::string Scratch = ScratchRoot;

// The names directly in C:\, to show that a refused run left the root alone.
std::set<std::string> RootEntries()
{
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("C:\\*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.insert(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

}  // namespace

TEST_F(InstallFixture, DriveAndShareRootsAreRefusedBeforeAnythingChanges)
{
    const struct {
        const char* typed;  // as on the command line, where \\ stands for one backslash
        const char* named;  // the full form the line names
    } cases[] = {
        {"C:\\", "C:\\"},
        {"C:/", "C:\\"},
        {"C:\\OstraneInstallE2E\\..", "C:\\"},
        {"\\\\\\\\srv\\\\share", "\\\\srv\\share"},
        {"\\\\\\\\srv\\\\share\\\\", "\\\\srv\\share\\"},
        {"\\\\\\\\srv\\\\share\\\\x\\\\..", "\\\\srv\\share\\"},  // the share climbed to keeps its separator
        {"C:\\con", "\\\\.\\con"},  // a device
        // Whatever stands below a device is no directory either.
        {"\\\\\\\\.\\\\C:\\\\Srv\\\\x", "\\\\.\\C:\\Srv\\x"},
        {"\\\\\\\\.\\\\pipe\\\\x", "\\\\.\\pipe\\x"},
        // A blank before the last separator, which Windows drops once the
        // separator is cut: the drive root and the share behind it.
        {"\"-installDir=C:\\ \\\\\"", "C:\\"},
        {"\"-installDir=C:\\. \\\\\"", "C:\\"},
        {"\"-installDir=\\\\\\\\srv\\\\share\\\\ \\\\\"", "\\\\srv\\share\\"},
    };
    const std::set<std::string> before = RootEntries();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Unquoted where it can be: a backslash before a closing quote would
        // escape it, so the quoted rows double the last one.
        const std::string argument = c.typed[0] == '"' ? c.typed : "-installDir=" + std::string(c.typed);
        ProcessOutput run = Install(argument + " -acceptEULA");

        EXPECT_EQ(run.exitCode, 102u);
        EXPECT_EQ(SplitLines(run.out),
                  std::vector<std::string>{"Unable to create target directory '" + std::string(c.named) +
                                           "': The specified target path is the root of a drive or of a network "
                                           "share, or a device, aborting"});
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(RootEntries(), before);
    }
}

// A directory that is not absolute would be taken below whatever the current
// directory is (System32, for an agent running as LocalSystem); a share typed
// with one pair of backslashes arrives rooted on the current drive. Each is
// refused, naming it, and the run that never learnt its site keeps its log.
// The runs start from a current directory of the test's own.
TEST_F(InstallFixture, DirectoryThatIsNotAbsoluteIsRefusedNamingIt)
{
    const std::string notAbsolute = ActionTexts::NotAbsoluteReason;
    const struct {
        const char* argument;
        const char* named;
        std::string reason;
    } cases[] = {
        {"-installDir=Srv\\Rel", "Srv\\Rel", notAbsolute},
        {"\"-installDir= C:\\OstraneInstallE2E\\lb\"", " C:\\OstraneInstallE2E\\lb", notAbsolute},  // leading blank
        {"-installDir=C:Srv", "C:Srv", notAbsolute},  // relative to drive C's current directory
        {"-installDir=C:", "C:", notAbsolute},        // drive C's current directory itself
        // A share typed as elsewhere: the command line makes one backslash of the pair.
        {"-installDir=\\\\fileserver\\apps\\Ostrane-Unc", "\\fileserver\\apps\\Ostrane-Unc",
         ActionTexts::NoDriveOnCommandLineReason},
    };
    const std::set<std::string> before = RootEntries();
    char saved[MAX_PATH] = {};
    ASSERT_NE(0u, GetCurrentDirectoryA(sizeof saved, saved));
    ASSERT_TRUE(SetCurrentDirectoryA(Scratch.c_str()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        ProcessOutput run = Install(std::string(c.argument) + " -acceptEULA");

        EXPECT_EQ(run.exitCode, 102u);
        const std::string line =
            "Unable to create target directory '" + std::string(c.named) + "': " + c.reason + ", aborting";
        EXPECT_EQ(SplitLines(run.out), std::vector<std::string>{line});
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.logFile.find("\\Tessaro-Ostrane-install-"), std::string::npos) << run.logFile;
        EXPECT_NE(ReadWholeFile(run.logFile).find("\r\n" + line + "\r\n"), std::string::npos) << run.logFile;
        DeleteFileA(run.logFile.c_str());
        EXPECT_EQ(ListFiles(Scratch), std::vector<std::string>{});
        EXPECT_EQ(RootEntries(), before);
    }
    SetCurrentDirectoryA(saved);
}

// A site made of the directory's name can name no file when the name holds
// a character such as "|": the refused run's log goes under the product's
// name instead.
TEST_F(InstallFixture, RunWhoseSiteCanNameNoFileStillHasItsLog)
{
    const std::string dir = Scratch + "\\Ostrane-a|b";
    ProcessOutput run = Install("\"-installDir=" + dir + "\" -acceptEULA");

    EXPECT_EQ(run.exitCode, 102u);
    EXPECT_NE(run.logFile.find("\\Tessaro-Ostrane-install-"), std::string::npos) << run.out;
    const std::string log = ReadWholeFile(run.logFile);
    EXPECT_NE(log.find("\r\nUnable to create target directory '" + dir + "': "), std::string::npos) << log;
    DeleteFileA(run.logFile.c_str());
}

TEST_F(InstallFixture, DirectoryIsUsedInItsFullFormAndRollbackRemovesWhatWasCreated)
{
    const struct {
        std::string typed;
        std::string full;
        std::vector<std::string> createdParents;  // nearest first
    } cases[] = {
        {Scratch + "\\rb2\\sub\\.", Scratch + "\\rb2\\sub", {Scratch + "\\rb2"}},
        {Scratch + "\\rb2\\sub\\\\\\\\", Scratch + "\\rb2\\sub", {Scratch + "\\rb2"}},  // arrives as sub\\ .
        {Scratch + "\\rb2\\sub\\..", Scratch + "\\rb2", {}},
        {Scratch + "\\ts\\x ", Scratch + "\\ts\\x", {Scratch + "\\ts"}},
        {Scratch + "\\ts\\x. .", Scratch + "\\ts\\x", {Scratch + "\\ts"}},
        {Scratch + "\\ts\\x \\\\", Scratch + "\\ts\\x", {Scratch + "\\ts"}},  // arrives as x \, the blank goes
        {"C:/OstraneInstallE2E//fs/./x", Scratch + "\\fs\\x", {Scratch + "\\fs"}},
    };
    // The run fails after the payload's first files, so the rollback shows what it had created.
    UseDoublePayload({{"..\\escape.txt", "x"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ProcessOutput run = Install("\"-installDir=" + c.typed + "\" -acceptEULA");

        EXPECT_EQ(run.exitCode, 150u);
        // The double payload carries the COM server after the main executable.
        std::vector<std::string> expected =
            Concat({{ProductKeyLine}, InstallingLines(c.full, {"Ostrane.exe", "OstraneCfgManip.dll"}),
                    RollbackLines(c.full, {"OstraneCfgManip.dll", "Ostrane.exe", ""})});
        for (const auto& parent : c.createdParents)
            expected.push_back("Rollback: removing previously created " + parent);
        expected.push_back("std::exception caught: WriteFilesFromLzmaStream::ProcessData() - file name "
                           "'..\\escape.txt' leads outside the installation directory");
        EXPECT_EQ(SplitLines(run.out), expected);
        EXPECT_FALSE(DirectoryExists(c.createdParents.empty() ? c.full : c.createdParents.back()));
        EXPECT_EQ(ListFiles(Scratch), std::vector<std::string>{});
        RemoveTree(Scratch + "\\rb2");
        RemoveTree(Scratch + "\\ts");
        RemoveTree(Scratch + "\\fs");
    }
}

// In the long-path form the drive is "\\?\C:": it was taken for a parent
// the run had created (a removal then queued the drive for deletion), and the
// site's uninstaller, registered in that form, never moved out of the way,
// so every installation over the site ended with 104.
TEST_F(InstallFixture, LongPathFormInstallsAndReinstallsWithoutClaimingTheDrive)
{
    const std::string dir = "\\\\?\\" + Scratch + "\\lp\\" + ScenarioSite;
    // The leading pair typed twice, as the command line folds it.
    const std::string arguments = "-installDir=\\\\" + dir + " -acceptEULA";
    RemoveSiteRegistrations(dir, ScenarioSite);
    // The run creates every directory up to the drive.
    RemoveTree(Scratch);

    ProcessOutput first = Install(arguments);
    ASSERT_EQ(first.exitCode, 0u) << first.out;
    const std::string entry = RegExe("query \"HKLM\\" + UninstallEntry::KeyPath(ScenarioSite) + "\" /v UninstallParam");
    EXPECT_NE(entry.find("\"-delDir=\\\\?\\" + Scratch + "\""), std::string::npos) << entry;
    EXPECT_EQ(entry.find("\"-delDir=\\\\?\\C:\""), std::string::npos) << entry;

    ProcessOutput second = Install(arguments);
    EXPECT_EQ(second.exitCode, 0u) << second.out;
    EXPECT_TRUE(FileExists(Scratch + "\\lp\\" + ScenarioSite + "\\uninst.exe"));

    RemoveSiteRegistrations(dir, ScenarioSite);
}

TEST_F(InstallFixture, TextOutsideTheAnsiCodePageIsRefusedNotMappedToALookAlike)
{
    const std::wstring scratch(Scratch.begin(), Scratch.end());
    const std::string installerPath = InstallerPath();
    const std::wstring installer(installerPath.begin(), installerPath.end());
    const std::string refused = "The '-installDir' parameter contains characters that the ANSI code page of this "
                                "system (1252) cannot represent.";
    const struct {
        std::wstring typed;
        std::string bestFitTarget;  // where a best-fit conversion would have installed
    } cases[] = {
        // fullwidth reverse solidus: a backslash after best fit
        {scratch + L"\\bf3\xFF3Csub", Scratch + "\\bf3"},
        // fullwidth full stops as well: a way up after best fit
        {scratch + L"\\bf1\xFF3C\xFF0E\xFF0E\xFF3C" L"bf2", Scratch + "\\bf2"},
    };
    for (const auto& c : cases) {
        ProcessOutput run = RunCapture(L"\"" + installer + L"\" \"-installDir=" + c.typed + L"\" -acceptEULA");

        EXPECT_EQ(run.exitCode, 201u);
        std::vector<std::string> lines = SplitLines(run.out);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], refused);
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], "This program will install Tessaro Ostrane 4.26");
        EXPECT_FALSE(DirectoryExists(c.bestFitTarget));
    }
}
