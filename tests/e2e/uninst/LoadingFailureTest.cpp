// An uninstaller that cannot read what to do: no site named, an entry
// without its display name or its parameter string, or a string that does
// not parse. Nothing is executed, and the result says which.
#include "tests/e2e/uninst/UninstFixture.h"

#include "tests/support/BoxAnswerer.h"
#include "tests/support/ListViewReader.h"
#include "tests/support/TestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

namespace {

struct LoadingCase {
    const char* what;
    bool named;                 // the site is given on the command line
    const char* displayName;    // "" = value absent
    const char* uninstallParam; // "" = value absent
    DWORD result;
    const char* error;          // the error line
};

const char kMissing[] = "Uninstallation information is missing or corrupted.";

const LoadingCase kCases[] = {
    {"no site named", false, "", "", 11, kMissing},
    // Not the same as a damaged entry: it says so.
    {"no entry at all", true, "", "", 12, "The site Ostrane-UnE2E is not installed on this computer."},
    {"no display name", true, "", " \"-delFile=C:\\OstraneUninstE2E\\keep.txt\"", 12, kMissing},
    {"no parameter string", true, "Tessaro Ostrane-UnE2E 4.26 (remove only)", "", 12, kMissing},
    {"damaged parameter string", true, "Tessaro Ostrane-UnE2E 4.26 (remove only)",
     " \"-delFile=C:\\OstraneUninstE2E\\keep.txt\" -delFile", 12, kMissing},
};

using UninstLoading = UninstFixture;

void Register(const LoadingCase& c)
{
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
                                       UninstSite).c_str());
    if (*c.displayName || *c.uninstallParam) {
        UninstFixture::SetEntryValue("Version", "4.26");
        if (*c.displayName)
            UninstFixture::SetEntryValue("DisplayName", c.displayName);
        if (*c.uninstallParam)
            UninstFixture::SetEntryValue("UninstallParam", c.uninstallParam);
    }
}

std::string Arguments(const LoadingCase& c) { return c.named ? std::string(" ") + UninstSite : std::string(); }

TEST_F(UninstLoading, UnattendedLogsOneErrorLineAndExecutesNothing)
{
    const std::string kept = std::string(UninstScratch) + "\\keep.txt";
    WriteWholeFile(kept, "kept");
    for (const LoadingCase& c : kCases) {
        Register(c);
        ResultChannel channel;

        ProcessOutput result = RunCapture(Quoted(BuildPath("uninst.exe")) + Arguments(c) + " -unat" +
                                          channel.Arguments());

        EXPECT_EQ(c.result, result.exitCode) << c.what;
        EXPECT_EQ(c.result, channel.WaitForResult(0)) << c.what;
        EXPECT_EQ(std::vector<std::string>({std::string("ERROR: ") + c.error}), SplitLines(result.out)) << c.what;
        EXPECT_TRUE(FileExists(kept)) << c.what;
    }
}

// A handle value that no process could have handed over is a usage error:
// before, "-wait=ffffffff" (the process itself) waited for ever, and the
// other texts were read as some number.
TEST_F(UninstLoading, HandleThatCannotBeHandedOverEndsWithTheUsageResult)
{
    InstallSite({"a.cfg"});
    for (const char* wait : {"ffffffff", "-1", "0x1a", "1A", "100000000"}) {
        SCOPED_TRACE(wait);
        ResultChannel channel;

        ProcessOutput result = RunCapture(Quoted(SiteFile("uninst.exe")) + " " + UninstSite + " -unat -wait=" +
                                              wait + channel.Arguments(),
                                          30000);

        EXPECT_EQ(11u, result.exitCode);
        EXPECT_EQ(11u, channel.WaitForResult(0));
        EXPECT_EQ(std::vector<std::string>({"ERROR: Uninstallation information is missing or corrupted."}),
                  SplitLines(result.out));
        EXPECT_TRUE(FileExists(SiteFile("a.cfg")));
        EXPECT_EQ(NewTemporaryCopies(), std::vector<std::string>{});
    }
}

// The site's name is not mapped to a look-alike: a fullwidth letter would
// otherwise name this site and remove it.
TEST_F(UninstLoading, SiteNameOutsideTheCodePageRemovesNothing)
{
    InstallSite({"a.cfg"});
    const std::string path = BuildPath("uninst.exe");
    ProcessOutput result = RunCapture(L"\"" + std::wstring(path.begin(), path.end()) + L"\" Ostrane-\xFF35nE2E -unat");

    EXPECT_EQ(11u, result.exitCode);
    EXPECT_EQ(std::vector<std::string>({"ERROR: Uninstallation information is missing or corrupted."}),
              SplitLines(result.out));
    EXPECT_TRUE(FileExists(SiteFile("a.cfg")));
}

TEST_F(UninstLoading, WindowShowsTheErrorAndUsageAndOffersOnlyClose)
{
    if (!CanShowWindows())
        GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
    for (const LoadingCase& c : kCases) {
        Register(c);
        RIDez::UniqueHandle process = StartProgram(Quoted(BuildPath("uninst.exe")) + Arguments(c));
        ASSERT_TRUE(process);
        // The caption is the display name once that could be read.
        const char* caption = *c.displayName ? c.displayName : "Tessaro Uninstaller";
        HWND window = WaitForWindow(0, "#32770", caption, 20000);
        ASSERT_NE(nullptr, window) << c.what;

        std::vector<ListViewRow> rows = ReadListViewRows(GetDlgItem(window, 1003));
        ASSERT_EQ(2u, rows.size()) << c.what;
        EXPECT_EQ(c.error, rows[0].text) << c.what;
        EXPECT_EQ(2, rows[0].image) << c.what;
        EXPECT_EQ("Usage: Uninst ProductName", rows[1].text) << c.what;
        EXPECT_EQ(0, rows[1].image) << c.what;
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDOK))) << c.what;
        char label[32] = {};
        GetWindowTextA(GetDlgItem(window, IDCANCEL), label, sizeof label);
        EXPECT_STREQ("Close", label) << c.what;

        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(process.get(), 20000)) << c.what;
        DWORD exitCode = 0;
        GetExitCodeProcess(process.get(), &exitCode);
        EXPECT_EQ(c.result, exitCode) << c.what;
    }
}

}  // namespace
