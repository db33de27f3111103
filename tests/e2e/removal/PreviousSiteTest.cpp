// A replacement of the default site that fails after the old site was
// removed gives the old site back: its files byte for byte, its Uninstall
// entry (Wine's list of installed programs shows it), its links, its
// association and class, and its service, registered and running as it
// was. A replacement that succeeds leaves a service that ran running again.
// Every state is read through Wine's own reg.exe, sc.exe and uninstaller.
#include "ZeDezOva/WinErrorText.h"
#include "package/ServiceName.h"
#include "rudaz/Handles.h"
#include "tests/support/HoldingFolders.h"
#include "tests/support/InstallerVariant.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/QuietDesktop.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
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

    PendingDeletionsGuard m_pending;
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

}  // namespace
