// A site installed by the real installer and removed as Windows removes it:
// Wine's own list of installed programs runs the registered UninstallString,
// the uninstaller window opens, a driver presses Remove, reads every row,
// waits for Close and closes it. Afterwards Wine's list no longer has the
// site, its service, COM server class, shortcuts, start-menu folder and files
// are gone, and what could not go at once (the relocated
// copy, the directory the server's configuration keeps) waits for the next
// restart.
#include "rudaz/Handles.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/ListViewReader.h"
#include "tests/support/TestWindows.h"
#include "tests/support/PendingDeletions.h"
#include "package/ServiceName.h"
#include "tests/support/QuietDesktop.h"
#include "tests/support/Services.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/UninstallerCopies.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The fixture clears the site's registrations, entry and directory before the test and after it.
// The test installs the site, lets Wine's uninstaller open the window, and drives that window from
// this process with posted clicks. The rows have to be read before Close is clicked, because they
// go away with the window. The machine's state is examined only after the wait on the window's
// process has succeeded.
const char kSite[] = "Ostrane-WinRm";
const char kRoot[] = "C:\\OstraneWindowsRemoval";
const char kDir[] = "C:\\OstraneWindowsRemoval\\Ostrane-WinRm";
// Relative to HKEY_LOCAL_MACHINE. The last part has to stay equal to kSite, because Listed looks
// the site up by that key name while Clean deletes this path.
const char kEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrane-WinRm";
const char kCaption[] = "Tessaro Ostrane-WinRm 4.26 (remove only)";

std::string InDir(const std::string& name) { return std::string(kDir) + "\\" + name; }

std::vector<std::string> WineInstalledPrograms()
{
    ProcessOutput run = RunCapture("C:\\windows\\syswow64\\uninstaller.exe --list");
    return SplitLines(run.out);
}

bool Listed(const std::string& key)
{
    std::vector<std::string> programs = WineInstalledPrograms();
    // rfind with position 0 is a prefix test. The separator belongs to the prefix so that
    // "Ostrane-WinRm" does not match a line starting "Ostrane-WinRm2|||".
    return std::any_of(programs.begin(), programs.end(),
                       [&](const std::string& line) { return line.rfind(key + "|||", 0) == 0; });
}

// Text beyond 63 characters is cut, and a failed call leaves the empty string, which can never
// equal a caption being waited for.
std::string Label(HWND control)
{
    char text[64] = {};
    GetWindowTextA(control, text, sizeof text);
    return text;
}

class RemovalAsWindowsDoes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDesktopQuietly(); }
    void SetUp() override
    {
        if (!CanShowWindows())
            GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
        Clean();
        m_cleanAfter = true;
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped the test. The flag is still false
        // then, so a skipped run does no cleanup.
        if (!m_cleanAfter)
            return;
        Clean();
    }
    static void Clean()
    {
        RemoveSiteRegistrations(kDir, kSite);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kEntry);
        RemoveTree(kRoot);
    }
    std::vector<std::string> NewCopies() const { return m_copies.Fresh(); }

    UninstallerCopies m_copies;
    bool m_cleanAfter = false;
    PendingDeletionsGuard m_pending;
};

TEST_F(RemovalAsWindowsDoes, ListOfInstalledProgramsRunsTheUninstallerWindow)
{
    // The directory is passed without quotes, so kDir must not contain a blank.
    ProcessOutput install =
        RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + " -installDir=" + kDir + " -acceptEULA");
    ASSERT_EQ(0u, install.exitCode) << install.out;
    // These checks before the removal give the later ones meaning: something that was never
    // registered would also be found absent afterwards.
    ASSERT_TRUE(Listed(kSite));
    const std::string service = OstranePackage::ServiceNameForDirectory(std::string(kDir));
    ASSERT_TRUE(ServiceExists(service));
    ASSERT_TRUE(MachineKeyExists(ServerClassKey()));
    ASSERT_TRUE(DirectoryExists(StartMenuFolderOf(kSite)));
    // The package's files and the uninstaller; not the configuration the
    // server's set-up wrote.
    std::vector<std::string> files = ListFiles(BuildPath("package-stage"));
    files.push_back("uninst.exe");

    // Started without waiting for its end, since the window has to be operated while this program
    // is still running.
    RIDez::UniqueHandle wineUninstaller =
        StartProgram(std::string("C:\\windows\\syswow64\\uninstaller.exe --remove ") + kSite);
    ASSERT_TRUE(wineUninstaller);

    HWND window = WaitForWindow(0, "#32770", kCaption, 30000);
    ASSERT_NE(nullptr, window);
    DWORD copyId = 0;
    GetWindowThreadProcessId(window, &copyId);
    // Opened before the click, so the exit code can still be read once the process has ended.
    // SYNCHRONIZE serves the wait, PROCESS_QUERY_INFORMATION the exit code.
    RIDez::UniqueHandle copy(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, copyId));
    HWND list = GetDlgItem(window, 1003);
    HWND close = GetDlgItem(window, IDCANCEL);
    // Posting returns at once, whereas sending the click would block here until the window had
    // handled it.
    PostMessageA(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
    bool closeEnabled = false;
    // Label and enabled state must both hold in the same round. After 300 rounds of 100 ms, about
    // 30 seconds, the flag is still false and the assertion below fails.
    for (int i = 0; i < 300 && !(closeEnabled = Label(close) == "Close" && IsWindowEnabled(close)); ++i)
        Sleep(100);
    ASSERT_TRUE(closeEnabled);
    std::vector<ListViewRow> rows = ReadListViewRows(list);
    PostMessageA(close, BM_CLICK, 0, 0);
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(copy.get(), 30000));
    // Starts as a value other than 0, so a failed query cannot pass for success.
    DWORD exitCode = ~0u;
    GetExitCodeProcess(copy.get(), &exitCode);
    EXPECT_EQ(0u, exitCode);
    WaitForSingleObject(wineUninstaller.get(), 30000);

    std::vector<std::string> texts;
    for (const ListViewRow& row : rows)
        texts.push_back(row.text);
    // Guards the indexed reads of texts[0] and texts[1] below.
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ("Installation information loaded succesfully.", texts[0]);
    EXPECT_EQ("Press Remove button to start the uninstallation process.", texts[1]);
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Uninstall completed."));
    for (const std::string& file : files) {
        // The main file is reported with different wording, "Deleting main file", and is checked
        // after the loop.
        if (file == "Ostrane.exe")
            continue;
        EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Deleting file '" + InDir(file) + "' succeeded."))
            << file;
    }
    EXPECT_NE(texts.end(),
              std::find(texts.begin(), texts.end(), "Deleting main file '" + InDir("Ostrane.exe") + "' succeeded."));
    // The server's configuration is not a package file: it keeps the
    // directory, which no restart would remove either.
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(),
                                     "Keeping directory '" + std::string(kDir) + "': it holds '" + InDir("Ostrane.osf") +
                                         "', which is kept."));

    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(),
                                     "Unregistering service '" + InDir("Ostrane.exe") + "' succeeded."));
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(),
                                     "Unregistering server '" + InDir("OstraneCfgManip.dll") + "' succeeded."));
    EXPECT_FALSE(ServiceExists(service));
    EXPECT_FALSE(MachineKeyExists(ServerClassKey()));
    EXPECT_FALSE(DirectoryExists(StartMenuFolderOf(kSite)));
    // An empty path means there is no link to look for.
    if (!AdminToolsLinkOf(kSite).empty()) {
        EXPECT_FALSE(FileExists(AdminToolsLinkOf(kSite)));
    }
    EXPECT_FALSE(Listed(kSite));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kEntry));
    // An exact comparison: one leftover package file beside the configuration fails it.
    EXPECT_EQ(std::vector<std::string>({"Ostrane.osf"}), ListFiles(kDir));
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(kDir));
    std::vector<std::string> copies = NewCopies();
    // Has to stop the test on a mismatch, because copies[0] is read next.
    ASSERT_EQ(1u, copies.size());
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(copies[0])) << copies[0];
}

}  // namespace
