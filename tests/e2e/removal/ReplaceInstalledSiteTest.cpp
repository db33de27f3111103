// The real installer run over a site that is already installed: the old
// installation is removed through an uninstaller and the result channel
// before anything is installed, with the site's own registered uninstaller,
// or this installer's own copy for versions below 4.07; and a removal that
// fails ends the run with 107 unless -force is given.
#include "package/ServiceName.h"
#include "rudaz/Handles.h"
#include "tests/support/HoldingFolders.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/QuietDesktop.h"
#include "tests/support/Services.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/UninstallerCopies.h"

#include "installer/common/Product.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using OstranePackage::ServiceNameForDirectory;

const char kSite[] = "Ostrane-RmE2E";
const char kRoot[] = "C:\\OstraneRemovalE2E";
const char kDir[] = "C:\\OstraneRemovalE2E\\Ostrane-RmE2E";
const char kEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrane-RmE2E";

std::string InDir(const std::string& name) { return std::string(kDir) + "\\" + name; }

void SetValue(const char* name, const std::string& text) { SetRegistryString(HKEY_LOCAL_MACHINE, kEntry, name, text); }

std::string ReadValue(const char* name) { return ReadRegistryString(HKEY_LOCAL_MACHINE, kEntry, name); }

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// The lines of a run's log between its header and its exit code.
std::vector<std::string> LogBody(const std::string& path)
{
    std::vector<std::string> log = SplitLines(ReadWholeFile(path));
    const size_t start = IndexOf(log, "") + 1;  // the header ends with an empty line
    if (log.size() < start + 1)
        return {};
    return std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(start), log.end() - 1);
}

class ReplaceInstalledSite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDesktopQuietly(); }
    void SetUp() override
    {
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
    }
    void TearDown() override
    {
        Clean();
    }
    static void Clean()
    {
        RemoveSiteRegistrations(kDir, kSite);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kEntry);
        RemoveTree(kRoot);
        RemoveHoldingFolders(kSite);
    }
    static ProcessOutput Install(const std::string& extra = "")
    {
        return RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + " -installDir=" + kDir + " -acceptEULA" + extra);
    }
    std::vector<std::string> NewCopies() const { return m_copies.Fresh(); }

    UninstallerCopies m_copies;
    PendingDeletionsGuard m_pending;
};

TEST_F(ReplaceInstalledSite, InstalledSiteIsRemovedThroughItsUninstallerThenInstalledAgain)
{
    ProcessOutput first = Install();
    ASSERT_EQ(0u, first.exitCode) << first.out;
    const std::string params = ReadValue("UninstallParam");
    WriteWholeFile(InDir("stale.txt"), "from the old installation, not in the package");

    ProcessOutput again = Install();

    EXPECT_EQ(0u, again.exitCode) << again.out;
    std::vector<std::string> lines = SplitLines(again.out);
    ASSERT_GE(lines.size(), 4u) << again.out;
    EXPECT_EQ("Creating Tessaro registry key", lines[0]);
    EXPECT_EQ("Uninstalling the existing Ostrane-RmE2E 4.26 installation", lines[1]);
    EXPECT_EQ("", lines[2]);
    EXPECT_EQ("Installation information loaded succesfully.", lines[3]);
    // The removal has ended before the first file is written.
    const size_t completed = IndexOf(lines, "Uninstall completed.");
    ASSERT_LT(completed, lines.size()) << again.out;
    // The server's leftovers keep the old directory, which the removal says
    // and queues nothing for; the installation writes into it again.
    EXPECT_LT(IndexOf(lines, "Keeping directory '" + std::string(kDir) + "': it holds '" + InDir("Ostrane.osf") +
                                 "', which is kept."),
              completed)
        << again.out;
    EXPECT_EQ("", lines[completed + 1]);
    EXPECT_EQ("Installing " + InDir("Ostrane.exe"), lines[completed + 2]);
    EXPECT_TRUE(Contains(lines, "Deleting main file '" + InDir("Ostrane.exe") + "' succeeded."));
    EXPECT_TRUE(Contains(lines, "Deleting registry key 'HKEY_LOCAL_MACHINE\\" + std::string(kEntry) + "' succeeded."));
    EXPECT_EQ("Tessaro Ostrane 4.26 installation completed.", lines.back());
    // The new registration is complete again.
    EXPECT_EQ(params, ReadValue("UninstallParam"));
    EXPECT_TRUE(FileExists(InDir("uninst.exe")));
    EXPECT_TRUE(FileExists(InDir("stale.txt")));

    // The run's log holds the old uninstaller's lines where the console
    // shows them, and names the log that uninstaller wrote of its own.
    std::vector<std::string> log = LogBody(again.logFile);
    const std::string ownLogLine = "[note] The existing installation's uninstaller wrote its own log: ";
    const auto named = std::find_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.compare(0, ownLogLine.size(), ownLogLine) == 0;
    });
    ASSERT_NE(log.end(), named) << ReadWholeFile(again.logFile);
    const std::string ownLog = named->substr(ownLogLine.size());
    EXPECT_EQ(0u, ownLog.find(UninstallerCopies::TemporaryDirectory() + kSite + "-uninstall-")) << ownLog;
    EXPECT_NE(std::string::npos, ReadWholeFile(ownLog).find("Uninstall completed.")) << ownLog;
    // Right after the removal's closing empty line, before the first file.
    EXPECT_EQ("", *(named - 1));
    EXPECT_EQ("Installing " + InDir("Ostrane.exe"), *(named + 1));
    log.erase(named);
    EXPECT_EQ(lines, log);
    DeleteFileA(ownLog.c_str());
}

// The server's set-up fails on a settings file that is not there: its own
// reason goes to standard error as before, and the run's log has that
// reason and the step, program, command line and exit code that failed.
TEST_F(ReplaceInstalledSite, FailedSetUpRunIsRecordedInTheLogWithItsReason)
{
    const std::string missing = std::string(kRoot) + "\\missing.osf";
    ProcessOutput run = Install(" -settings=" + missing);

    EXPECT_EQ(2u, run.exitCode) << run.out;
    const std::string reason = "Ostrane: settings file " + missing + " cannot be used: ";
    EXPECT_EQ(0u, run.err.find(reason)) << run.err;
    std::vector<std::string> log = LogBody(run.logFile);
    const size_t reasonLine = static_cast<size_t>(std::find_if(log.begin(), log.end(), [&](const std::string& line) {
                                                      return line.compare(0, reason.size(), reason) == 0;
                                                  }) - log.begin());
    ASSERT_LT(reasonLine + 1, log.size()) << ReadWholeFile(run.logFile);
    EXPECT_EQ("[note] Failed step: the server's set-up; program: " + InDir("Ostrane.exe") + "; command line: \"" +
                  InDir("Ostrane.exe") + "\" -install -settingsFile=" + missing + "; exit code: 2",
              log[reasonLine + 1]);
}

// A blank in the site's name must not split it on the uninstaller's command
// line, or the registered uninstaller names no entry and the site can never
// be removed or replaced.
TEST_F(ReplaceInstalledSite, SiteNameWithABlankIsRemovedThroughItsRegisteredCommand)
{
    const std::string site = "Ostrane-Rm E2E";
    const std::string dir = std::string(kRoot) + "\\" + site;
    const std::string entry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + site;
    struct Registrations {
        Registrations(const std::string& d, const std::string& s, const std::string& e) : dir(d), site(s), entry(e)
        {
            Remove();
        }
        ~Registrations() { Remove(); }
        void Remove()
        {
            RemoveSiteRegistrations(dir, site);
            DeleteRegistryTree(HKEY_LOCAL_MACHINE, entry);
        }
        std::string dir, site, entry;
    } registrations(dir, site, entry);
    const std::string install = Quoted(BuildPath("OstraneInstaller.exe")) + " \"-installDir=" + dir + "\" -acceptEULA";

    ProcessOutput first = RunCapture(install);
    ASSERT_EQ(0u, first.exitCode) << first.out;
    EXPECT_EQ("\"" + dir + "\\uninst.exe\" \"" + site + "\" ",
              ReadRegistryString(HKEY_LOCAL_MACHINE, entry, "UninstallString"));
    EXPECT_EQ("\"" + site + "\"", ReadShortcut(StartMenuFolderOf(site) + "\\Uninstall " + site + ".lnk").arguments);

    ProcessOutput again = RunCapture(install);

    EXPECT_EQ(0u, again.exitCode) << again.out;
    std::vector<std::string> lines = SplitLines(again.out);
    EXPECT_TRUE(Contains(lines, "Deleting main file '" + dir + "\\Ostrane.exe' succeeded.")) << again.out;
    EXPECT_TRUE(Contains(lines, "Uninstall completed.")) << again.out;
    EXPECT_EQ("4.26", ReadRegistryString(HKEY_LOCAL_MACHINE, entry, "Version"));
}

TEST_F(ReplaceInstalledSite, OldVersionIsRemovedWithTheInstallersOwnUninstallerCopy)
{
    // An entry as an old version left it: its own uninstaller is gone, its
    // commands name one file.
    ASSERT_TRUE(CreateDirectoryA(kDir, nullptr));
    WriteWholeFile(InDir("old.cfg"), "old");
    SetValue("DisplayName", "Tessaro Ostrane-RmE2E 4.06 (remove only)");
    SetValue("UninstallString", "\"" + InDir("uninst.exe") + "\" Ostrane-RmE2E ");
    SetValue("UninstallParam", " \"-delFile=" + InDir("old.cfg") + "\" \"-delRegKey=HKEY_LOCAL_MACHINE\\" +
                                   std::string(kEntry) + "\"");
    SetValue("Version", "4.06");

    ProcessOutput run = Install();
    std::vector<std::string> copies = NewCopies();

    EXPECT_EQ(0u, run.exitCode) << run.out;
    std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_GE(lines.size(), 8u) << run.out;
    EXPECT_EQ(std::vector<std::string>({
                  "Creating Tessaro registry key",
                  "Uninstalling the existing Ostrane-RmE2E 4.06 installation",
                  "",
                  "Installation information loaded succesfully.",
                  "Deleting file '" + InDir("old.cfg") + "' succeeded.",
                  "Deleting registry key 'HKEY_LOCAL_MACHINE\\" + std::string(kEntry) + "' succeeded.",
                  "Uninstall completed.",
                  "",
              }),
              std::vector<std::string>(lines.begin(), lines.begin() + 8));
    // Written into a folder of its own in the temporary directory; once it
    // has ended, the run's end sweeps it, folder and queued deletions too.
    EXPECT_EQ(std::vector<std::string>{}, copies);
    for (const std::string& queued : PendingDeletionsGuard::DeletionsAsRegExeShowsThem())
        EXPECT_NE(0u, queued.find(UninstallerCopies::TemporaryDirectory() + UninstallerFolderName)) << queued;
    EXPECT_EQ("4.26", ReadValue("Version"));
}

TEST_F(ReplaceInstalledSite, FailedRemovalEndsWith107UnlessForced)
{
    ProcessOutput first = Install();
    ASSERT_EQ(0u, first.exitCode) << first.out;
    const std::string params = ReadValue("UninstallParam");
    SetValue("UninstallParam", params + " -broken");
    const std::string failure = "Uninstaller failed with error code 12: Loading uninstallation information failed";

    ProcessOutput refused = Install();

    EXPECT_EQ(107u, refused.exitCode) << refused.out;
    EXPECT_EQ(std::vector<std::string>({
                  "Creating Tessaro registry key",
                  "Uninstalling the existing Ostrane-RmE2E 4.26 installation",
                  "",
                  "ERROR: Uninstallation information is missing or corrupted.",
                  "",
                  failure + " (use /Force flag to override uninstallation failure); aborting",
              }),
              SplitLines(refused.out));

    ProcessOutput forced = Install(" -force");

    EXPECT_EQ(0u, forced.exitCode) << forced.out;
    std::vector<std::string> lines = SplitLines(forced.out);
    EXPECT_TRUE(Contains(lines, "Warning: " + failure)) << forced.out;
    EXPECT_EQ("Tessaro Ostrane 4.26 installation completed.", lines.back());
}

// What a restart owes after a replacement that gave the old site back: the
// site was not removed, only the link of its held file in the holding
// folder waits. The line says so, the value names that link, and the
// pending list holds nothing of the site itself.
void ExpectOnlyTheHoldingFolderWaits(const std::vector<std::string>& lines, const std::string& heldFile)
{
    const std::string folder = HoldingFolderNames(kSite).front();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("A restart of the computer is required to complete the removal of '" + folder + "', where " +
                  std::string(kSite) + " was kept aside during its replacement.",
              lines.back());
    const std::string value = RegExe("query HKLM\\SOFTWARE\\Tessaro\\RestartRequired /v " + std::string(kSite));
    EXPECT_NE(std::string::npos, value.find("REG_SZ    " + folder + "\\")) << value;
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(heldFile));
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(kDir));
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(folder));
    RegExe("delete HKLM\\SOFTWARE\\Tessaro\\RestartRequired /v " + std::string(kSite) + " /f");
}

TEST_F(ReplaceInstalledSite, LockedMainFileOfTheOldInstallationEndsWith107)
{
    ProcessOutput first = Install();
    ASSERT_EQ(0u, first.exitCode) << first.out;
    RIDez::UniqueFile held(
        CreateFileA(InDir("Ostrane.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);

    ProcessOutput run = Install();

    EXPECT_EQ(107u, run.exitCode) << run.out;
    std::vector<std::string> lines = SplitLines(run.out);
    EXPECT_TRUE(Contains(lines, "ERROR: Uninstallation is canceled: The main file cannot be deleted.")) << run.out;
    // The uninstaller had taken the server before it stopped (the held file
    // could not even run to remove the service): the half-removed site is
    // made whole again.
    const size_t abort = IndexOf(lines, "Uninstaller failed with error code 13: Uninstallation failed partally or "
                                        "completely (use /Force flag to override uninstallation failure); aborting");
    ASSERT_LT(abort, lines.size()) << run.out;
    // The kept link of the held file cannot go with the holding folder: it
    // waits for the restart, and the run says so.
    EXPECT_EQ(std::vector<std::string>({
                  "Rollback: restoring the previous installation of Ostrane-RmE2E 4.26",
                  "Rollback: registering the previous server " + InDir("OstraneCfgManip.dll"),
              }),
              std::vector<std::string>(lines.begin() + abort + 1, lines.end() - 1))
        << run.out;
    ExpectOnlyTheHoldingFolderWaits(lines, InDir("Ostrane.exe"));
    EXPECT_TRUE(ServiceExists(ServiceNameForDirectory(std::string(kDir))));
    held.reset();
}

// A package file held open survives the removal, which queues it; the new
// installation then finds it in its way (104) and gives the old site back,
// which takes that queued deletion back. What stays queued is the held
// file's second name in the holding folder, not anything of the site.
TEST_F(ReplaceInstalledSite, HeldPackageFileEndsWith104AndOnlyTheHoldingFolderWaitsForTheRestart)
{
    ProcessOutput first = Install();
    ASSERT_EQ(0u, first.exitCode) << first.out;
    const std::string file = InDir("OstraneCfgManip.idl");
    RIDez::UniqueFile held(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);

    ProcessOutput run = Install(" -restartExitCode");

    // A failure keeps its code: -restartExitCode turns only a success into 3010.
    EXPECT_EQ(104u, run.exitCode) << run.out;
    std::vector<std::string> lines = SplitLines(run.out);
    EXPECT_TRUE(Contains(lines, "Target file '" + file + "' already exists, aborting")) << run.out;
    EXPECT_TRUE(Contains(lines, "Rollback: restoring the previous installation of Ostrane-RmE2E 4.26")) << run.out;
    ExpectOnlyTheHoldingFolderWaits(lines, file);
    EXPECT_TRUE(FileExists(InDir("Ostrane.exe")));
    EXPECT_TRUE(ServiceExists(ServiceNameForDirectory(std::string(kDir))));
    held.reset();
}

}  // namespace

namespace {

// The removal keeps the site's configuration, so a reinstallation may well
// be handed that very file as its settings: it is already in place, in any
// of the path's forms.
TEST_F(ReplaceInstalledSite, ReinstallWithTheSitesOwnSettingsFileKeepsIt)
{
    ProcessOutput first = Install();
    ASSERT_EQ(0u, first.exitCode) << first.out;
    const std::string config = InDir("Ostrane.osf");
    WriteWholeFile(config, "; edited by the administrator\r\n");
    char shortPath[MAX_PATH] = {};
    ASSERT_NE(0u, GetShortPathNameA(config.c_str(), shortPath, MAX_PATH));

    for (const std::string& named : {config, std::string(shortPath)}) {
        SCOPED_TRACE(named);
        ProcessOutput again = Install(" -settings=" + named);

        EXPECT_EQ(0u, again.exitCode) << again.out;
        std::vector<std::string> lines = SplitLines(again.out);
        EXPECT_TRUE(Contains(lines, "Ostrane: keeping the existing configuration " + config)) << again.out;
        EXPECT_EQ("Tessaro Ostrane 4.26 installation completed.", lines.back());
        EXPECT_EQ("; edited by the administrator\r\n", ReadWholeFile(config));
    }
}

}  // namespace

namespace {

// The removal cannot take the directories (the server's configuration stays
// in the site's directory), and no restart could: it says so and queues
// neither. The replacement finds them as the earlier installation left them
// and records them for the next removal as that installation did; nothing
// is left pending.
TEST_F(ReplaceInstalledSite, ReplacementRecordsTheParentTheRemovalKept)
{
    const std::string parent = std::string(kRoot) + "\\Made";
    const std::string dir = parent + "\\" + kSite;
    struct Registrations {
        explicit Registrations(const std::string& d) : dir(d) { RemoveSiteRegistrations(dir, kSite); }
        ~Registrations() { RemoveSiteRegistrations(dir, kSite); }
        std::string dir;
    } registrations(dir);
    const std::string install = Quoted(BuildPath("OstraneInstaller.exe")) + " -installDir=" + dir + " -acceptEULA";
    ProcessOutput first = RunCapture(install);
    ASSERT_EQ(0u, first.exitCode) << first.out;
    const std::string recorded = " \"-delDir=" + parent + "\"";
    ASSERT_NE(std::string::npos, ReadValue("UninstallParam").find(recorded));

    ProcessOutput again = RunCapture(install);

    ASSERT_EQ(0u, again.exitCode) << again.out;
    const std::vector<std::string> lines = SplitLines(again.out);
    EXPECT_TRUE(Contains(lines, "Keeping directory '" + dir + "': it holds '" + dir + "\\Ostrane.osf', which is kept."))
        << again.out;
    EXPECT_TRUE(Contains(lines, "Keeping directory '" + parent + "': it holds '" + dir + "', which stays."))
        << again.out;
    EXPECT_FALSE(Contains(lines, "A restart of the computer is required to complete the removal of " +
                                     std::string(kSite) + "."))
        << again.out;
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(parent));
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(dir));
    EXPECT_NE(std::string::npos, ReadValue("UninstallParam").find(recorded)) << ReadValue("UninstallParam");
}

}  // namespace
