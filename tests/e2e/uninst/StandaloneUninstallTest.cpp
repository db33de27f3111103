// The registered uninstaller started on its own, as a deployment script
// starts the silent uninstall command: the process that was started ends with
// the result of the whole removal, only once the site is gone and the lock is
// free; a held main file gives 13 and leaves a site that can still be
// removed; a copy that dies without reporting is a failure too; the run
// leaves a log, and a deletion left for the restart is announced and, with
// -restartExitCode, ends the run with 3010 under a key gone after the restart.
#include "tests/e2e/uninst/UninstFixture.h"

#include "installer/common/InstallationJournal.h"
#include "installer/common/InstallationLock.h"
#include "rudaz/Registry.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using StandaloneUninstall = UninstFixture;

const char kRestartLine[] = "A restart of the computer is required to complete the removal of Ostrane-UnE2E.";

// Starts the command with its output thrown away and waits for that one
// process only, not for anything it started: what a script sees.
DWORD RunAndWaitForStartedProcess(const std::string& commandLine)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    RIDez::UniqueFile nul(CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherit, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.get();
    PROCESS_INFORMATION info = {};
    std::string buffer = commandLine;
    if (!CreateProcessA(nullptr, &buffer[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "CreateProcessA failed with " << GetLastError();
        return ~0u;
    }
    RIDez::UniqueHandle process(info.hProcess);
    CloseHandle(info.hThread);
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(process.get(), 60000));
    DWORD exitCode = ~0u;
    GetExitCodeProcess(process.get(), &exitCode);
    return exitCode;
}

// The 32-bit reg.exe: an independent reader of the entry.
bool EntryVisibleToRegExe()
{
    return RunCapture("C:\\windows\\syswow64\\reg.exe query \"HKLM\\" + UninstFixture::EntryKey() + "\"").exitCode == 0;
}

TEST_F(StandaloneUninstall, ReturnsZeroOnlyWhenTheSiteIsGoneAndTheLockIsFree)
{
    InstallSite({"a.cfg", "b.dat"});

    EXPECT_EQ(0u, RunAndWaitForStartedProcess(UninstallString() + " -unat"));

    // Right after the return, before anything else could finish the work.
    EXPECT_FALSE(DirectoryExists(SiteDir()));
    InstallationLock nextRun;
    EXPECT_TRUE(nextRun.TryTake());
    EXPECT_FALSE(EntryVisibleToRegExe());
    // The copy that did the work still goes at the next restart.
    std::vector<std::string> copies = NewTemporaryCopies();
    ASSERT_EQ(1u, copies.size());
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(copies[0])) << copies[0];
}

// The registered uninstaller hands its work to a copy it waits for, as an
// installation's relocation does; the copy still cleans up after a killed
// installation of the site first, as the program started on its own would.
TEST_F(StandaloneUninstall, TheCopyCleansUpAfterAKilledInstallationFirst)
{
    InstallSite({"a.cfg"});
    const std::string leftover = SiteFile("killed.cfg");
    WriteWholeFile(leftover, "from the killed run");
    PlantJournal(REG_SZ, " \"-delFile=" + leftover + "\"");

    ProcessOutput run = RunCapture(UninstallString() + " -unat");

    EXPECT_EQ(0u, run.exitCode) << run.out;
    const std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_EQ(std::string("Cleaning up an interrupted installation of ") + UninstSite, lines[0]);
    EXPECT_EQ("Rollback: Deleting file '" + leftover + "' succeeded.", lines[1]);
    EXPECT_FALSE(DirectoryExists(SiteDir()));
    EXPECT_NE(0u, RunCapture("C:\\windows\\syswow64\\reg.exe query \"HKLM\\" +
                                 std::string(InstallationJournal::KeyPath) + "\" /v " + UninstSite)
                      .exitCode)
        << "the journal is left";
    DeleteJournal();
}

TEST_F(StandaloneUninstall, HeldMainFileReturns13AndTheSiteCanStillBeRemovedLater)
{
    InstallSite({"a.cfg"});
    RIDez::UniqueFile held(
        CreateFileA(SiteFile("Ostrane.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);

    ProcessOutput stopped = RunCapture(UninstallString() + " -unat");

    EXPECT_EQ(13u, stopped.exitCode) << stopped.out;
    EXPECT_EQ("ERROR: Uninstallation is canceled: The main file cannot be deleted.", SplitLines(stopped.out).back());
    EXPECT_TRUE(EntryVisibleToRegExe());
    // The site keeps a registered uninstaller that works.
    EXPECT_TRUE(FileExists(SiteFile("uninst.exe")));
    held.reset();
    ProcessOutput removed = RunCapture(UninstallString() + " -unat");
    EXPECT_EQ(0u, removed.exitCode) << removed.out;
    EXPECT_EQ(RemovalLines({"a.cfg"}), SplitLines(removed.out));
    EXPECT_FALSE(DirectoryExists(SiteDir()));
}

// The copy is ended outright while its first command holds it: it reports
// nothing, and the started process must not tell the script that the
// removal worked.
TEST_F(StandaloneUninstall, CopyThatDiesWithoutReportingIsAFailure)
{
    InstallSite({"a.cfg"});
    const std::string holder = std::string(UninstScratch) + "\\holder";
    const std::string eventName = "OstraneStandaloneHolder-" + std::to_string(GetCurrentProcessId());
    RIDez::UniqueHandle proceed(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
    ASSERT_TRUE(CopyFileA(BuildPath("OstraneDouble.exe").c_str(), (holder + ".exe").c_str(), FALSE));
    WriteWholeFile(holder + ".exitcodes", "unat=0\n");
    WriteWholeFile(holder + ".waitfor", eventName);
    SetEntryValue("UninstallParam",
                  "-execNow=" + holder + ".exe" + ReadRegistryString(HKEY_LOCAL_MACHINE, EntryKey(), "UninstallParam"));

    ProcessOutput run;
    std::thread started([&] { run = RunCapture(UninstallString() + " -unat", 60000); });
    struct Finish {
        HANDLE proceed;
        std::thread& started;
        ~Finish()
        {
            SetEvent(proceed);
            if (started.joinable())
                started.join();
        }
    } finish{proceed.get(), started};
    for (int waited = 0; waited < 600 && !FileExists(holder + ".cmdline"); ++waited)
        Sleep(100);
    DWORD holderId = 0;
    DWORD copyId = 0;
    ASSERT_TRUE(FindProcess("holder.exe", holderId, copyId)) << "the copy did not start its first command";
    RIDez::UniqueHandle copy(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, copyId));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(TerminateProcess(copy.get(), 9));
    WaitForSingleObject(copy.get(), 10000);
    SetEvent(proceed.get());
    started.join();

    EXPECT_EQ(13u, run.exitCode) << run.out;
    EXPECT_TRUE(FileExists(SiteFile("Ostrane.exe")));
}

TEST_F(StandaloneUninstall, LogHoldsBothProcessesAndEndsWithTheExitCode)
{
    const std::string chosen = std::string(UninstScratch) + "\\removal.log";

    struct Case {
        const char* what;
        std::string option;
    };
    for (const Case& c : {Case{"default file", ""}, Case{"-log=", " \"-log=" + chosen + "\""}}) {
        SCOPED_TRACE(c.what);
        InstallSite({"a.cfg"});
        ProcessOutput run = RunCapture(UninstallString() + " -unat" + c.option);

        EXPECT_EQ(0u, run.exitCode);
        if (c.option.empty()) {
            EXPECT_EQ(0u, run.logFile.find(TemporaryDirectory() + UninstSite + "-uninstall-")) << run.logFile;
        } else {
            EXPECT_EQ(chosen, run.logFile);
        }
        std::vector<std::string> log = SplitLines(ReadWholeFile(run.logFile));
        ASSERT_FALSE(log.empty()) << run.logFile;
        EXPECT_EQ("Tessaro Ostrane 4.26 uninstaller log", log[0]);
        // The started process's header, then the copy's, which wrote on in
        // the same file.
        EXPECT_EQ(2, std::count(log.begin(), log.end(), "Mode: unattended"));
        for (const std::string& line : RemovalLines({"a.cfg"}))
            EXPECT_NE(log.end(), std::find(log.begin(), log.end(), line)) << line;
        EXPECT_EQ("Exit code: 0", log.back());
        DeleteFileA(run.logFile.c_str());
    }
}

TEST_F(StandaloneUninstall, DeletionLeftForTheRestartIsAnnouncedAndCanEndWith3010)
{
    struct Case {
        const char* options;
        DWORD exitCode;
    };
    for (const Case& c : {Case{" -unat", 0u}, Case{" -unat -restartExitCode", 3010u}}) {
        SCOPED_TRACE(c.options);
        InstallSite({"a.cfg"});
        RIDez::UniqueFile held(
            CreateFileA(SiteFile("a.cfg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);

        ProcessOutput run = RunCapture(UninstallString() + c.options);

        EXPECT_EQ(c.exitCode, run.exitCode) << run.out;
        std::vector<std::string> lines = SplitLines(run.out);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ("Uninstall completed.", lines[lines.size() - 2]);
        EXPECT_EQ(kRestartLine, lines.back());
        std::vector<std::string> log = SplitLines(ReadWholeFile(run.logFile));
        EXPECT_NE(log.end(), std::find(log.begin(), log.end(), kRestartLine));
        EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "Exit code: " + std::to_string(c.exitCode)));
        // Until the restart the registry says so too, as reg.exe reads it.
        EXPECT_EQ(0u, RunCapture("C:\\windows\\syswow64\\reg.exe query HKLM\\SOFTWARE\\Tessaro\\RestartRequired /v " +
                                 std::string(UninstSite))
                          .exitCode);
        // The key is volatile, which Windows forgets at the restart: it holds
        // no lasting subkey.
        HKEY lasting = nullptr;
        EXPECT_EQ(ERROR_CHILD_MUST_BE_VOLATILE,
                  RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessaro\\RestartRequired\\lasting", 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &lasting, nullptr));
        if (lasting) {
            RegCloseKey(lasting);
            RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessaro\\RestartRequired\\lasting");
        }
        held.reset();
        RemoveTree(SiteDir());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessaro\\RestartRequired");
    }
}

// A command whose name no kind spells (a later version's, or a misspelt
// one) is left alone as before, and said so in the log alone.
TEST_F(StandaloneUninstall, UnrecognizedCommandIsLeftAloneAndNotedInTheLogOnly)
{
    InstallSite({"a.cfg"});
    RIDez::RegKey entry("HKEY_LOCAL_MACHINE\\" + EntryKey(), RIDez::ErrorMode::Recording);
    std::string params;
    ASSERT_TRUE(entry.QueryString("UninstallParam", true, params));
    SetEntryValue("UninstallParam", params + " \"-delFiel=" + SiteFile("a.cfg") + "\"");

    ProcessOutput run = RunCapture(UninstallString() + " -unat");

    EXPECT_EQ(0u, run.exitCode);
    EXPECT_EQ(RemovalLines({"a.cfg"}), SplitLines(run.out));
    std::vector<std::string> log = SplitLines(ReadWholeFile(run.logFile));
    const std::string note = "[note] Unrecognized undo command in the Uninstall entry of " + std::string(UninstSite) +
                             ", left alone: -delFiel=" + SiteFile("a.cfg");
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), note)) << ReadWholeFile(run.logFile);
    DeleteFileA(run.logFile.c_str());
}

TEST_F(StandaloneUninstall, LogThatCannotBeWrittenChangesNothingButOneWarning)
{
    InstallSite({"a.cfg"});

    ProcessOutput run = RunCapture(UninstallString() + " -unat \"-log=" + std::string(UninstScratch) +
                                   "\\no such folder\\x.log\"");

    EXPECT_EQ(0u, run.exitCode);
    EXPECT_EQ("", run.logFile);
    std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines.back().find("Warning: the log file '" + std::string(UninstScratch) + "\\no such folder\\x.log'"))
        << lines.back();
    lines.pop_back();
    EXPECT_EQ(RemovalLines({"a.cfg"}), lines);
    EXPECT_FALSE(DirectoryExists(SiteDir()));
}

}  // namespace
