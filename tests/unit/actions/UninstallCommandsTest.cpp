// The uninstall parameter string and the small path rules the actions rely
// on.
#include "actions/DirectoryAction.h"
#include "actions/InstalledFile.h"
#include "actions/PathUtil.h"
#include "actions/UninstallParams.h"
#include "installer/common/InstallSettings.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/TestProcess.h"
#include "tests/unit/actions/ActionTestSupport.h"
#include "installer/common/InstallationJournal.h"

#include <gtest/gtest.h>

namespace {

TEST(UninstallParams, CommandsAppendWithLeadingBlankAfterWhateverIsThere)
{
    struct Case {
        const char* initial;
        const char* expected;
    } cases[] = {
        // a named site: the string starts with the blank of its first command
        {"", " \"-delDir=C:\\Srv\\Ostrane-Lab\" \"-delFile=C:\\Srv\\Ostrane-Lab\\a b.txt\""},
        // the default site: the sharing command stands first, without a blank
        {"\"-shareResWith=Quellmere\"",
         "\"-shareResWith=Quellmere\" \"-delDir=C:\\Srv\\Ostrane-Lab\" \"-delFile=C:\\Srv\\Ostrane-Lab\\a b.txt\""},
    };
    for (const Case& c : cases) {
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
        InstallationJournal::StartUninstallParams(c.initial);
        AppendUninstallCommand(DelDir, "C:\\Srv\\Ostrane-Lab");
        AppendUninstallCommand(DelFile, "C:\\Srv\\Ostrane-Lab\\a b.txt");
        EXPECT_EQ(InstallationJournal::UninstallParams(), c.expected) << "initial: " << c.initial;
    }
    g_settings = InstallSettings();
    InstallationJournal::StartUninstallParams(std::string());
}

TEST(UninstallParams, MainExecutableIsRecognisedWithoutRegardToLetterCase)
{
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        // the main executable itself
        {"C:\\Srv\\Ostrane\\Ostrane.exe", " \"-delMainFile=C:\\Srv\\Ostrane\\Ostrane.exe\""},
        // the same path in other letter case still is the main executable
        {"c:\\srv\\OSTRANE\\ostrane.EXE", " \"-delMainFile=c:\\srv\\OSTRANE\\ostrane.EXE\""},
        // a longer name that starts like it is an ordinary file
        {"C:\\Srv\\Ostrane\\Ostrane.exe.bak", " \"-delFile=C:\\Srv\\Ostrane\\Ostrane.exe.bak\""},
        // another file of the installation
        {"C:\\Srv\\Ostrane\\uninst.exe", " \"-delFile=C:\\Srv\\Ostrane\\uninst.exe\""},
    };
    for (const Case& c : cases) {
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
        AppendFileUninstallCommand(c.path, "C:\\Srv\\Ostrane\\Ostrane.exe");
        EXPECT_EQ(InstallationJournal::UninstallParams(), c.expected) << c.path;
    }
    g_settings = InstallSettings();
    InstallationJournal::StartUninstallParams(std::string());
}

TEST(PathRules, ParentDirectoryStopsAtDrivesAndServers)
{
    struct Case {
        const char* path;
        const char* parent;
    } cases[] = {
        // an ordinary nested directory
        {"C:\\Srv\\Ostrane", "C:\\Srv"},
        // a trailing backslash does not count as the last one
        {"C:\\Srv\\Ostrane\\", "C:\\Srv"},
        // directly below a drive root: the drive is never created
        {"C:\\Ostrane", ""},
        // the drive root itself
        {"C:\\", ""},
        // a share: the server part is not a directory to create
        {"\\\\server\\share", ""},
        // below a share: the share is a root as well, never made by us
        {"\\\\server\\share\\Ostrane", ""},
        {"\\\\server\\share\\x\\Ostrane", "\\\\server\\share\\x"},
        // the long-path forms: "\\?\C:" is the drive, not a directory on it
        {"\\\\?\\C:\\Deep", ""},
        {"\\\\?\\C:\\Deep\\Ostrane-Lp", "\\\\?\\C:\\Deep"},
        {"\\\\?\\unc\\server\\share\\Ostrane", ""},
        // a bare name has no parent
        {"Ostrane", ""},
        // a path rooted on the current drive
        {"\\Ostrane", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParentDirectoryOf(c.path), c.parent) << c.path;
}

TEST(PathRules, ExistenceAndDirectoryTests)
{
    RemoveTree(ScratchRoot);
    ASSERT_TRUE(CreateDirectoryA(ScratchRoot, nullptr));
    std::string file = std::string(ScratchRoot) + "\\file.txt";
    WriteWholeFile(file, "x");
    struct Case {
        std::string path;
        bool exists;
        bool directory;
    } cases[] = {
        // a directory
        {ScratchRoot, true, true},
        // the same directory with a trailing backslash, as a command line may give it
        {std::string(ScratchRoot) + "\\", true, true},
        // a file
        {file, true, false},
        // nothing: GetFileAttributesA's failure value has the directory bit
        {std::string(ScratchRoot) + "\\missing", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathExists(c.path), c.exists) << c.path;
        EXPECT_EQ(IsDirectory(c.path), c.directory) << c.path;
    }
    RemoveTree(ScratchRoot);
}

TEST(PathRules, ConsoleTextKeepsPlainAsciiPaths)
{
    EXPECT_EQ(ToConsoleText("C:\\Program Files\\Tessaro Ostrane"), "C:\\Program Files\\Tessaro Ostrane");
    EXPECT_EQ(ToConsoleText(""), "");
}

// Names the file that a copy of this program started with a console of its
// own writes its console code page and converted text to.
const char* const ConsoleAnswerVariable = "OSTRANE_CONSOLE_TEXT_ANSWER";
// e with acute accent and AE in code page 1252.
const char* const AnsiPath = "C:\\Caf\xE9\\\xC6";

TEST(PathRules, ConsoleTextIsInTheConsolesCodePage)
{
    char answerFile[MAX_PATH] = {};
    if (GetEnvironmentVariableA(ConsoleAnswerVariable, answerFile, MAX_PATH)) {
        WriteWholeFile(answerFile, std::to_string(GetConsoleCP()) + "\n" + ToConsoleText(AnsiPath));
        return;
    }
    // The test processes have no console, and then the console code page is
    // 0, the ANSI one. Wine gives a process started with a console of its
    // own one in the OEM code page, but only where it has a display.
    if (!CanShowWindows())
        GTEST_SKIP() << "no display for a console";
    ASSERT_EQ(GetACP(), 1252u);
    const std::string answer = std::string(ScratchRoot) + "-console.txt";
    DeleteFileA(answer.c_str());
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    std::string commandLine = Quoted(self) + " --gtest_filter=PathRules.ConsoleTextIsInTheConsolesCodePage";
    SetEnvironmentVariableA(ConsoleAnswerVariable, answer.c_str());
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                                  nullptr, &startup, &process);
    SetEnvironmentVariableA(ConsoleAnswerVariable, nullptr);
    ASSERT_TRUE(started) << GetLastError();
    RIDez::UniqueHandle processOwner(process.hProcess), threadOwner(process.hThread);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    std::string written = ReadWholeFile(answer);
    DeleteFileA(answer.c_str());
    // Code page 437: e with acute accent is 0x82, AE is 0x92.
    EXPECT_EQ(written, "437\nC:\\Caf\x82\\\x92");
}

}  // namespace
