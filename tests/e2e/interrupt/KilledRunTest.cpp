// An installation ended outright (TerminateProcess, as a deployment tool's
// time-out or a power loss ends it) at several points, and what the next run
// makes of the journal it left: the same command cleans up and installs, the
// uninstaller cleans up and is done, a journal of what no longer exists goes
// quietly, and one that cannot be read stops both with a clear exit.
#include "installer/common/InstallationJournal.h"
#include "installer/common/UninstallEntry.h"
#include "payload/ResourceIds.h"
#include "tests/support/ConsoleLines.h"
#include "tests/support/InstallerVariant.h"
#include "tests/support/RegistrationLines.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WatchedRun.h"
#include "tests/unit/environment/WineVersionCopy.h"
#include "tools/packer/PayloadWriter.h"

#include "actions/RebootDelete.h"
#include "rudaz/Handles.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr char Root[] = "C:\\OstraneKillE2E";
const std::string Dir = std::string(Root) + "\\Ostrane-Kill";
constexpr char Site[] = "Ostrane-Kill";
const std::string CleaningUp = std::string("Cleaning up an interrupted installation of ") + Site;

std::string InstallArgs() { return " -installDir=" + Dir + " -acceptEULA"; }

bool JournalExists(const char* site = Site)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, InstallationJournal::KeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    bool exists = RegQueryValueExA(key, site, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return exists;
}

void WriteJournal(DWORD type, const std::string& data)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, InstallationJournal::KeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, Site, 0, type, reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>(data.size() + 1));
    RegCloseKey(key);
}

void DeleteJournal(const char* site = Site)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, InstallationJournal::KeyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, site);
    RegCloseKey(key);
}

// The default site, which alone owns the settings-file association.
const std::string DefaultDir = std::string(Root) + "\\Kill-Default";
constexpr char DefaultSite[] = "Ostrane";
constexpr char OtherProgId[] = "Other.Editor.Document.1";

// Wine's cmd's answer, ".osf=<ProgID>"; empty when it knows none.
std::string Assoc()
{
    const Lines lines = SplitLines(RunCapture("C:\\windows\\syswow64\\cmd.exe /c assoc .osf").out);
    return lines.empty() ? std::string() : lines[0];
}

// The directory's access list as GetFileSecurityA gives it, the descriptor's
// bytes (empty when it cannot be read).
std::string DaclOf(const std::string& path)
{
    DWORD size = 0;
    GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::string bytes(size, '\0');
    if (size == 0 || !GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, &bytes[0], size, &size))
        return std::string();
    return bytes;
}

Lines OwnLines(const std::string& out)
{
    ProcessOutput output;
    output.out = out;
    SplitOffLogFileLine(output);
    if (!output.logFile.empty())
        DeleteFileA(output.logFile.c_str());
    return SplitLines(output.out);
}

bool Contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One package for every test: the server's test double, held in its
// service registration run and in its set-up run by an event each, the real
// COM server and a large file that takes a while to write.
class KilledRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string tag = std::to_string(GetCurrentProcessId());
        s_service = new Held("service", "OstraneKillE2E-service-" + tag);
        s_setUp = new Held("install", "OstraneKillE2E-install-" + tag);
        std::string doubleProgram = ReadWholeFile(BuildPath("OstraneDouble.exe"));
        std::string server = ReadWholeFile(BuildPath("package-stage\\OstraneCfgManip.dll"));
        ASSERT_FALSE(doubleProgram.empty());
        ASSERT_FALSE(server.empty());
        const std::string waitFor = s_service->Line() + "\n" + s_setUp->Line();
        Packer::Bytes stream;
        Packer::AppendFile(stream, "Ostrane.exe", Packer::Bytes(doubleProgram.begin(), doubleProgram.end()));
        Packer::AppendFile(stream, "Ostrane.waitfor", Packer::Bytes(waitFor.begin(), waitFor.end()));
        Packer::AppendFile(stream, "large.bin", Packer::Bytes(128u << 20, 0));
        Packer::AppendFile(stream, "OstraneCfgManip.dll", Packer::Bytes(server.begin(), server.end()));
        s_variant = new InstallerVariant("OstraneKillE2E.exe");
        s_variant->ReplaceResource("BINARY", IDR_PAYLOAD, Packer::CompressLzmaAlone(stream, 1u << 20));
    }
    static void TearDownTestSuite()
    {
        delete s_variant;
        delete s_service;
        delete s_setUp;
    }
    void SetUp() override
    {
        Clean();
        ASSERT_TRUE(CreateDirectoryA(Root, nullptr));
        LetAllGo();
    }
    void TearDown() override
    {
        LetAllGo();
        Clean();
    }
    static void Clean()
    {
        RemoveSiteRegistrations(Dir, Site);
        RemoveSiteRegistrations(DefaultDir, DefaultSite);
        DeleteMachineTree(std::string("SOFTWARE\\Classes\\") + OtherProgId);
        RemoveTree(Root);
        CancelDeleteOnReboot(Dir);
        CancelDeleteOnReboot(DefaultDir);
        DeleteJournal();
        DeleteJournal(DefaultSite);
    }

    // An event that holds the double in one of its modes while it is reset.
    struct Held {
        Held(const char* mode, const std::string& name)
            : mode(mode), name(name), event(CreateEventA(nullptr, TRUE, TRUE, name.c_str()))
        {
        }
        std::string Line() const { return mode + "=" + name; }
        std::string mode;
        std::string name;
        RIDez::UniqueHandle event;
    };
    static void LetAllGo()
    {
        SetEvent(s_service->event.get());
        SetEvent(s_setUp->event.get());
    }
    static std::string Command(const std::string& dir = Dir)
    {
        return Quoted(s_variant->Path()) + " -installDir=" + dir + " -acceptEULA";
    }

    // Runs the package into dir, holding the double in held (none: nullptr),
    // and ends the run outright once its output holds text or the double has
    // recorded its held run.
    void RunAndKill(Held* held, const std::string& text, const std::string& dir = Dir, const char* site = Site)
    {
        if (held)
            ResetEvent(held->event.get());
        WatchedRun run(Command(dir));
        bool reached = false;
        for (int waited = 0; waited < 1200 && !reached; ++waited) {
            reached = held ? ReadWholeFile(dir + "\\Ostrane.cmdline").find(" -" + held->mode) != std::string::npos
                           : run.Output().find(text) != std::string::npos;
            if (!reached)
                Sleep(50);
        }
        ASSERT_TRUE(reached) << run.Output();
        ASSERT_TRUE(TerminateProcess(run.Process(), 1));
        WaitForSingleObject(run.Process(), 30000);
        // A held double of the killed run goes on and ends.
        LetAllGo();
        run.Wait(30000);
        EXPECT_TRUE(JournalExists(site)) << "the killed run left no journal";
    }

    static Held* s_service;
    static Held* s_setUp;
    static InstallerVariant* s_variant;
};

KilledRun::Held* KilledRun::s_service = nullptr;
KilledRun::Held* KilledRun::s_setUp = nullptr;
InstallerVariant* KilledRun::s_variant = nullptr;

// The same command again: it cleans up first, each step a rollback line,
// then installs as if alone; removed afterwards, the site leaves nothing.
TEST_F(KilledRun, SameCommandAgainCleansUpThenInstalls)
{
    const struct {
        const char* what;
        Held* held;        // the double's run that holds the installation
        std::string line;  // or the output line it is killed at
        Lines cleanup;     // the rollback lines of the next run, where they are known
    } cases[] = {
        // The half-written file, the main file before it, the directory.
        {"during the payload", nullptr, "Installing " + Dir + "\\large.bin",
         {"Rollback: Deleting main file '" + Dir + "\\Ostrane.exe' succeeded.",
          "Rollback: Deleting file '" + Dir + "\\Ostrane.waitfor' succeeded.",
          "Rollback: Deleting file '" + Dir + "\\large.bin' succeeded.",
          "Rollback: Removing directory '" + Dir + "' succeeded."}},
        {"during the service registration", s_service, "", {}},
        // Everything registered, the Uninstall entry too.
        {"while the server's set-up runs", s_setUp, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunAndKill(c.held, c.line);

        ProcessOutput again = RunCapture(Command());
        EXPECT_EQ(again.exitCode, 0u) << again.out;
        const Lines lines = SplitLines(again.out);
        ASSERT_GE(lines.size(), 3u) << again.out;
        EXPECT_EQ(lines[0], ProductKeyLine);
        EXPECT_EQ(lines[1], CleaningUp);
        // Every line of the cleanup is a rollback line, and it is followed by
        // the installation's own first line.
        const auto installing = std::find(lines.begin(), lines.end(), "Installing " + Dir + "\\Ostrane.exe");
        ASSERT_NE(installing, lines.end());
        for (auto line = lines.begin() + 2; line != installing; ++line)
            EXPECT_EQ(line->rfind("Rollback: ", 0), 0u) << *line;
        if (!c.cleanup.empty()) {
            EXPECT_EQ(Lines(lines.begin() + 2, installing), c.cleanup);
        }
        // (The double's record keeps the directory of the killed run, which
        // the cleanup therefore queues for the restart, so a restart line
        // may follow.)
        EXPECT_TRUE(Contains(lines, "Tessaro Ostrane 4.26 installation completed.")) << again.out;
        EXPECT_FALSE(JournalExists());

        // What the next run installed is all there is: its removal leaves
        // nothing of either run behind.
        ProcessOutput removal = RunCapture(Quoted(BuildPath("uninst.exe")) + " " + Site + " -unat");
        EXPECT_EQ(removal.exitCode, 0u) << removal.out;
        EXPECT_EQ(ListFiles(Dir), Lines{"Ostrane.cmdline"});
        EXPECT_FALSE(MachineKeyExists(UninstallEntry::KeyPath(Site)));
        EXPECT_FALSE(MachineKeyExists(ServerClassKey()));
        EXPECT_FALSE(DirectoryExists(StartMenuFolderOf(Site)));
        Clean();
        ASSERT_TRUE(CreateDirectoryA(Root, nullptr));
    }
}

// Whether the double held in a step records its run with that mode within a
// minute: the run is then waiting on it.
bool DoubleReached(const std::string& dir, const std::string& mode)
{
    for (int waited = 0; waited < 1200; ++waited) {
        if (ReadWholeFile(dir + "\\Ostrane.cmdline").find(" -" + mode) != std::string::npos)
            return true;
        Sleep(50);
    }
    return false;
}

// The processes whose parent is the given one, opened to wait on.
std::vector<RIDez::UniqueHandle> ChildrenOf(DWORD parentId)
{
    std::vector<RIDez::UniqueHandle> children;
    RIDez::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = snapshot && Process32First(snapshot.get(), &entry); more;
         more = Process32Next(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID == parentId && entry.th32ProcessID != parentId)
            children.emplace_back(OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID));
    }
    return children;
}

// A deployment tool's time-out ends the installer alone while a child it
// waits for hangs (the double held in its service registration, or in the
// server's set-up): the child ends with it, so the same command started at
// once cleans up and installs instead of finding the site's program held.
TEST_F(KilledRun, SameCommandRightAfterATimeOutKillInstalls)
{
    for (Held* held : {s_service, s_setUp}) {
        SCOPED_TRACE(held->mode);
        ResetEvent(held->event.get());
        WatchedRun run(Command());
        ASSERT_TRUE(DoubleReached(Dir, held->mode)) << run.Output();
        std::vector<RIDez::UniqueHandle> children = ChildrenOf(run.ProcessId());
        ASSERT_EQ(children.size(), 1u) << "the held double";
        ASSERT_TRUE(TerminateProcess(run.Process(), 1));

        // Still held by its event, the double ends with the installer. (The
        // event is let go only then, for the next run's own double.)
        EXPECT_EQ(WaitForSingleObject(children[0].get(), 10000), WAIT_OBJECT_0) << "the killed run's child lives on";
        LetAllGo();
        run.Wait(30000);
        ProcessOutput again = RunCapture(Command());

        EXPECT_EQ(again.exitCode, 0u) << again.out;
        const Lines lines = SplitLines(again.out);
        ASSERT_GE(lines.size(), 2u) << again.out;
        EXPECT_EQ(lines[1], CleaningUp);
        EXPECT_EQ(lines.back(), "Tessaro Ostrane 4.26 installation completed.") << again.out;
        EXPECT_FALSE(JournalExists());
        EXPECT_TRUE(MachineKeyExists(UninstallEntry::KeyPath(Site)));
        Clean();
        ASSERT_TRUE(CreateDirectoryA(Root, nullptr));
    }
}

// A run killed between starting a child suspended and putting it into its
// job leaves that child suspended for ever, holding the site's program; the
// next run's cleanup ends it before it deletes the program.
TEST_F(KilledRun, SameCommandAgainEndsWhatStillRunsTheSitesProgram)
{
    RunAndKill(s_service, "");
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::string commandLine = Quoted(Dir + "\\Ostrane.exe") + " -service";
    ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                               &startup, &info));
    RIDez::UniqueHandle orphan(info.hProcess);
    RIDez::UniqueHandle orphanThread(info.hThread);

    ProcessOutput again = RunCapture(Command());

    EXPECT_EQ(again.exitCode, 0u) << again.out;
    EXPECT_TRUE(Contains(SplitLines(again.out), "Rollback: Ending the process of '" + Dir + "\\Ostrane.exe' succeeded."))
        << again.out;
    EXPECT_EQ(WaitForSingleObject(orphan.get(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(JournalExists());
}

// NT 4.0 has no jobs: the child of a killed run goes on, and the next run's
// cleanup gives it a while to end before it deletes the site's programs,
// instead of failing at once with the journal kept.
TEST_F(KilledRun, WithoutJobsTheNextRunWaitsOutTheKilledRunsChild)
{
    wine_version::VersionedCopy nt4(s_variant->Path(), "nt40");
    const std::string command = Quoted(nt4.Path()) + InstallArgs();
    ResetEvent(s_setUp->event.get());
    WatchedRun run(command);
    ASSERT_TRUE(DoubleReached(Dir, s_setUp->mode)) << run.Output();
    std::vector<RIDez::UniqueHandle> children = ChildrenOf(run.ProcessId());
    ASSERT_EQ(children.size(), 1u) << "the held double";
    ASSERT_TRUE(TerminateProcess(run.Process(), 1));
    EXPECT_EQ(WaitForSingleObject(children[0].get(), 1000), static_cast<DWORD>(WAIT_TIMEOUT))
        << "no job as NT 4.0, yet the child ended with the run";

    // Let go later than the main file's own retries would wait.
    std::thread letGo([] {
        Sleep(6000);
        LetAllGo();
    });
    ProcessOutput again = RunCapture(command);
    letGo.join();
    run.Wait(30000);

    EXPECT_EQ(again.exitCode, 0u) << again.out;
    EXPECT_TRUE(Contains(SplitLines(again.out), CleaningUp)) << again.out;
    EXPECT_FALSE(JournalExists());
}

TEST_F(KilledRun, UninstallerCleansUpAKilledInstallationAndIsDone)
{
    RunAndKill(s_setUp, "");
    ASSERT_TRUE(MachineKeyExists(UninstallEntry::KeyPath(Site)));

    ProcessOutput removal = RunCapture(Quoted(BuildPath("uninst.exe")) + " " + Site + " -unat");
    EXPECT_EQ(removal.exitCode, 0u) << removal.out;
    const Lines lines = OwnLines(removal.out);
    ASSERT_GE(lines.size(), 3u) << removal.out;
    EXPECT_EQ(lines[0], CleaningUp);
    EXPECT_TRUE(Contains(lines, "Rollback: Unregistering service '" + Dir + "\\Ostrane.exe' succeeded."));
    EXPECT_TRUE(Contains(lines, "Rollback: Deleting registry key 'HKEY_LOCAL_MACHINE\\" +
                                    UninstallEntry::KeyPath(Site) + "' succeeded."));
    EXPECT_EQ(lines.back(), "Uninstall completed.");
    EXPECT_FALSE(JournalExists());
    EXPECT_EQ(ListFiles(Dir), Lines{"Ostrane.cmdline"});
    EXPECT_FALSE(MachineKeyExists(UninstallEntry::KeyPath(Site)));
    EXPECT_FALSE(MachineKeyExists(ServerClassKey()));
    EXPECT_FALSE(DirectoryExists(StartMenuFolderOf(Site)));
}

// What the run found and changed, and its own rollback would give back from
// memory: the access list of a directory that was there already, and the
// settings-file extension that another program held. A run killed after the
// association is cleaned up by the uninstaller or by the same command again,
// and both are given back; Wine's cmd tells whose the extension is. (Wine
// keeps no access list on a file and answers with one made from the Unix
// mode, so there the list compared is the same either way; on Windows it is
// the list the test read before the run.)
TEST_F(KilledRun, ExistingDirectoryAndAnotherProgramsExtensionAreGivenBack)
{
    const std::string cleaningUp = std::string("Cleaning up an interrupted installation of ") + DefaultSite;
    const std::string aclRestored = "Rollback: Restoring access list of directory '" + DefaultDir + "' succeeded.";
    const std::string reassociated = "Rollback: Reassociating extension '.osf'.";
    const std::string otherAssoc = std::string(".osf=") + OtherProgId;
    const std::string ownAssoc = std::string(".osf=") + SettingsProgId;
    const std::string uninstaller = Quoted(BuildPath("uninst.exe")) + " " + DefaultSite + " -unat";
    for (bool sameCommand : {false, true}) {
        SCOPED_TRACE(sameCommand ? "the same command again" : "the uninstaller");
        ASSERT_TRUE(CreateDirectoryA(DefaultDir.c_str(), nullptr));
        ASSERT_EQ(RunCapture(std::string("C:\\windows\\syswow64\\reg.exe add HKLM\\SOFTWARE\\Classes\\") +
                             OtherProgId + " /ve /d \"Other editor document\" /f")
                      .exitCode,
                  0u);
        ASSERT_EQ(RunCapture(std::string("C:\\windows\\syswow64\\reg.exe add HKLM\\SOFTWARE\\Classes\\.osf /ve /d ") +
                             OtherProgId + " /f")
                      .exitCode,
                  0u);
        const std::string before = DaclOf(DefaultDir);
        ASSERT_FALSE(before.empty());

        RunAndKill(s_service, "", DefaultDir, DefaultSite);
        ASSERT_EQ(Assoc(), ownAssoc) << "killed before the association";

        ProcessOutput next = RunCapture(sameCommand ? Command(DefaultDir) : uninstaller);
        EXPECT_EQ(next.exitCode, 0u) << next.out;
        const Lines lines = sameCommand ? SplitLines(next.out) : OwnLines(next.out);
        const auto cleanup = std::find(lines.begin(), lines.end(), cleaningUp);
        ASSERT_NE(cleanup, lines.end()) << next.out;
        // Followed by the installation's first line, or by the uninstaller's
        // last: it finds no entry left to remove.
        const auto cleanupEnd = std::find(cleanup, lines.end(),
                                          sameCommand ? "Installing " + DefaultDir + "\\Ostrane.exe"
                                                      : std::string("Uninstall completed."));
        ASSERT_NE(cleanupEnd, lines.end()) << next.out;
        if (!sameCommand) {
            EXPECT_EQ(cleanupEnd + 1, lines.end()) << next.out;
        }
        const Lines undone(cleanup + 1, cleanupEnd);
        for (const std::string& line : undone)
            EXPECT_EQ(line.rfind("Rollback: ", 0), 0u) << line;
        // The directory's list goes back after its files are gone; the
        // extension's key goes with the product's keys, then it is given back.
        ASSERT_GE(undone.size(), 2u) << next.out;
        EXPECT_EQ(undone[undone.size() - 2], reassociated) << next.out;
        EXPECT_EQ(undone.back(), aclRestored) << next.out;
        EXPECT_FALSE(JournalExists(DefaultSite));

        if (sameCommand) {
            // Installed as if alone; its removal gives the extension back
            // to the other program as its entry says.
            EXPECT_EQ(Assoc(), ownAssoc);
            ProcessOutput removal = RunCapture(uninstaller);
            EXPECT_EQ(removal.exitCode, 0u) << removal.out;
        } else {
            EXPECT_EQ(DaclOf(DefaultDir), before);
            EXPECT_TRUE(DirectoryExists(DefaultDir));
        }
        EXPECT_EQ(Assoc(), otherAssoc);
        EXPECT_FALSE(MachineKeyExists(UninstallEntry::KeyPath(DefaultSite)));
        Clean();
        ASSERT_TRUE(CreateDirectoryA(Root, nullptr));
    }
}

TEST_F(KilledRun, JournalOfWhatIsGoneIsDroppedQuietly)
{
    RunAndKill(nullptr, "Installing " + Dir + "\\large.bin");
    // Someone cleared the directory by hand meanwhile.
    RemoveTree(Dir);

    ProcessOutput again = RunCapture(Command());
    EXPECT_EQ(again.exitCode, 0u) << again.out;
    const Lines lines = SplitLines(again.out);
    EXPECT_FALSE(Contains(lines, CleaningUp)) << again.out;
    EXPECT_EQ(lines.at(1), "Installing " + Dir + "\\Ostrane.exe");
    EXPECT_FALSE(JournalExists());
}

// A journal that is not a list of commands is not guessed at: both programs
// say so, change nothing and leave it for someone to look at.
TEST_F(KilledRun, UnreadableJournalIsReportedAndLeftAlone)
{
    WriteJournal(REG_BINARY, "\x01\x02");
    const std::string line = std::string("ERROR: The journal of an interrupted installation of ") + Site +
                             " cannot be read (";
    ProcessOutput install = RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + InstallArgs());
    EXPECT_EQ(install.exitCode, 151u) << install.out;
    const Lines lines = SplitLines(install.out);
    ASSERT_EQ(lines.size(), 2u) << install.out;
    EXPECT_EQ(lines[1].rfind(line, 0), 0u) << lines[1];
    EXPECT_FALSE(DirectoryExists(Dir));

    ProcessOutput removal = RunCapture(Quoted(BuildPath("uninst.exe")) + " " + Site + " -unat");
    EXPECT_EQ(removal.exitCode, 15u) << removal.out;
    const Lines removalLines = OwnLines(removal.out);
    ASSERT_EQ(removalLines.size(), 1u) << removal.out;
    EXPECT_EQ(removalLines[0].rfind(line, 0), 0u) << removalLines[0];
    EXPECT_TRUE(JournalExists());
}

}  // namespace
