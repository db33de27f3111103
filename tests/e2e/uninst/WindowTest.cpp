// The uninstaller window as an administrator uses it: started from the
// registered path it reappears as the relocated copy's window, lists what it
// loaded, removes the site on Remove with every step as a row with its
// severity icon, then offers Close; it is resizable with its controls kept
// in place against the window's edges.
#include "tests/e2e/uninst/UninstFixture.h"

#include "installer/common/InstallationJournal.h"
#include "rudaz/Handles.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/ListViewReader.h"
#include "tests/support/TestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char kCaption[] = "Tessaro Ostrane-UnE2E 4.26 (remove only)";

class UninstWindow : public UninstFixture {
protected:
    void SetUp() override
    {
        if (!CanShowWindows())
            GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
        UninstFixture::SetUp();
    }
};

std::vector<std::string> Texts(const std::vector<ListViewRow>& rows)
{
    std::vector<std::string> texts;
    for (const ListViewRow& row : rows)
        texts.push_back(row.text);
    return texts;
}

std::string Label(HWND control)
{
    char text[64] = {};
    GetWindowTextA(control, text, sizeof text);
    return text;
}

RECT ScreenRect(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

TEST_F(UninstWindow, RemoveWorksOffTheListAndThenOffersClose)
{
    InstallSite({"a.cfg"});
    // The locked file shows a warning row and its scheduling row.
    WriteWholeFile(SiteFile("locked.cfg"), "l");
    SetEntryValue("UninstallParam",
                  " \"-delFile=" + SiteFile("locked.cfg") + "\" \"-delFile=" + SiteFile("a.cfg") + "\" \"-delMainFile=" +
                      SiteFile("Ostrane.exe") + "\" \"-delFile=" + SiteFile("uninst.exe") + "\" \"-delRegKey=" +
                      EntryKeyText() + "\"");
    RIDez::UniqueFile held(
        CreateFileA(SiteFile("locked.cfg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    RIDez::UniqueHandle first = StartProgram(UninstallString());
    ASSERT_TRUE(first);

    // The registered file hands over to its copy, whose window it is, and
    // waits for the copy's result.
    HWND window = WaitForWindow(0, "#32770", kCaption, 20000);
    ASSERT_NE(nullptr, window);
    DWORD copyId = 0;
    GetWindowThreadProcessId(window, &copyId);
    RIDez::UniqueHandle copy(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, copyId));
    ASSERT_TRUE(copy);
    EXPECT_NE(0, GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_NE(0, GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME);
    HWND list = GetDlgItem(window, 1003);
    HWND remove = GetDlgItem(window, IDOK);
    HWND close = GetDlgItem(window, IDCANCEL);
    EXPECT_EQ(std::vector<std::string>({"Installation information loaded succesfully.",
                                        "Press Remove button to start the uninstallation process."}),
              Texts(ReadListViewRows(list)));
    EXPECT_EQ("Cancel", Label(close));

    PostMessageA(remove, BM_CLICK, 0, 0);
    bool closeEnabled = false;
    for (int i = 0; i < 200 && !(closeEnabled = Label(close) == "Close" && IsWindowEnabled(close)); ++i)
        Sleep(100);
    ASSERT_TRUE(closeEnabled);
    EXPECT_FALSE(IsWindowVisible(remove));

    std::vector<ListViewRow> rows = ReadListViewRows(list);
    const std::string locked = SiteFile("locked.cfg");
    EXPECT_EQ(std::vector<std::string>({
                  "Installation information loaded succesfully.",
                  "Press Remove button to start the uninstallation process.",
                  "Deleting main file '" + SiteFile("Ostrane.exe") + "' succeeded.",
                  // The Windows error text is checked below.
                  rows.size() > 3 ? rows[3].text : std::string(),
                  "Deleting file '" + SiteFile("a.cfg") + "' succeeded.",
                  "Scheduling delete file '" + locked + "' on reboot succeeded.",
                  // The entry goes last but for the uninstaller it starts, so
                  // that a stopped removal can be run again.
                  "Deleting registry key '" + EntryKeyText() + "' succeeded.",
                  "Deleting file '" + SiteFile("uninst.exe") + "' succeeded.",
                  "Uninstall completed.",
                  "A restart of the computer is required to complete the removal of " + std::string(UninstSite) + ".",
              }),
              Texts(rows));
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ(0, rows[3].text.find("Deleting file '" + locked + "' failed: DeleteFileA() failed: Windows error: 32"));
    // Severity icons: information, warning for the locked file, information.
    std::vector<int> images;
    for (const ListViewRow& row : rows)
        images.push_back(row.image);
    EXPECT_EQ(std::vector<int>({0, 0, 0, 1, 0, 0, 0, 0, 0, 0}), images);
    EXPECT_FALSE(FileExists(SiteFile("uninst.exe")));

    // Resizing keeps the buttons at their distance to the lower right corner
    // and lets the log grow with the window.
    RECT before = ScreenRect(window), closeBefore = ScreenRect(close), listBefore = ScreenRect(list);
    SetWindowPos(window, nullptr, 0, 0, before.right - before.left + 120, before.bottom - before.top + 80,
                 SWP_NOMOVE | SWP_NOZORDER);
    Sleep(300);
    RECT after = ScreenRect(window), closeAfter = ScreenRect(close), listAfter = ScreenRect(list);
    EXPECT_EQ(before.right - closeBefore.right, after.right - closeAfter.right);
    EXPECT_EQ(before.bottom - closeBefore.bottom, after.bottom - closeAfter.bottom);
    EXPECT_EQ(listBefore.right - listBefore.left + 120, listAfter.right - listAfter.left);
    EXPECT_EQ(listBefore.bottom - listBefore.top + 80, listAfter.bottom - listAfter.top);

    PostMessageA(close, BM_CLICK, 0, 0);
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(copy.get(), 20000));
    DWORD exitCode = ~0u;
    GetExitCodeProcess(copy.get(), &exitCode);
    EXPECT_EQ(0u, exitCode);
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(first.get(), 20000));
    GetExitCodeProcess(first.get(), &exitCode);
    EXPECT_EQ(0u, exitCode);
    held.reset();
}

// As Wine's reg.exe, an independent reader, finds it.
bool JournalLeft()
{
    return RunCapture("C:\\windows\\syswow64\\reg.exe query \"HKLM\\" + std::string(InstallationJournal::KeyPath) +
                      "\" /v " + UninstSite)
               .exitCode == 0;
}

// The window cleans up after a killed installation of the site before it
// asks anything: the cleanup's lines are rows of its list and lines of the
// run's log, as the unattended uninstaller prints them.
TEST_F(UninstWindow, KilledInstallationIsCleanedUpInTheList)
{
    const std::string leftover = SiteFile("killed.cfg");
    const std::string log = std::string(UninstScratch) + "\\window.log";
    const std::string cleaning = std::string("Cleaning up an interrupted installation of ") + UninstSite;
    const std::string deleted = "Rollback: Deleting file '" + leftover + "' succeeded.";
    const std::string unreadable =
        std::string("The journal of an interrupted installation of ") + UninstSite + " cannot be read (";
    const struct {
        const char* what;
        DWORD type;
        std::string journal;
        std::vector<std::string> rows;  // the last one cut off before its reason where leftAlone
        int image;                      // of every row
        bool leftAlone;
        const char* caption;  // the display name's once the entry is read, else the default one
        bool removeOffered;
        DWORD exitCode;
    } cases[] = {
        {"the killed run's file", REG_SZ, " \"-delFile=" + leftover + "\"",
         {cleaning, deleted, "Installation information loaded succesfully.",
          "Press Remove button to start the uninstallation process."},
         0, false, kCaption, true, 0},
        // A site that the killed run had registered is gone with it.
        {"the killed run's entry too", REG_SZ,
         " \"-delFile=" + leftover + "\" \"-delRegKey=" + EntryKeyText() + "\"",
         {cleaning, "Rollback: Deleting registry key '" + EntryKeyText() + "' succeeded.", deleted,
          "Uninstall completed."},
         0, false, "Tessaro Uninstaller", false, 0},
        // Left as it is, and nothing else done.
        {"a journal that cannot be read", REG_BINARY, "\x01\x02", {unreadable}, 2, true, "Tessaro Uninstaller", false, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstallSite({"a.cfg"});
        WriteWholeFile(leftover, "from the killed run");
        PlantJournal(c.type, c.journal);
        {
            WindowedUninstall run(UninstallString() + " \"-log=" + log + "\"", c.caption);
            ASSERT_NE(nullptr, run.Window());
            std::vector<ListViewRow> rows = ReadListViewRows(run.Item(1003));
            std::vector<std::string> texts = Texts(rows);
            if (c.leftAlone && !texts.empty())
                texts.back() = texts.back().substr(0, c.rows.back().size());
            EXPECT_EQ(c.rows, texts);
            for (const ListViewRow& row : rows)
                EXPECT_EQ(c.image, row.image) << row.text;
            EXPECT_EQ(c.removeOffered, IsWindowVisible(run.Item(IDOK)) != FALSE);
            EXPECT_EQ(!c.leftAlone, !FileExists(leftover));
            EXPECT_EQ(c.leftAlone, JournalLeft());
            EXPECT_EQ(std::make_pair(c.exitCode, c.exitCode), run.CloseAndWait());

            const std::vector<std::string> logLines = SplitLines(ReadWholeFile(log));
            for (const ListViewRow& row : rows) {
                const std::string line = (row.image == 2 ? "ERROR: " : "") + row.text;
                EXPECT_NE(logLines.end(), std::find(logLines.begin(), logLines.end(), line)) << line;
            }
        }
        DeleteFileA(log.c_str());
        DeleteJournal();
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, EntryKey().c_str());
        RemoveTree(SiteDir());
    }
}

// While the commands run, leaving would cut them off half done: Cancel (the
// button's own command, Escape too), Close and the window's close box do
// nothing, and only the window's timer enables Close once the work is over.
TEST_F(UninstWindow, WhileTheRemovalRunsNothingEndsTheWindowAndTheTimerEnablesClose)
{
    InstallSite({"a.cfg"});
    // The service's unregistration holds the removal until the test lets it go.
    const std::string held = std::string(UninstScratch) + "\\held.exe";
    ASSERT_TRUE(CopyFileA(BuildPath("OstraneDouble.exe").c_str(), held.c_str(), FALSE));
    const std::string eventName = "OstraneUninstWindow-" + std::to_string(GetCurrentProcessId());
    RIDez::UniqueHandle proceed(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
    WriteWholeFile(std::string(UninstScratch) + "\\held.waitfor", eventName);
    SetEntryValue("UninstallParam", " \"-unregSvc=" + held + "\"" +
                                        ReadRegistryString(HKEY_LOCAL_MACHINE, EntryKey(), "UninstallParam"));
    RIDez::UniqueHandle first = StartProgram(UninstallString());
    ASSERT_TRUE(first);
    // Whatever fails below, the held command ends, and so does a window
    // left open, which would hold the test's output for ever.
    RIDez::UniqueHandle copy;
    struct Release {
        HANDLE proceed;
        const RIDez::UniqueHandle& copy;
        ~Release()
        {
            SetEvent(proceed);
            if (copy && WaitForSingleObject(copy.get(), 5000) == WAIT_TIMEOUT)
                TerminateProcess(copy.get(), 9);
        }
    } release{proceed.get(), copy};

    HWND window = WaitForWindow(0, "#32770", kCaption, 20000);
    ASSERT_NE(nullptr, window);
    DWORD copyId = 0;
    GetWindowThreadProcessId(window, &copyId);
    copy.reset(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, copyId));
    ASSERT_TRUE(copy);
    HWND close = GetDlgItem(window, IDCANCEL);
    PostMessageA(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
    for (int i = 0; i < 200 && !FileExists(std::string(UninstScratch) + "\\held.cmdline"); ++i)
        Sleep(100);
    ASSERT_TRUE(FileExists(std::string(UninstScratch) + "\\held.cmdline")) << "the removal did not start";

    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } attempts[] = {
        {"Cancel", WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(close)},
        {"Close", WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0},
        {"the close box", WM_SYSCOMMAND, SC_CLOSE, 0},
        {"Escape", WM_KEYDOWN, VK_ESCAPE, 0x00010001},
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.what);
        PostMessageA(attempt.message == WM_KEYDOWN ? GetDlgItem(window, 1003) : window, attempt.message,
                     attempt.wParam, attempt.lParam);
        Sleep(500);
        EXPECT_TRUE(IsWindow(window));
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(copy.get(), 0));
        EXPECT_EQ("Close", Label(close));
        EXPECT_FALSE(IsWindowEnabled(close));
    }

    SetEvent(proceed.get());
    bool enabled = false;
    for (int i = 0; i < 100 && !(enabled = IsWindowEnabled(close) != FALSE); ++i)
        Sleep(100);
    ASSERT_TRUE(enabled);
    EXPECT_EQ("Uninstall completed.", Texts(ReadListViewRows(GetDlgItem(window, 1003))).back());

    PostMessageA(close, BM_CLICK, 0, 0);
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(copy.get(), 20000));
    DWORD exitCode = ~0u;
    GetExitCodeProcess(copy.get(), &exitCode);
    EXPECT_EQ(0u, exitCode);
    EXPECT_FALSE(DirectoryExists(SiteDir()));
}

}  // namespace
