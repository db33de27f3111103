// A replacement of the default site that fails after the old site was
// removed gives the old site back: its files byte for byte, its Uninstall
// entry (Wine's list of installed programs shows it), its links, its
// association and class, and its service, registered and running as it
// was. A replacement that succeeds leaves a service that ran running again.
// A replacement ended outright after the removal leaves the old site to the
// next run, which gives it back before anything else.
// Every state is read through Wine's own reg.exe, sc.exe and uninstaller.
#include "ZeDezOva/WinErrorText.h"
#include "installer/common/InstallationJournal.h"
#include "package/ServiceName.h"
#include "rudaz/Handles.h"
#include "rudaz/Registry.h"
#include "tests/support/HoldingFolders.h"
#include "tests/support/InstallerVariant.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/QuietDesktop.h"
#include "tests/support/RegistrationLines.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WatchedRun.h"
#include "tools/packer/PayloadWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

const char kSite[] = "Ostrane";
const char kRoot[] = "C:\\OstraneKeptE2E";
const char kDir[] = "C:\\OstraneKeptE2E\\Srv";
const char kHolding[] = "C:\\~Srv.kept";
const char kEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrane";

std::string InDir(const std::string& name) { return std::string(kDir) + "\\" + name; }

std::string ServiceName() { return OstranePackage::ServiceNameForDirectory(std::string(kDir)); }

std::string Sc(const std::string& arguments)
{
    return RunCapture("C:\\windows\\syswow64\\sc.exe " + arguments + " " + ServiceName()).out;
}

bool ServiceRunning() { return Sc("query").find("RUNNING") != std::string::npos; }

// The service's key as reg.exe shows it: start type, command line, account.
std::string ServiceKey()
{
    return RegExe("query \"HKLM\\System\\CurrentControlSet\\Services\\" + ServiceName() + "\" /v Start") +
           RegExe("query \"HKLM\\System\\CurrentControlSet\\Services\\" + ServiceName() + "\" /v ImagePath") +
           RegExe("query \"HKLM\\System\\CurrentControlSet\\Services\\" + ServiceName() + "\" /v ObjectName");
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The site's journal value and the record of what its replacement kept.
std::string RecordKey() { return std::string(InstallationJournal::KeyPath) + "\\" + kSite; }

bool JournalExists()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, InstallationJournal::KeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const bool exists = RegQueryValueExA(key, kSite, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return exists;
}

void DeleteJournal()
{
    DeleteMachineTree(RecordKey());
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, InstallationJournal::KeyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, kSite);
    RegCloseKey(key);
}

// The bytes of every file below a folder, by relative path.
std::map<std::string, std::vector<uint8_t>> FilesBelow(const std::string& folder)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const std::string& name : ListFiles(folder))
        files[name] = ReadFileBytes(folder + "\\" + name);
    return files;
}

// Everything of the site that other programs see.
struct SiteState {
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, std::vector<uint8_t>> startMenu;
    std::vector<uint8_t> adminLink;
    bool listed = false;
    std::string entry;
    std::string association;
    std::string serverClass;
    std::string serviceConfig;
    bool serviceRunning = false;

    static SiteState Read()
    {
        SiteState state;
        state.files = FilesBelow(kDir);
        state.startMenu = FilesBelow(StartMenuFolderOf(kSite));
        if (!AdminToolsLinkOf(kSite).empty() && FileExists(AdminToolsLinkOf(kSite)))
            state.adminLink = ReadFileBytes(AdminToolsLinkOf(kSite));
        const std::string listing = RunCapture("C:\\windows\\syswow64\\uninstaller.exe --list").out;
        state.listed = listing.find(std::string(kSite) + "|||") != std::string::npos;
        state.entry = RegExe("query \"HKLM\\" + std::string(kEntry) + "\"");
        state.association = RegExe("query \"HKLM\\SOFTWARE\\Classes\\.osf\" /s") +
                            RegExe("query \"HKLM\\SOFTWARE\\Classes\\" + std::string(SettingsProgId) + "\" /s");
        state.serverClass = RegExe("query \"HKLM\\" + ServerClassKey() + "\" /s");
        state.serviceConfig = ServiceKey();
        state.serviceRunning = ServiceRunning();
        return state;
    }
};

void ExpectSameSite(const SiteState& before, const SiteState& after)
{
    EXPECT_EQ(before.files.size(), after.files.size());
    for (const auto& file : before.files) {
        auto found = after.files.find(file.first);
        EXPECT_TRUE(found != after.files.end() && found->second == file.second) << file.first;
    }
    EXPECT_EQ(before.startMenu, after.startMenu);
    EXPECT_EQ(before.adminLink, after.adminLink);
    EXPECT_TRUE(after.listed);
    EXPECT_EQ(before.entry, after.entry);
    EXPECT_EQ(before.association, after.association);
    EXPECT_EQ(before.serverClass, after.serverClass);
    EXPECT_EQ(before.serviceConfig, after.serviceConfig);
    EXPECT_EQ(before.serviceRunning, after.serviceRunning);
}

class PreviousSiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDesktopQuietly(); }
    void SetUp() override
    {
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
    }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        RemoveSiteRegistrations(kDir, kSite);
        RemoveTree(kRoot);
        RemoveHoldingFolders("Srv");
        DeleteJournal();
    }
    static ProcessOutput Install(const std::string& extra = "", const std::string& installer = "")
    {
        return RunCapture(Quoted(installer.empty() ? BuildPath("OstraneInstaller.exe") : installer) +
                          " -installDir=" + kDir + " -acceptEULA" + extra);
    }
    // The site installed, its service made to start with Windows and
    // started, as an administrator would.
    static void InstallRunningSite()
    {
        ProcessOutput first = Install();
        ASSERT_EQ(0u, first.exitCode) << first.out;
        {
            RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
            RIDez::UniqueServiceHandle service(OpenServiceA(manager.get(), ServiceName().c_str(), SERVICE_CHANGE_CONFIG));
            ASSERT_TRUE(ChangeServiceConfigA(service.get(), SERVICE_NO_CHANGE, SERVICE_AUTO_START, SERVICE_NO_CHANGE,
                                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        }
        ASSERT_NE(std::string::npos, ServiceKey().find("REG_DWORD    0x2")) << ServiceKey();
        Sc("start");
        for (int i = 0; i < 50 && !ServiceRunning(); ++i)
            Sleep(100);
        ASSERT_TRUE(ServiceRunning()) << Sc("query");
    }

    // Replaces the running site with a package whose server is the test
    // double, held in its set-up run, and ends that run outright there:
    // the old site is removed, the new one registered up to its entry.
    static void ReplaceAndKill(const InstallerVariant& variant, HANDLE setUpHeld)
    {
        ResetEvent(setUpHeld);
        {
            WatchedRun run(Quoted(variant.Path()) + " -installDir=" + kDir + " -acceptEULA");
            bool held = false;
            for (int waited = 0; waited < 1200 && !held; ++waited) {
                held = ReadWholeFile(InDir("Ostrane.cmdline")).find(" -install") != std::string::npos;
                if (!held)
                    Sleep(50);
            }
            ASSERT_TRUE(held) << run.Output();
            ASSERT_TRUE(TerminateProcess(run.Process(), 1));
            WaitForSingleObject(run.Process(), 30000);
            SetEvent(setUpHeld);
            run.Wait(30000);
            ASSERT_NE(std::string::npos, run.Output().find("Uninstalling the existing Ostrane 4.26 installation"));
            ASSERT_TRUE(JournalExists()) << run.Output();
            ASSERT_TRUE(MachineKeyExists(RecordKey())) << run.Output();
            ASSERT_FALSE(FileExists(InDir("ostrstgs.exe"))) << "the old site was not removed";
        }
        // The double's own record of its runs belongs to neither site.
        DeleteFileA(InDir("Ostrane.cmdline").c_str());
    }

    PendingDeletionsGuard m_pending;
};

// The replacing package: the test double as the server, held in its set-up
// run by the event.
class HeldReplacement {
public:
    HeldReplacement()
        : m_event(CreateEventA(nullptr, TRUE, TRUE, ("OstraneKeptE2E-install-" + std::to_string(GetCurrentProcessId())).c_str()))
    {
        const std::string doubleProgram = ReadWholeFile(BuildPath("OstraneDouble.exe"));
        const std::string server = ReadWholeFile(BuildPath("package-stage\\OstraneCfgManip.dll"));
        EXPECT_FALSE(doubleProgram.empty());
        EXPECT_FALSE(server.empty());
        const std::string waitFor = "install=OstraneKeptE2E-install-" + std::to_string(GetCurrentProcessId());
        Packer::Bytes stream;
        Packer::AppendFile(stream, "Ostrane.exe", Packer::Bytes(doubleProgram.begin(), doubleProgram.end()));
        Packer::AppendFile(stream, "Ostrane.waitfor", Packer::Bytes(waitFor.begin(), waitFor.end()));
        Packer::AppendFile(stream, "OstraneCfgManip.dll", Packer::Bytes(server.begin(), server.end()));
        m_variant.ReplaceResource("BINARY", 130, Packer::CompressLzmaAlone(stream, 1u << 20));
    }
    ~HeldReplacement() { SetEvent(m_event.get()); }

    const InstallerVariant& Variant() const { return m_variant; }
    HANDLE Event() const { return m_event.get(); }

private:
    RIDez::UniqueHandle m_event;
    InstallerVariant m_variant{"OstraneKeptKillE2E.exe"};
};

// Three ways a replacement fails after the old site was removed: the new
// server's set-up refuses its settings file, a file of the old site that a
// running program holds is queued by the removal and then met by the new
// payload, and the removal itself stops at the held main file after the
// service and the class are gone.
TEST_F(PreviousSiteTest, FailedReplacementGivesTheOldSiteBack)
{
    struct Case {
        const char* what;
        const char* heldFile;  // held open for reading, as a running program holds its image
        std::string flags;
        DWORD exitCode;
    };
    const Case cases[] = {
        {"server set-up fails", nullptr, " -settings=C:\\OstraneKeptE2E\\missing.osf", 2},
        {"held file met again", "ostrctrl.exe", "", 104},
        {"removal stops at the held main file", "Ostrane.exe", "", 107},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallRunningSite();
        const SiteState before = SiteState::Read();
        // What is compared is there to be lost.
        ASSERT_TRUE(before.listed);
        ASSERT_FALSE(before.files.empty());
        ASSERT_FALSE(before.startMenu.empty());
        ASSERT_NE(std::string::npos, before.entry.find("UninstallParam"));
        ASSERT_NE(std::string::npos, before.association.find(SettingsProgId));
        ASSERT_NE(std::string::npos, before.serverClass.find("InprocServer32"));
        ASSERT_NE(std::string::npos, before.serviceConfig.find("ImagePath"));
        RIDez::UniqueFile held;
        if (c.heldFile) {
            held.reset(CreateFileA(InDir(c.heldFile).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
            ASSERT_TRUE(held);
        }

        ProcessOutput run = Install(c.flags);
        held.reset();

        EXPECT_EQ(c.exitCode, run.exitCode) << run.out;
        std::vector<std::string> lines = SplitLines(run.out);
        EXPECT_TRUE(Contains(lines, "Rollback: restoring the previous installation of Ostrane 4.26")) << run.out;
        EXPECT_TRUE(Contains(lines, "Rollback: starting service " + ServiceName() + " again")) << run.out;
        ExpectSameSite(before, SiteState::Read());
        // Nothing of the site is left to the next restart. The second link of
        // a file that was held open could not be deleted at once: it goes
        // at the restart, and takes the holding folder with it.
        EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(kDir));
        EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(InDir("ostrctrl.exe")));
        EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(InDir("Ostrane.exe")));
        EXPECT_EQ(c.heldFile != nullptr, DirectoryExists(kHolding));
        if (DirectoryExists(kHolding)) {
            EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(kHolding));
        }
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
    }
}

TEST_F(PreviousSiteTest, SuccessfulUpgradeStartsTheServiceThatRanAndDropsWhatWasKept)
{
    InstallRunningSite();
    WriteWholeFile(InDir("Ostrane.osf"), "edited by the administrator");

    ProcessOutput run = Install();

    EXPECT_EQ(0u, run.exitCode) << run.out;
    std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("Tessaro Ostrane 4.26 installation completed.", lines[lines.size() - 2]);
    EXPECT_EQ("Service " + ServiceName() + " was running before the upgrade and has been started again", lines.back());
    EXPECT_TRUE(ServiceRunning()) << Sc("query");
    EXPECT_FALSE(DirectoryExists(kHolding));
    EXPECT_EQ("edited by the administrator", ReadWholeFile(InDir("Ostrane.osf")));
}

// The new server registers no service (a double stands in for it): the
// installation is complete all the same, and a warning says why the service
// does not run.
TEST_F(PreviousSiteTest, ServiceThatCannotStartAfterTheUpgradeIsAWarning)
{
    InstallRunningSite();
    const std::string doubleProgram = ReadWholeFile(BuildPath("OstraneDouble.exe"));
    ASSERT_FALSE(doubleProgram.empty());
    Packer::Bytes stream;
    Packer::AppendFile(stream, "Ostrane.exe", Packer::Bytes(doubleProgram.begin(), doubleProgram.end()));
    const std::string server = ReadWholeFile(BuildPath("package-stage\\OstraneCfgManip.dll"));
    Packer::AppendFile(stream, "OstraneCfgManip.dll", Packer::Bytes(server.begin(), server.end()));
    InstallerVariant variant("OstraneKeptE2E.exe");
    variant.ReplaceResource("BINARY", 130, Packer::CompressLzmaAlone(stream, 1u << 20));

    ProcessOutput run = Install("", variant.Path());

    EXPECT_EQ(0u, run.exitCode) << run.out;
    EXPECT_EQ("Warning: service " + InDir("Ostrane.exe") + " was running before the upgrade and cannot be started again: " +
                  WinErrorText(ERROR_SERVICE_DOES_NOT_EXIST),
              SplitLines(run.out).back());
    EXPECT_FALSE(DirectoryExists(kHolding));
}

// -noRollback keeps what the failed run made, and only that: the new run
// stops at the held file, and the old files it did not get to are not put
// back beside the new ones.
TEST_F(PreviousSiteTest, NoRollbackRestoresNothing)
{
    ProcessOutput first = Install();
    ASSERT_EQ(0u, first.exitCode) << first.out;
    RIDez::UniqueFile held(
        CreateFileA(InDir("ostrctrl.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);

    ProcessOutput run = Install(" -noRollback");
    held.reset();

    EXPECT_EQ(104u, run.exitCode) << run.out;
    for (const std::string& line : SplitLines(run.out))
        EXPECT_EQ(std::string::npos, line.find("Rollback: ")) << line;
    EXPECT_TRUE(FileExists(InDir("Ostrane.exe")));
    EXPECT_FALSE(FileExists(InDir("ostrstgs.exe")));
    EXPECT_FALSE(FileExists(InDir("uninst.exe")));
}

// When the old site cannot be kept aside, a warning says so and the
// replacement goes on as it always did: a failure then leaves no site.
TEST_F(PreviousSiteTest, SiteThatCannotBeKeptAsideIsReplacedAfterAWarning)
{
    ProcessOutput first = Install();
    ASSERT_EQ(0u, first.exitCode) << first.out;
    for (const std::string& name : HoldingFolderNames("Srv"))
        WriteWholeFile(name, "someone else's");

    ProcessOutput run = Install(" -settings=C:\\OstraneKeptE2E\\missing.osf");

    EXPECT_EQ(2u, run.exitCode) << run.out;
    std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("Uninstalling the existing Ostrane 4.26 installation", lines[1]);
    EXPECT_EQ("Warning: The existing Ostrane 4.26 installation cannot be kept aside (C:\\~Srv.kept and "
              "C:\\~Srv.kept.2 to .10 already exist): if this installation fails, it will not be restored",
              lines[2]);
    EXPECT_FALSE(Contains(lines, "Rollback: restoring the previous installation of Ostrane 4.26"));
    EXPECT_FALSE(FileExists(InDir("Ostrane.exe")));
    EXPECT_EQ("someone else's", ReadWholeFile(kHolding));
}

// The same command again after the kill: the old site comes back first, as
// a rollback, and is then replaced as it would have been.
TEST_F(PreviousSiteTest, KilledReplacementGivesTheOldSiteBackToTheSameCommandAgain)
{
    InstallRunningSite();
    HeldReplacement replacement;
    ReplaceAndKill(replacement.Variant(), replacement.Event());
    if (HasFatalFailure())
        return;

    ProcessOutput again = Install("", replacement.Variant().Path());

    EXPECT_EQ(0u, again.exitCode) << again.out;
    const std::vector<std::string> lines = SplitLines(again.out);
    ASSERT_GE(lines.size(), 3u) << again.out;
    EXPECT_EQ(ProductKeyLine, lines[0]);
    EXPECT_EQ("Cleaning up an interrupted installation of Ostrane", lines[1]);
    // Every line of the cleanup is a rollback line (but the old server's
    // own report of the service it registers again); the old site is back
    // before the replacement removes it again.
    const auto uninstalling = std::find(lines.begin(), lines.end(), "Uninstalling the existing Ostrane 4.26 installation");
    ASSERT_NE(lines.end(), uninstalling) << again.out;
    for (auto line = lines.begin() + 2; line != uninstalling; ++line)
        EXPECT_TRUE(line->rfind("Rollback: ", 0) == 0 || line->rfind("Ostrane: service ", 0) == 0) << *line;
    const std::vector<std::string> cleanup(lines.begin() + 2, uninstalling);
    EXPECT_TRUE(Contains(cleanup, "Rollback: restoring the previous installation of Ostrane 4.26")) << again.out;
    EXPECT_TRUE(Contains(cleanup, "Rollback: restoring file " + InDir("ostrstgs.exe"))) << again.out;
    EXPECT_TRUE(Contains(cleanup, "Rollback: starting service " + ServiceName() + " again")) << again.out;
    EXPECT_TRUE(Contains(lines, "Tessaro Ostrane 4.26 installation completed.")) << again.out;
    EXPECT_FALSE(JournalExists());
    EXPECT_FALSE(MachineKeyExists(RecordKey()));
    for (const std::string& folder : HoldingFolderNames("Srv"))
        EXPECT_FALSE(DirectoryExists(folder)) << folder;
}

// Whatever follows the kill gives the old site back and leaves it so: the
// uninstaller, whose cleanup is all it does then, or an installation that
// fails after it replaced the old site once more.
TEST_F(PreviousSiteTest, KilledReplacementIsGivenBackByTheNextRunAlone)
{
    struct Case {
        const char* what;
        std::string command;
        DWORD exitCode;
        size_t cleaningUpLine;  // where the cleanup's first line stands
        std::string lastLine;   // empty: not compared
    };
    const Case cases[] = {
        {"the uninstaller", Quoted(BuildPath("uninst.exe")) + " " + kSite + " -unat", 16, 0,
         "The interrupted installation of Ostrane replaced an earlier one, which is restored; run the uninstaller "
         "again to remove it."},
        {"an installation that fails", Quoted(BuildPath("OstraneInstaller.exe")) + " -installDir=" + kDir +
                                           " -acceptEULA -settings=C:\\OstraneKeptE2E\\missing.osf",
         2, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallRunningSite();
        const SiteState before = SiteState::Read();
        ASSERT_TRUE(before.serviceRunning);
        HeldReplacement replacement;
        ReplaceAndKill(replacement.Variant(), replacement.Event());
        if (HasFatalFailure())
            return;

        ProcessOutput next = RunCapture(c.command);
        SplitOffLogFileLine(next);
        if (!next.logFile.empty())
            DeleteFileA(next.logFile.c_str());

        EXPECT_EQ(c.exitCode, next.exitCode) << next.out;
        const std::vector<std::string> lines = SplitLines(next.out);
        ASSERT_GT(lines.size(), c.cleaningUpLine) << next.out;
        EXPECT_EQ("Cleaning up an interrupted installation of Ostrane", lines[c.cleaningUpLine]);
        EXPECT_TRUE(Contains(lines, "Rollback: restoring the previous installation of Ostrane 4.26")) << next.out;
        if (!c.lastLine.empty()) {
            EXPECT_EQ(c.lastLine, lines.back());
        }
        // The cleanup's executor started the killed run's double once more.
        DeleteFileA(InDir("Ostrane.cmdline").c_str());
        ExpectSameSite(before, SiteState::Read());
        EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(kDir));
        EXPECT_FALSE(JournalExists());
        EXPECT_FALSE(MachineKeyExists(RecordKey()));
        for (const std::string& folder : HoldingFolderNames("Srv"))
            EXPECT_FALSE(DirectoryExists(folder)) << folder;
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
    }
}

// What a run ended outright leaves when it was still keeping the old site
// aside (a held link it had not recorded yet, nothing removed), or when it
// had committed and was deleting what it kept (its journal then undoes
// nothing): the next run deletes what was kept, without a line, and goes on.
TEST_F(PreviousSiteTest, KeptSiteOfARunKilledBeforeTheRemovalOrAfterTheCommitIsOnlyDeleted)
{
    const struct {
        const char* what;
        bool committed;
    } cases[] = {
        {"killed while keeping the old site aside", false},
        {"killed after the commit", true},
    };
    const std::string held = std::string(kHolding) + "\\";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessOutput first = Install();
        ASSERT_EQ(0u, first.exitCode) << first.out;
        ASSERT_TRUE(CreateDirectoryA(kHolding, nullptr));
        ASSERT_TRUE(CopyFileA(InDir("Ostrane.exe").c_str(), (held + "1").c_str(), TRUE));
        ASSERT_TRUE(CopyFileA(InDir("ostrstgs.exe").c_str(), (held + "2").c_str(), TRUE));
        RIDez::RegKey record(HKEY_LOCAL_MACHINE, RecordKey());
        record.SetString("Version", "4.26", false);
        record.SetString("Holding folder", kHolding, false);
        record.SetMultiString("Files", {InDir("Ostrane.exe"), held + "1"});
        if (c.committed) {
            const DWORD one = 1;
            ASSERT_TRUE(record.CreateKey(KEY_SET_VALUE));
            ASSERT_TRUE(record.SetValue("Dropping", REG_DWORD, &one, sizeof one));
            RIDez::RegKey journal(HKEY_LOCAL_MACHINE, InstallationJournal::KeyPath);
            journal.SetString(kSite, " \"-delFile=" + InDir("ostrstgs.exe") + "\"", false);
        }

        ProcessOutput run = Install();

        EXPECT_EQ(0u, run.exitCode) << run.out;
        const std::vector<std::string> lines = SplitLines(run.out);
        ASSERT_GE(lines.size(), 2u) << run.out;
        EXPECT_EQ("Uninstalling the existing Ostrane 4.26 installation", lines[1]);
        for (const std::string& line : lines)
            EXPECT_EQ(std::string::npos, line.find("Rollback: ")) << line;
        EXPECT_FALSE(JournalExists());
        EXPECT_FALSE(MachineKeyExists(RecordKey()));
        for (const std::string& folder : HoldingFolderNames("Srv"))
            EXPECT_FALSE(DirectoryExists(folder)) << folder;
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
    }
}

// Whatever a record's holding folder holds is deleted with it, so a folder
// that a run never gives that name to sweeps nothing: the text after its
// last backslash alone would take "C:\~x.kept/../victim" for one.
TEST_F(PreviousSiteTest, RecordNamingAFolderThatIsNoHoldingFolderSweepsNothing)
{
    const std::string victim = "C:\\OstraneKeptVictim";
    const char* const recorded[] = {
        "C:\\~x.kept/../OstraneKeptVictim",  // climbs out of a holding folder
        "C:\\~x.kept\\..\\OstraneKeptVictim",
        "C:\\OstraneKeptVictim",              // no holding folder's name at all
    };
    for (const char* folder : recorded) {
        SCOPED_TRACE(folder);
        ProcessOutput first = Install();
        ASSERT_EQ(0u, first.exitCode) << first.out;
        RemoveTree(victim);
        ASSERT_TRUE(CreateDirectoryA(victim.c_str(), nullptr));
        WriteWholeFile(victim + "\\precious.txt", "not the site's");
        RIDez::RegKey record(HKEY_LOCAL_MACHINE, RecordKey());
        record.SetString("Version", "4.26", false);
        record.SetString("Holding folder", folder, false);
        record.SetMultiString("Files", {InDir("Ostrane.exe"), victim + "\\precious.txt"});
        const DWORD one = 1;
        ASSERT_TRUE(record.CreateKey(KEY_SET_VALUE));
        ASSERT_TRUE(record.SetValue("Dropping", REG_DWORD, &one, sizeof one));

        ProcessOutput run = Install();

        EXPECT_EQ(0u, run.exitCode) << run.out;
        EXPECT_EQ("not the site's", ReadWholeFile(victim + "\\precious.txt"));
        EXPECT_FALSE(MachineKeyExists(RecordKey()));
        const std::string log = ReadWholeFile(run.logFile);
        EXPECT_NE(std::string::npos, log.find("\r\n[note] The record of the kept site names '" + std::string(folder) +
                                              "' as its holding folder, which is not one (a folder ~<name>.kept in "
                                              "the root of a volume): nothing is deleted from it\r\n"))
            << log;
        RemoveTree(victim);
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
    }
}

}  // namespace

namespace {

// The process that serves the site's service, as the Service Control
// Manager tells it; 0 when none does.
DWORD ServingProcess()
{
    RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    RIDez::UniqueServiceHandle service(OpenServiceA(manager.get(), ServiceName().c_str(), SERVICE_QUERY_STATUS));
    SERVICE_STATUS_PROCESS status = {};
    DWORD needed = 0;
    if (!service || !QueryServiceStatusEx(service.get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                                          sizeof status, &needed))
        return 0;
    return status.dwCurrentState == SERVICE_RUNNING ? status.dwProcessId : 0;
}

// An upgrade started with a damaged installer file stops nothing: the site
// and its service are as they were, served by the same process throughout.
TEST_F(PreviousSiteTest, UpgradeWithADamagedInstallerLeavesTheRunningSiteUntouched)
{
    InstallRunningSite();
    const SiteState before = SiteState::Read();
    const DWORD serving = ServingProcess();
    ASSERT_NE(serving, 0u);
    InstallerVariant damaged("OstraneDamagedUpgradeE2E.exe");
    damaged.DamageResource("BINARY", 130, 1000);

    ProcessOutput run = Install("", damaged.Path());

    EXPECT_EQ(152u, run.exitCode) << run.out;
    ExpectSameSite(before, SiteState::Read());
    EXPECT_EQ(serving, ServingProcess());
    EXPECT_FALSE(JournalExists());
    EXPECT_FALSE(DirectoryExists(kHolding));
}

}  // namespace
