// Interactive runs of the real installer under Wine: the window shows the
// sites registered on the machine, Cancel and the close box end with 202
// having changed nothing, a location the run would refuse is refused over
// the window, Install runs the installation with its progress window and
// question boxes and starts the control panel, and the folder browser's
// answer reaches the location box.
#include "tests/e2e/window/InstallerSession.h"
#include "tests/e2e/window/ProgressWatcher.h"

#include "actions/RebootDelete.h"
#include "installer/common/UninstallEntry.h"
#include "tests/support/InstallerVariant.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/LockHolder.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/TestWindows.h"

#include "tools/packer/PayloadWriter.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

enum Id {
    Location = 1001, Accept = 1006, LocationLink = 1007, RunPanel = 1012, SiteList = 1014, ReplaceSite = 1015,
    NewSite = 1016, NewDefault = 1017, NewNamed = 1018, SiteName = 1019, PackageLink = 1008,
};

const std::string Root = "C:\\OstraneWindowE2E";
// Wine's settings for the installer copy that runs without the rich-edit library.
const char NoRichEditSettings[] = "Software\\Wine\\AppDefaults\\OstraneNoRichEdit.exe";
// The maker's key, which every installation writes.
const char ProductKey[] = "SOFTWARE\\Tessaro";
// Sites the tests register; removed before and after every test.
const char* const TestSites[] = {"Ostrane", "Ostrane-WinLab", "Ostrane-WinTest", "Ostrane-Big"};
// Where a test installs the site Ostrane-Big.
const std::string BigSiteDir = Root + "\\Srv\\Ostrane-Big";

void RemoveSiteEntry(const std::string& site) { DeleteRegistryTree(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(site)); }

void WriteSiteEntry(const std::string& site, const std::string& directory, const std::string& version)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(site).c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    auto set = [&](const char* name, const std::string& value) {
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    };
    set("DisplayName", "Tessaro " + site + " " + version + " (remove only)");
    set("Version", version);
    set("InstallDir", directory);
    set("UninstallString", "\"" + directory + "\\uninst.exe\" \"" + site + "\"");
    RegCloseKey(key);
}

bool SiteEntryExists(const std::string& site) { return RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(site)); }

// A value of the site's Uninstall entry; empty when missing.
std::string SiteValue(const std::string& site, const char* name)
{
    char value[1024] = {};
    DWORD size = sizeof value - 1;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(site).c_str(), name, RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return "";
    return value;
}

// Where the tests install the site Ostrane-WinLab.
std::vector<std::string> InstalledDirectories()
{
    return {Root + "\\Lab Servers\\Ostrane-WinLab", Root + "\\Ostrane-WinLab"};
}

// The control panel's own record of its starts.
std::string PanelLog() { return Root + "-panel.log"; }

// The window of the control panel a run started, waiting for it to come up:
// the installer does not wait for it.
HWND WaitForPanel()
{
    HWND panel = FindWindowA("OstraneControlPanel", nullptr);
    for (int i = 0; i < 300 && !panel; ++i, Sleep(50))
        panel = FindWindowA("OstraneControlPanel", nullptr);
    return panel;
}

// The run ended with 0, the completion's box the only one it showed, and its
// last line says it is complete.
void ExpectCompletedAfterItsOneBox(InstallerSession& run, BoxAnswerer& boxes)
{
    EXPECT_EQ(run.WaitForExit(), 0u) << run.Output();
    std::vector<BoxAnswerer::Box> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Installation Completed");
    std::vector<std::string> lines = SplitLines(run.Output());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Tessaro Ostrane 4.26 installation completed.");
}

// Ends the control panel a run started and waits for its process: a panel
// left behind would hold the test's output open. Unless one is expected,
// only a panel that recorded its start is waited for.
void CloseStartedPanel(bool expected)
{
    if (!expected && !FileExists(PanelLog()) && !FindWindowA("OstraneControlPanel", nullptr))
        return;
    HWND panel = WaitForPanel();
    if (!panel)
        return;
    DWORD processId = 0;
    GetWindowThreadProcessId(panel, &processId);
    RIDez::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    PostMessageA(panel, WM_CLOSE, 0, 0);
    if (process)
        WaitForSingleObject(process.get(), 10000);
}

class InteractiveRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CanShowWindows())
            GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
        Clean();
        ASSERT_TRUE(CreateDirectoryA(Root.c_str(), nullptr));
        SetEnvironmentVariableA("OSTRANE_CONTROL_PANEL_LOG", PanelLog().c_str());
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        CloseStartedPanel(false);
        SetEnvironmentVariableA("OSTRANE_CONTROL_PANEL_LOG", nullptr);
        Clean();
    }
    static void Clean()
    {
        for (const char* site : TestSites)
            RemoveSiteEntry(site);
        // What the installations of the tests registered.
        for (const std::string& directory : InstalledDirectories())
            RemoveSiteRegistrations(directory, "Ostrane-WinLab");
        RemoveSiteRegistrations(BigSiteDir, "Ostrane-Big");
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, ProductKey);
        DeleteRegistryTree(HKEY_CURRENT_USER, NoRichEditSettings);
        RemoveTree(Root);
        DeleteFileA(PanelLog().c_str());
    }

    // Accepts the agreement, types the location and presses Install; the
    // completion box is answered by `boxes`.
    static void InstallTo(InstallerSession& run, const std::string& location)
    {
        run.Click(Accept);
        run.Type(Location, location);
        ASSERT_TRUE(run.Enabled(IDOK)) << location;
        // Posted: the installation runs inside the click.
        PostMessageA(run.Item(IDOK), BM_CLICK, 0, 0);
    }
};

TEST_F(InteractiveRunTest, TheWindowShowsTheSitesOfTheMachineAndCancelChangesNothing)
{
    const std::string labDir = Root + "\\Ostrane-WinLab";
    const std::string defaultDir = Root + "\\Tessaro Ostrane";
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> sites;  // name, directory, version
        std::string location;
        bool replace, newSite, newDefault, newDefaultEnabled, newNamed;
        const char* caption;
        bool closeBox;  // leave with the close box instead of Cancel
    } cases[] = {
        {"no site", {}, "", false, true, true, true, false, "Install", false},
        {"named sites only", {{"Ostrane-WinLab", labDir, "4.26"}, {"Ostrane-WinTest", Root + "\\T", "4.3"}}, labDir,
         true, false, false, true, false, "Replace", true},
        {"the default site", {{"Ostrane", defaultDir, "4.10"}}, defaultDir, true, false, false, false, true,
         "Upgrade", false},
        {"both", {{"Ostrane-WinLab", labDir, "4.26"}, {"Ostrane", defaultDir, "4.26"}}, defaultDir, true, false,
         false, false, true, "Replace", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* site : TestSites)
            RemoveSiteEntry(site);
        for (const auto& site : c.sites)
            WriteSiteEntry(site[0], site[1], site[2]);
        InstallerSession run;
        ASSERT_NE(run.Window(), nullptr);

        // Other sites of the prefix may be listed too; the test's come first
        // only when there are none of those, so the list is compared by count.
        if (c.sites.empty()) {
            EXPECT_EQ(run.Text(Location), "C:\\Program Files (x86)\\Tessaro Ostrane");
            EXPECT_FALSE(run.Visible(SiteList));
            EXPECT_FALSE(run.Enabled(ReplaceSite));
        } else {
            EXPECT_EQ(run.Text(Location), c.location);
            EXPECT_EQ(run.SiteRows(), static_cast<int>(c.sites.size()));
        }
        EXPECT_EQ(run.Checked(ReplaceSite), c.replace);
        EXPECT_EQ(run.Checked(NewSite), c.newSite);
        EXPECT_EQ(run.Checked(NewDefault), c.newDefault);
        EXPECT_EQ(run.Enabled(NewDefault), c.newDefaultEnabled);
        EXPECT_EQ(run.Checked(NewNamed), c.newNamed);
        EXPECT_EQ(run.Text(IDOK), c.caption);
        EXPECT_FALSE(run.Enabled(IDOK));
        EXPECT_TRUE(run.Checked(RunPanel));

        if (c.closeBox)
            PostMessageA(run.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            PostMessageA(run.Item(IDCANCEL), BM_CLICK, 0, 0);
        EXPECT_EQ(run.WaitForExit(), 202u);
        EXPECT_EQ(run.Output(), "");
        EXPECT_EQ(run.Errors(), "");
        for (const auto& site : c.sites)
            EXPECT_TRUE(SiteEntryExists(site[0])) << site[0];
        EXPECT_EQ(ListFiles(Root), std::vector<std::string>{});
        EXPECT_FALSE(FileExists(PanelLog()));
    }
}

// Escape, pressed in the location field as a user would, leaves the window
// the way Cancel does: 202, no line written, nothing installed.
TEST_F(InteractiveRunTest, EscapeLeavesWith202AndWritesNothing)
{
    InstallerSession run;
    ASSERT_NE(run.Window(), nullptr);

    PostMessageA(run.Item(Location), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageA(run.Item(Location), WM_KEYUP, VK_ESCAPE, 0xC0010001);

    EXPECT_EQ(run.WaitForExit(), 202u);
    EXPECT_EQ(run.Output(), "");
    EXPECT_EQ(run.Errors(), "");
    EXPECT_EQ(ListFiles(Root), std::vector<std::string>{});
}

TEST_F(InteractiveRunTest, InstallRunsTheInstallationAndStartsTheControlPanel)
{
    // Blanks in the path: the panel's command line quotes it.
    const std::string target = InstalledDirectories()[0];
    InstallerSession run;
    ASSERT_NE(run.Window(), nullptr);
    BoxAnswerer boxes(IDOK, run.ProcessId());

    InstallTo(run, target);

    ASSERT_NO_FATAL_FAILURE(ExpectCompletedAfterItsOneBox(run, boxes));
    // The window run is logged too: its box and its lines, then its exit code.
    std::vector<std::string> log = SplitLines(ReadWholeFile(run.LogFile()));
    ASSERT_FALSE(log.empty()) << run.LogFile();
    EXPECT_NE(std::find(log.begin(), log.end(), "Mode: interactive"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "[Installation Completed] Tessaro Ostrane 4.26 installation completed."),
              log.end());
    EXPECT_EQ(log.back(), "Exit code: 0");
    // The server's own set-up is told that a person is there.
    const std::vector<std::string> lines = SplitLines(run.Output());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Ostrane: interactive set-up complete."), lines.end())
        << run.Output();
    for (const auto& name : ListFiles(BuildPath("package-stage")))
        EXPECT_TRUE(FileExists(target + "\\" + name)) << name;
    EXPECT_TRUE(FileExists(target + "\\uninst.exe"));
    // The site is the location's last folder.
    EXPECT_EQ(SiteValue("Ostrane-WinLab", UninstallEntry::InstallDir), target);
    EXPECT_EQ(SiteValue("Ostrane-WinLab", UninstallEntry::DisplayName), "Tessaro Ostrane-WinLab 4.26 (remove only)");

    EXPECT_NE(WaitForPanel(), nullptr);
    EXPECT_EQ(ReadWholeFile(PanelLog()), "\"" + target + "\\ostrctrl.exe\" -FirstTime\r\n");
    CloseStartedPanel(true);
}

// The completion box says the installation is complete: a run ended outright
// while it is up (a deployment tool's time-out, a power loss) must leave
// nothing that would have the next run undo the site.
TEST_F(InteractiveRunTest, ARunEndedDuringTheCompletionBoxStaysInstalled)
{
    const std::string target = InstalledDirectories()[1];
    InstallerSession run;
    ASSERT_NE(run.Window(), nullptr);

    InstallTo(run, target);

    HWND box = WaitForWindow(run.ProcessId(), "#32770", "Installation Completed", 120000);
    ASSERT_NE(box, nullptr);
    RIDez::UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, run.ProcessId()));
    ASSERT_TRUE(process);
    ASSERT_TRUE(TerminateProcess(process.get(), 9));
    EXPECT_EQ(run.WaitForExit(), 9u);

    const std::string journal = RegExe("query \"HKLM\\SOFTWARE\\Tessaro\\Installation journal\"");
    EXPECT_EQ(journal.find("Ostrane-WinLab"), std::string::npos) << journal;
    EXPECT_EQ(SiteValue("Ostrane-WinLab", UninstallEntry::InstallDir), target);
    for (const auto& name : ListFiles(BuildPath("package-stage")))
        EXPECT_TRUE(FileExists(target + "\\" + name)) << name;
}

TEST_F(InteractiveRunTest, AnOpenWindowHoldsNoLockAndInstallClaimsIt)
{
    const std::string target = InstalledDirectories()[1];
    InstallerSession run;
    ASSERT_NE(run.Window(), nullptr);

    // Another installation goes ahead while the window is open: as far as
    // its missing -acceptEULA, where a refusal by the lock would be 1618.
    ProcessOutput other =
        RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + " -installDir=" + Root + "\\Ostrane-WinTest");
    EXPECT_EQ(other.exitCode, 140u) << other.out;

    // Install is refused while another run holds the lock, having written
    // nothing.
    LockHolder otherRun;
    BoxAnswerer boxes(IDOK, run.ProcessId());
    InstallTo(run, target);
    EXPECT_EQ(run.WaitForExit(), 1618u) << run.Output();
    std::vector<BoxAnswerer::Box> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Another Installation Running");
    EXPECT_EQ(ListFiles(Root), std::vector<std::string>{});
    EXPECT_FALSE(SiteEntryExists("Ostrane-WinLab"));
    EXPECT_FALSE(FileExists(PanelLog()));
}

TEST_F(InteractiveRunTest, OfTwoOpenWindowsTheSecondInstallIsRefusedWhileTheFirstRuns)
{
    // The first run stops at its question about a file it found, well
    // inside its installation and holding the lock.
    const std::string target = InstalledDirectories()[1];
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    WriteWholeFile(target + "\\ostrstgs.exe", std::string("an administrator's own file"));
    InstallerSession first;
    ASSERT_NE(first.Window(), nullptr);
    InstallerSession second;
    ASSERT_NE(second.Window(), nullptr);
    InstallTo(first, target);
    ASSERT_NE(WaitForWindow(first.ProcessId(), "#32770", "Target File Exists", 20000), nullptr);

    {
        BoxAnswerer boxes(IDOK, second.ProcessId());
        InstallTo(second, Root + "\\Ostrane-WinTest");
        EXPECT_EQ(second.WaitForExit(), 1618u) << second.Output();
        std::vector<BoxAnswerer::Box> shown = boxes.Boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Another Installation Running");
    }
    EXPECT_EQ(GetFileAttributesA((Root + "\\Ostrane-WinTest").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(SiteEntryExists("Ostrane-WinTest"));

    BoxAnswerer answer(IDNO, first.ProcessId());
    EXPECT_EQ(first.WaitForExit(), 104u) << first.Output();
    EXPECT_EQ(ListFiles(target), std::vector<std::string>{"ostrstgs.exe"});
}

TEST_F(InteractiveRunTest, AClearedControlPanelBoxStartsNoPanel)
{
    const std::string target = InstalledDirectories()[1];
    InstallerSession run;
    ASSERT_NE(run.Window(), nullptr);
    BoxAnswerer boxes(IDOK, run.ProcessId());
    run.Click(RunPanel);

    // Typed in a form of its own: installed in the full form.
    InstallTo(run, Root + "\\Lab Servers\\..\\Ostrane-WinLab");

    EXPECT_EQ(run.WaitForExit(), 0u) << run.Output();
    EXPECT_TRUE(FileExists(target + "\\ostrctrl.exe"));
    EXPECT_EQ(SiteValue("Ostrane-WinLab", UninstallEntry::InstallDir), target);
    Sleep(500);
    EXPECT_FALSE(FileExists(PanelLog()));
    EXPECT_EQ(FindWindowA("OstraneControlPanel", nullptr), nullptr);
}

TEST_F(InteractiveRunTest, AFailureAsksAndNoEndsTheRunRolledBack)
{
    const std::string target = InstalledDirectories()[1];
    const std::string kept = target + "\\ostrstgs.exe";
    const std::vector<std::string> packageFiles = ListFiles(BuildPath("package-stage"));
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
        RemoveTree(target);
        ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
        WriteWholeFile(kept, std::string("an administrator's own file"));
        InstallerSession run;
        ASSERT_NE(run.Window(), nullptr);
        BoxAnswerer boxes(answer, run.ProcessId());

        InstallTo(run, target);

        DWORD exitCode = run.WaitForExit();
        std::vector<BoxAnswerer::Box> shown = boxes.Boxes();
        ASSERT_GE(shown.size(), 1u);
        EXPECT_EQ(shown[0].text.find("Warning: '" + kept + "' already exists."), 0u) << shown[0].text;
        EXPECT_EQ(shown[0].buttons, (std::vector<int>{IDYES, IDNO}));
        if (answer == IDNO) {
            EXPECT_EQ(exitCode, 104u) << run.Output();
            EXPECT_EQ(shown.size(), 1u);
            // Everything the run wrote is gone; the file it found stays.
            EXPECT_EQ(ListFiles(target), std::vector<std::string>{"ostrstgs.exe"});
            EXPECT_EQ(ReadWholeFile(kept), "an administrator's own file");
            EXPECT_FALSE(SiteEntryExists("Ostrane-WinLab"));
            EXPECT_FALSE(FileExists(PanelLog()));
        } else {
            EXPECT_EQ(exitCode, 0u) << run.Output();
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[1].caption, "Installation Completed");
            EXPECT_EQ(ReadWholeFile(kept), ReadWholeFile(BuildPath("package-stage\\ostrstgs.exe")));
            for (const auto& name : packageFiles)
                EXPECT_TRUE(FileExists(target + "\\" + name)) << name;
            EXPECT_TRUE(SiteEntryExists("Ostrane-WinLab"));
            CloseStartedPanel(true);
        }
    }
}

TEST_F(InteractiveRunTest, WithoutTheRichEditLibraryNoWindowOpensAndTheRunFails)
{
    // Wine's per-program switch for a missing library: a copy of the
    // installer under a name of its own, for which riched20 is disabled.
    InstallerVariant variant("OstraneNoRichEdit.exe");
    const std::string overrides = std::string(NoRichEditSettings) + "\\DllOverrides";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, overrides.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "riched20", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    RegCloseKey(key);
    InstallerSession run(variant.Path(), false);

    // The top level's error box, answered by hand: no installer window came.
    HWND box = WaitForWindow(run.ProcessId(), "#32770", "Exception", 30000);
    ASSERT_NE(box, nullptr);
    // Loaded by full path from the system directory, never by name.
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    const std::string failure =
        "LoadLibrary(" + std::string(system) + "\\RICHED20.DLL) failed. Windows error 126: Module not found.";
    EXPECT_NE(WindowText(GetDlgItem(box, 0xFFFF)).find(failure), std::string::npos);
    EXPECT_EQ(WaitForWindow(run.ProcessId(), "#32770", "Tessaro Ostrane 4.26 Installer", 0), nullptr);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);

    EXPECT_EQ(run.WaitForExit(30000), 150u);
    EXPECT_EQ(run.Output(), "std::exception caught: " + failure + "\r\n");
    EXPECT_EQ(ListFiles(Root), std::vector<std::string>{});
}

TEST_F(InteractiveRunTest, ADamagedInstallerFileShowsItsBoxBeforeTheWindow)
{
    InstallerVariant damaged("OstraneDamagedWindow.exe");
    damaged.DamageResource("BINARY", 130, 1000);
    InstallerSession run(damaged.Path(), false);

    HWND box = WaitForWindow(run.ProcessId(), "#32770", "Damaged Installer", 30000);
    ASSERT_NE(box, nullptr);
    const std::string text = "The installer file '" + damaged.Path() +
                             "' is damaged and must be obtained again.\n(its contents do not match its integrity "
                             "record)";
    EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)), text);
    EXPECT_EQ(WaitForWindow(run.ProcessId(), "#32770", "Tessaro Ostrane 4.26 Installer", 0), nullptr);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);

    EXPECT_EQ(run.WaitForExit(30000), 152u);
    EXPECT_EQ(run.Output(), "The installer file '" + damaged.Path() +
                                "' is damaged and must be obtained again (its contents do not match its integrity "
                                "record), aborting\r\n");
    EXPECT_EQ(ListFiles(Root), std::vector<std::string>{});
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, ProductKey));
}

Packer::Bytes BytesOf(const std::string& path)
{
    std::string text = ReadWholeFile(path);
    return Packer::Bytes(text.begin(), text.end());
}

TEST_F(InteractiveRunTest, ARegistrationFailureAsksAndNoUndoesEveryStep)
{
    // The package's test double as the server: its service registration
    // fails. The rest of the package is real.
    InstallerVariant variant("OstraneWindowE2E.exe");
    Packer::Bytes stream;
    Packer::AppendFile(stream, "Ostrane.exe", BytesOf(BuildPath("OstraneDouble.exe")));
    Packer::AppendFile(stream, "Ostrane.exitcodes", Packer::Bytes{'s', 'e', 'r', 'v', 'i', 'c', 'e', '=', '1'});
    for (const char* name : {"OstraneCfgManip.dll", "ostrctrl.exe"})
        Packer::AppendFile(stream, name, BytesOf(BuildPath(std::string("package-stage\\") + name)));
    variant.ReplaceResource("BINARY", 130, Packer::CompressLzmaAlone(stream, 1u << 20));
    const std::string target = InstalledDirectories()[1];

    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
        InstallerSession run(variant.Path());
        ASSERT_NE(run.Window(), nullptr);
        BoxAnswerer boxes(answer, run.ProcessId());

        InstallTo(run, target);

        DWORD exitCode = run.WaitForExit();
        std::vector<BoxAnswerer::Box> shown = boxes.Boxes();
        ASSERT_GE(shown.size(), 1u) << run.Output();
        EXPECT_EQ(shown[0].text.find("Warning: service '" + target + "\\Ostrane.exe' registration failed."), 0u)
            << shown[0].text;
        EXPECT_EQ(shown[0].buttons, (std::vector<int>{IDYES, IDNO}));
        if (answer == IDNO) {
            EXPECT_EQ(exitCode, 110u) << run.Output();
            EXPECT_FALSE(SiteEntryExists("Ostrane-WinLab"));
            EXPECT_FALSE(DirectoryExists(StartMenuFolderOf("Ostrane-WinLab")));
            // Only what the double wrote itself is left, which keeps the
            // directory for good: its box says so, and nothing is queued.
            EXPECT_EQ(ListFiles(target), std::vector<std::string>{"Ostrane.cmdline"});
            const std::string kept = "\nThe directory is kept: it holds '" + target + "\\Ostrane.cmdline', which is kept.";
            EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                                   [&](const BoxAnswerer::Box& box) {
                                       return box.caption == "Directory Deletion Failed" &&
                                              box.text.size() > kept.size() &&
                                              box.text.compare(box.text.size() - kept.size(), kept.size(), kept) == 0;
                                   }),
                      shown.end())
                << run.Output();
            EXPECT_FALSE(CancelDeleteOnReboot(target));
            EXPECT_FALSE(FileExists(PanelLog()));
            RemoveTree(target);
        } else {
            EXPECT_EQ(exitCode, 0u) << run.Output();
            EXPECT_EQ(shown.back().caption, "Installation Completed");
            EXPECT_TRUE(SiteEntryExists("Ostrane-WinLab"));
            CloseStartedPanel(true);
            EXPECT_EQ(ReadWholeFile(PanelLog()), "\"" + target + "\\ostrctrl.exe\" -FirstTime\r\n");
        }
    }
}

// The panel is started for the administrator's convenience once the
// installation is complete: a panel that cannot start changes nothing of the
// run's result. Here the package's panel is no program at all.
TEST_F(InteractiveRunTest, AControlPanelThatCannotStartLeavesTheRunSuccessful)
{
    InstallerVariant variant("OstraneBrokenPanel.exe");
    Packer::Bytes stream;
    for (const auto& name : ListFiles(BuildPath("package-stage"))) {
        const std::string text = "not a program";
        Packer::AppendFile(stream, name,
                           name == "ostrctrl.exe" ? Packer::Bytes(text.begin(), text.end())
                                                  : BytesOf(BuildPath("package-stage\\" + name)));
    }
    variant.ReplaceResource("BINARY", 130, Packer::CompressLzmaAlone(stream, 1u << 20));
    const std::string target = InstalledDirectories()[1];
    InstallerSession run(variant.Path());
    ASSERT_NE(run.Window(), nullptr);
    BoxAnswerer boxes(IDOK, run.ProcessId());

    InstallTo(run, target);

    ASSERT_NO_FATAL_FAILURE(ExpectCompletedAfterItsOneBox(run, boxes));
    EXPECT_EQ(SplitLines(ReadWholeFile(run.LogFile())).back(), "Exit code: 0");
    EXPECT_EQ(ReadWholeFile(target + "\\ostrctrl.exe"), "not a program");
    EXPECT_TRUE(SiteEntryExists("Ostrane-WinLab"));
    Sleep(500);
    EXPECT_FALSE(FileExists(PanelLog()));
}

// The shell's "Browse for Folder" dialog of the installer's process.
HWND WaitForBrowser(DWORD processId)
{
    return WaitForWindow(processId, "#32770", "Browse for Folder", 20000);
}

TEST_F(InteractiveRunTest, TheFolderBrowserOpensAtTheLocationAndItsAnswerIsTheLocation)
{
    const std::string picked = Root + "\\Picked Folder";
    ASSERT_TRUE(CreateDirectoryA(picked.c_str(), nullptr));
    InstallerSession run;
    ASSERT_NE(run.Window(), nullptr);
    run.Type(Location, picked);

    // Cancel keeps the location.
    run.ClickLink(LocationLink);
    HWND browser = WaitForBrowser(run.ProcessId());
    ASSERT_NE(browser, nullptr);
    EXPECT_NE(FindWindowExA(browser, nullptr, "SysTreeView32", nullptr), nullptr);
    EXPECT_EQ(GetWindow(browser, GW_OWNER), run.Window());
    PostMessageA(GetDlgItem(browser, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntilGone(browser, 10000));
    EXPECT_EQ(run.Text(Location), picked);

    // The browser opens at the location: going one folder up from there,
    // as a user clicking the parent in the tree, and pressing OK makes that
    // folder the location exactly as it is (no product folder is added), and
    // the choices follow it.
    run.ClickLink(LocationLink);
    browser = WaitForBrowser(run.ProcessId());
    ASSERT_NE(browser, nullptr);
    HWND tree = FindWindowExA(browser, nullptr, "SysTreeView32", nullptr);
    LRESULT opened = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    ASSERT_NE(opened, 0);
    LRESULT parent = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, opened);
    ASSERT_NE(parent, 0);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, parent);
    PostMessageA(GetDlgItem(browser, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntilGone(browser, 10000));
    for (int i = 0; i < 100 && run.Text(Location) != Root; ++i)
        Sleep(20);
    EXPECT_EQ(run.Text(Location), Root);
    EXPECT_TRUE(run.Checked(NewDefault));

    PostMessageA(run.Item(IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(run.WaitForExit(), 202u);
}

// The package with many small files more, named bulk-0000.dat and on: its
// files take long enough to be watched at several points.
constexpr int BulkFiles = 1500;

std::string BulkName(int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "bulk-%04d.dat", index);
    return name;
}

void UseLargePackage(InstallerVariant& variant)
{
    Packer::Bytes stream;
    for (const auto& name : ListFiles(BuildPath("package-stage")))
        Packer::AppendFile(stream, name, BytesOf(BuildPath("package-stage\\" + name)));
    Packer::Bytes bulk(4096);
    for (int i = 0; i < BulkFiles; ++i) {
        bulk[0] = static_cast<uint8_t>(i);
        Packer::AppendFile(stream, BulkName(i), bulk);
    }
    variant.ReplaceResource("BINARY", 130, Packer::CompressLzmaAlone(stream, 1u << 20));
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

TEST_F(InteractiveRunTest, TheProgressWindowFollowsTheFilesUpToTheCompletionBox)
{
    InstallerVariant variant("OstraneLargePackage.exe");
    UseLargePackage(variant);
    const std::string target = InstalledDirectories()[1];
    InstallerSession run(variant.Path());
    ASSERT_NE(run.Window(), nullptr);
    ProgressWatcher watcher(run.ProcessId(), IDOK);

    InstallTo(run, target);

    EXPECT_EQ(run.WaitForExit(), 0u) << run.Output();
    watcher.Stop();
    const std::vector<ProgressWatcher::Sample>& samples = watcher.Samples();
    ASSERT_FALSE(samples.empty());
    int inside = 0;
    bool fileNamed = false;
    for (size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i].step);
        if (i > 0) {
            EXPECT_GE(samples[i].position, samples[i - 1].position);
        }
        if (samples[i].position > 0 && samples[i].position < 900)
            ++inside;
        fileNamed = fileNamed || StartsWith(samples[i].step, "Installing " + target + "\\bulk-");
    }
    std::string seen;
    for (const auto& sample : samples)
        seen += std::to_string(sample.position) + " " + sample.step + "\n";
    // Seen at several points while the files were written, not only at the ends.
    EXPECT_GE(inside, 2) << seen;
    EXPECT_TRUE(fileNamed);
    // The completion box sits on the window, whose bar stands at its end.
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    const ProgressWatcher::Box& completion = watcher.Boxes()[0];
    EXPECT_EQ(completion.caption, "Installation Completed");
    EXPECT_EQ(completion.position, 1000);
    EXPECT_TRUE(completion.ownedByProgress);
    EXPECT_TRUE(completion.progressDisabled);
    EXPECT_TRUE(FileExists(target + "\\" + BulkName(BulkFiles - 1)));
    // The window is gone with the run; the console kept every line.
    EXPECT_EQ(SplitLines(run.Output()).back(), "Tessaro Ostrane 4.26 installation completed.");
    CloseStartedPanel(true);
}

TEST_F(InteractiveRunTest, AQuestionOfTheRunStaysOnTopOfTheProgressWindowAndNoRollsBack)
{
    InstallerVariant variant("OstraneLargePackage.exe");
    UseLargePackage(variant);
    const std::string target = InstalledDirectories()[1];
    // The bulk files come after the package's own: the question comes
    // while the bar is on its way.
    const std::string kept = target + "\\" + BulkName(BulkFiles / 2);
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    WriteWholeFile(kept, std::string("an administrator's own file"));
    InstallerSession run(variant.Path());
    ASSERT_NE(run.Window(), nullptr);
    ProgressWatcher watcher(run.ProcessId(), IDNO);

    InstallTo(run, target);

    EXPECT_EQ(run.WaitForExit(), 104u) << run.Output();
    watcher.Stop();
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    const ProgressWatcher::Box& question = watcher.Boxes()[0];
    EXPECT_EQ(question.caption, "Target File Exists");
    EXPECT_TRUE(question.ownedByProgress);
    EXPECT_TRUE(question.progressDisabled);
    EXPECT_GT(question.position, 0);
    EXPECT_LT(question.position, 900);
    // A full rollback: only the administrator's file is left.
    EXPECT_EQ(ListFiles(target), std::vector<std::string>{BulkName(BulkFiles / 2)});
    EXPECT_EQ(ReadWholeFile(kept), "an administrator's own file");
    EXPECT_FALSE(SiteEntryExists("Ostrane-WinLab"));
    const std::vector<std::string> lines = SplitLines(run.Output());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Installation canceled by user (file already exists)"),
              lines.end())
        << run.Output();
    EXPECT_FALSE(FileExists(PanelLog()));
}

TEST_F(InteractiveRunTest, AnUnattendedRunShowsNoProgressWindow)
{
    InstallerVariant variant("OstraneLargePackage.exe");
    UseLargePackage(variant);
    const std::string target = InstalledDirectories()[1];
    ProgressWatcher watcher(0, IDOK);
    ProcessOutput run = RunCapture(Quoted(variant.Path()) + " -installDir=\"" + target + "\" -acceptEULA");
    watcher.Stop();
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    EXPECT_FALSE(watcher.WindowSeen());
    EXPECT_TRUE(FileExists(target + "\\" + BulkName(BulkFiles - 1)));
}

TEST_F(InteractiveRunTest, ALocationTheRunWouldRefuseIsRefusedOverTheWindowWhichStays)
{
    InstallerSession run;
    ASSERT_NE(run.Window(), nullptr);
    run.Click(Accept);
    run.Click(RunPanel);  // a choice that must survive the refusals
    const struct {
        const char* what;
        std::wstring typed;  // key by key
        const char* caption;
        std::string textStart;
    } cases[] = {
        {"a drive root", L"C:\\", "Invalid Target Directory",
         "Unable to create target directory 'C:\\': The specified target path is the root of a drive or of a "
         "network share, or a device."},
        {"a device", L"C:\\con", "Invalid Target Directory",
         "Unable to create target directory '\\\\.\\con': The specified target path is the root of a drive or of "
         "a network share, or a device."},
        // The ANSI box makes a "?" of it, which no name may hold.
        {"a character outside the code page", L"C:\\OstraneWindowE2E\\\u8868\\Ostrane", "Directory Creation Failed",
         "Unable to create target directory 'C:\\OstraneWindowE2E\\?': Windows error 123: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SendMessageA(run.Item(Location), EM_SETSEL, 0, -1);
        for (wchar_t key : c.typed)
            SendMessageW(run.Item(Location), WM_CHAR, key, 1);
        const std::string shown = run.Text(Location);
        ASSERT_TRUE(run.Enabled(IDOK)) << shown;
        PostMessageA(run.Item(IDOK), BM_CLICK, 0, 0);
        HWND box = WaitForWindow(run.ProcessId(), "#32770", c.caption, 20000);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(GetWindow(box, GW_OWNER), run.Window());
        EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)).find(c.textStart), 0u) << WindowText(GetDlgItem(box, 0xFFFF));
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(WaitUntilGone(box, 10000));
        // The window stays as it was.
        EXPECT_TRUE(IsWindowVisible(run.Window()));
        EXPECT_EQ(run.Text(Location), shown);
        EXPECT_TRUE(run.Checked(Accept));
        EXPECT_FALSE(run.Checked(RunPanel));
        EXPECT_EQ(run.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
    }
    // Nothing was written: not even the maker's key, the run's first write.
    EXPECT_EQ(ListFiles(Root), std::vector<std::string>{});
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, ProductKey));

    // A location the run takes, after all that, installs.
    BoxAnswerer boxes(IDOK, run.ProcessId());
    const std::string target = InstalledDirectories()[1];
    run.Type(Location, target);
    PostMessageA(run.Item(IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(run.WaitForExit(), 0u) << run.Output();
    EXPECT_EQ(SiteValue("Ostrane-WinLab", UninstallEntry::InstallDir), target);
}

TEST_F(InteractiveRunTest, TheFolderBrowserSelectsTheNearestFolderThatExists)
{
    InstallerSession run;
    ASSERT_NE(run.Window(), nullptr);
    // Neither folder exists yet, as the default location on a new machine.
    run.Type(Location, Root + "\\Not Yet\\Ostrane");
    run.ClickLink(LocationLink);
    HWND browser = WaitForBrowser(run.ProcessId());
    ASSERT_NE(browser, nullptr);
    // OK takes the selected folder.
    PostMessageA(GetDlgItem(browser, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntilGone(browser, 10000));
    for (int i = 0; i < 100 && run.Text(Location) != Root; ++i)
        Sleep(20);
    EXPECT_EQ(run.Text(Location), Root);

    // Enter on the focused link opens the browser too.
    SendMessageA(run.Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(run.Item(LocationLink)), TRUE);
    PostMessageA(run.Item(LocationLink), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    browser = WaitForBrowser(run.ProcessId());
    ASSERT_NE(browser, nullptr);
    PostMessageA(GetDlgItem(browser, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntilGone(browser, 10000));

    PostMessageA(run.Item(IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(run.WaitForExit(), 202u);
}

}  // namespace

// Whether the window's fields and its choice say the same thing: a checked
// replacement shows an installed site's directory under its Replace or
// Upgrade caption; a new site shows Install, and Install can only be pressed
// when the location names no installed site and, for a named site, is the
// name box's site.
std::string Disagreement(const InstallerSession& run, const std::string& siteDir, const std::string& siteName)
{
    const std::string location = run.Text(Location);
    const std::string folder = location.substr(location.rfind('\\') + 1);
    const bool namesSite = _stricmp(location.c_str(), siteDir.c_str()) == 0 || _stricmp(folder.c_str(), siteName.c_str()) == 0;
    const std::string caption = run.Text(IDOK);
    if (run.Checked(ReplaceSite) == run.Checked(NewSite))
        return "not exactly one of the two choices";
    if (run.Checked(ReplaceSite)) {
        if (!namesSite)
            return "a replacement chosen for " + location;
        if (caption != "Replace" && caption != "Upgrade")
            return "a replacement under the caption " + caption;
        return "";
    }
    if (caption != "Install")
        return "a new site under the caption " + caption;
    if (run.Enabled(IDOK) && namesSite)
        return "a new site that can be installed over " + location;
    if (run.Enabled(IDOK) && run.Checked(NewNamed) && folder != "Ostrane-" + run.Text(SiteName))
        return "a named site whose location is " + location;
    return "";
}

// Puts text on the clipboard of this desktop, as a user's copy does.
void CopyToClipboard(const std::string& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    ASSERT_NE(memory, nullptr);
    memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
}

TEST_F(InteractiveRunTest, WhicheverFieldIsEditedTheChoiceFollowsItAndEnterDoesWhatIsShown)
{
    const std::string labDir = Root + "\\Srv\\Ostrane-WinLab";
    WriteSiteEntry("Ostrane-WinLab", labDir, "4.26");
    InstallerSession run;
    ASSERT_NE(run.Window(), nullptr);
    run.Click(Accept);

    enum Start { Replacing, NewDefaultSite, NewNamedSite, NewWithoutSubChoice };
    const char* const startNames[] = {"replacing the site", "a new default site", "a new named site",
                                      "a new site, no sub-choice"};
    auto startFrom = [&](Start start) {
        run.Type(SiteName, "");
        run.Type(Location, labDir);  // the window's first state
        switch (start) {
        case Replacing:
            run.Click(ReplaceSite);
            break;
        case NewDefaultSite:
            run.Click(NewDefault);
            break;
        case NewNamedSite:
            run.Type(Location, Root + "\\Srv\\Ostrane-Start");
            break;
        case NewWithoutSubChoice:
            run.Click(ReplaceSite);
            run.Click(NewSite);
            break;
        }
    };
    const struct {
        const char* what;
        std::function<void()> edit;
        bool replace;
        std::string location;
        const char* name;  // the name box afterwards; nullptr: not looked at
        bool installEnabled;
    } edits[] = {
        {"a name typed key by key", [&] { run.Type(SiteName, "Big"); }, false, Root + "\\Srv\\Ostrane-Big", "Big",
         true},
        {"a name pasted",
         [&] {
             CopyToClipboard("Big");
             SendMessageA(run.Item(SiteName), EM_SETSEL, 0, -1);
             SendMessageA(run.Item(SiteName), WM_PASTE, 0, 0);
         },
         false, Root + "\\Srv\\Ostrane-Big", "Big", true},
        // Only choice A replaces: a new site of an installed one's name cannot be installed.
        {"the installed site's name typed", [&] { run.Type(SiteName, "WinLab"); }, false, labDir, "WinLab", false},
        {"a new named site's location typed", [&] { run.Type(Location, Root + "\\Other\\Ostrane-Big"); }, false,
         Root + "\\Other\\Ostrane-Big", "Big", true},
        {"the installed site's location typed", [&] { run.Type(Location, labDir); }, true, labDir, nullptr, true},
        {"the installed site's row clicked",
         [&] {
             // Into the first row, which starts at the list's top: no header.
             const LPARAM at = MAKELPARAM(20, 4);
             PostMessageA(run.Item(SiteList), WM_LBUTTONDOWN, MK_LBUTTON, at);
             PostMessageA(run.Item(SiteList), WM_LBUTTONUP, 0, at);
             // Posted, so the click is handled once a sent message is.
             run.Text(Location);
             Sleep(200);
         },
         true, labDir, nullptr, true},
    };
    for (Start start : {Replacing, NewDefaultSite, NewNamedSite, NewWithoutSubChoice}) {
        for (const auto& e : edits) {
            SCOPED_TRACE(std::string(startNames[start]) + ", then " + e.what);
            startFrom(start);
            ASSERT_EQ(Disagreement(run, labDir, "Ostrane-WinLab"), "");
            e.edit();
            EXPECT_EQ(Disagreement(run, labDir, "Ostrane-WinLab"), "");
            EXPECT_EQ(run.Checked(ReplaceSite), e.replace);
            EXPECT_EQ(run.Checked(NewNamed), !e.replace && e.name);
            EXPECT_EQ(run.Text(Location), e.location);
            if (e.name) {
                EXPECT_EQ(run.Text(SiteName), e.name);
            }
            EXPECT_EQ(run.Enabled(IDOK), e.installEnabled);
        }
    }

    // The case as it was met: the site chosen for replacement, a name typed,
    // Enter. A new site is installed; the old one stays.
    startFrom(Replacing);
    run.Type(SiteName, "Big");
    BoxAnswerer boxes(IDOK, run.ProcessId());
    PostMessageA(run.Item(SiteName), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageA(run.Item(SiteName), WM_KEYUP, VK_RETURN, 0xC01C0001);
    ExpectCompletedAfterItsOneBox(run, boxes);
    EXPECT_EQ(SiteValue("Ostrane-Big", UninstallEntry::InstallDir), BigSiteDir);
    EXPECT_EQ(SiteValue("Ostrane-WinLab", UninstallEntry::InstallDir), labDir);
    CloseStartedPanel(true);
}

// Escape closes "What's in the package" as it closes any dialog, and only
// that window: the installer window stays open.
TEST_F(InteractiveRunTest, EscapeClosesThePackageViewAndLeavesTheWindowOpen)
{
    InstallerSession run;
    ASSERT_NE(run.Window(), nullptr);
    run.ClickLink(PackageLink);
    HWND package = WaitForWindow(run.ProcessId(), "#32770", "Tessaro Ostrane 4.26 Package Contents", 20000);
    ASSERT_NE(package, nullptr);

    // The key goes where the keyboard focus is, as a key pressed does.
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(package, nullptr), &thread));
    ASSERT_NE(thread.hwndFocus, nullptr);
    EXPECT_TRUE(thread.hwndFocus == package || IsChild(package, thread.hwndFocus));
    PostMessageA(thread.hwndFocus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageA(thread.hwndFocus, WM_KEYUP, VK_ESCAPE, 0xC0010001);

    EXPECT_TRUE(WaitUntilGone(package, 10000));
    Sleep(300);
    EXPECT_TRUE(IsWindowVisible(run.Window()));
    EXPECT_EQ(run.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
    PostMessageA(run.Item(IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(run.WaitForExit(), 202u);
}

// A location near the longest allowed is refused in a box that fits the
// screen's work area: its title, its icon and its whole text, with the limit
// it names, can be read. The log keeps the text unbroken.
TEST_F(InteractiveRunTest, ALongLocationsBoxFitsTheScreen)
{
    InstallerSession run;
    ASSERT_NE(run.Window(), nullptr);
    run.Click(Accept);
    // One folder name: no blank and no separator where the box could
    // break its line.
    const std::string location = Root + "\\Ostrane-" + std::string(215, 'W');
    run.Type(Location, location);
    ASSERT_TRUE(run.Enabled(IDOK));
    PostMessageA(run.Item(IDOK), BM_CLICK, 0, 0);
    HWND box = WaitForWindow(run.ProcessId(), "#32770", "Invalid Target Directory", 20000);
    ASSERT_NE(box, nullptr);

    RECT frame;
    RECT workArea;
    ASSERT_TRUE(GetWindowRect(box, &frame));
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0));
    EXPECT_GE(frame.left, workArea.left);
    EXPECT_GE(frame.top, workArea.top);
    EXPECT_LE(frame.right, workArea.right);
    EXPECT_LE(frame.bottom, workArea.bottom);
    HWND text = GetDlgItem(box, 0xFFFF);
    RECT textFrame;
    ASSERT_TRUE(GetWindowRect(text, &textFrame));
    EXPECT_LE(textFrame.right, frame.right);
    // Broken only where lines were put in: nothing is lost.
    std::string shown = WindowText(text);
    std::string joined;
    for (char c : shown)
        if (c != '\n' && c != '\r')
            joined += c;
    const std::string limit = "characters that Windows accepts there";
    EXPECT_NE(joined.find("'" + location + "'"), std::string::npos) << shown;
    EXPECT_NE(joined.find(limit), std::string::npos) << shown;

    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntilGone(box, 10000));
    PostMessageA(run.Item(IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(run.WaitForExit(), 202u);
    const std::string log = ReadWholeFile(run.LogFile());
    EXPECT_NE(log.find("'" + location + "'"), std::string::npos) << log;
}

// Replacing a site with many files: while the old site is removed the
// progress window says so, then shows the removal's own lines as its bar
// moves through the removal's share; it answers all along, and at no sample
// is it blank.
TEST_F(InteractiveRunTest, AReplacementsProgressWindowSaysWhatItDoesAllAlong)
{
    InstallerVariant variant("OstraneLargePackage.exe");
    UseLargePackage(variant);
    const std::string target = InstalledDirectories()[1];
    ProcessOutput first = RunCapture(Quoted(variant.Path()) + " -installDir=\"" + target + "\" -acceptEULA");
    ASSERT_EQ(first.exitCode, 0u) << first.out;
    InstallerSession run(variant.Path());
    ASSERT_NE(run.Window(), nullptr);
    ProgressWatcher watcher(run.ProcessId(), IDOK);

    InstallTo(run, target);

    EXPECT_EQ(run.WaitForExit(), 0u) << run.Output();
    watcher.Stop();
    const std::vector<ProgressWatcher::Sample>& samples = watcher.Samples();
    std::string seen = "silent for " + std::to_string(watcher.LongestSilenceMs()) + " ms at most\n";
    for (const auto& sample : samples)
        seen += std::to_string(sample.position) + " x" + std::to_string(sample.looks) + " " + sample.step + "\n";
    int removalLooks = 0;
    int removalLinesSeen = 0;  // the old uninstaller's own lines, with the bar inside the removal's share
    for (size_t i = 0; i < samples.size(); ++i) {
        if (StartsWith(samples[i].step, "Deleting file '" + target + "\\bulk-") && samples[i].position > 20 &&
            samples[i].position < 100)
            ++removalLinesSeen;
        EXPECT_NE(samples[i].step, "") << seen;
        if (i > 0) {
            EXPECT_GE(samples[i].position, samples[i - 1].position) << seen;
        }
        if (samples[i].step == "Uninstalling the existing Ostrane-WinLab 4.26 installation") {
            removalLooks += samples[i].looks;
            EXPECT_GT(samples[i].position, 0) << seen;
            EXPECT_LE(samples[i].position, 100) << seen;
        }
    }
    // Seen again and again while the old site went, not once before a hang,
    // and then the removal's own lines as it goes.
    EXPECT_GE(removalLooks, 5) << seen;
    EXPECT_GE(removalLinesSeen, 2) << seen;
    EXPECT_LT(watcher.LongestSilenceMs(), 1000u) << seen;
    EXPECT_EQ(SplitLines(run.Output()).back(), "Tessaro Ostrane 4.26 installation completed.");
    CloseStartedPanel(true);
}
