// uninst.exe started without a site: the result code and how it tells the
// user, in both modes, and the result channel the installer listens on.
#include "tests/e2e/package/PackageFixture.h"

#include "rudaz/Handles.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace PackageTest;

namespace {

// Writes the handle as bare hexadecimal digits, so a handle of 0x1a4 becomes "1a4". Narrowing to
// 32 bits loses nothing, since Windows handles have only 32 significant bits even in 64-bit
// processes.
std::string HandleText(HANDLE handle)
{
    char text[20];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(handle)));
    return text;
}

TEST(UninstallerWithoutSite, UnattendedLogsTheErrorLineAndReturns11)
{
    ProcessOutput result = RunCapture(Quoted(BuildPath("uninst.exe")) + " -unat");

    EXPECT_EQ(11u, result.exitCode);
    EXPECT_EQ(std::vector<std::string>({"ERROR: Uninstallation information is missing or corrupted."}),
              SplitLines(result.out));
    EXPECT_EQ("", result.err);
}

TEST(UninstallerWithoutSite, ResultReachesTheInstallersChannel)
{
    // TRUE makes the handles inheritable. An inherited handle has the same value in the child,
    // which is why its number can be passed on the command line; this relies on RunCapture
    // starting the child with inheritance on.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    RIDez::UniqueHandle block(CreateFileMappingA(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, 0, 4, nullptr));
    RIDez::UniqueHandle done(CreateEventA(&inherit, TRUE, FALSE, nullptr));
    ASSERT_TRUE(block && done);
    {
        // The block is preset to a value other than the expected 11, so a result that was never
        // written cannot pass.
        RIDez::UniqueMapView view(MapViewOfFile(block.get(), FILE_MAP_WRITE, 0, 0, 4));
        *static_cast<DWORD*>(view.get()) = 0xDEADBEEF;
    }

    ProcessOutput result = RunCapture(Quoted(BuildPath("uninst.exe")) + " -unat -result=" + HandleText(block.get()) +
                                      " -done=" + HandleText(done.get()));

    EXPECT_EQ(11u, result.exitCode);
    // A timeout of 0 only looks at the event: by the time the uninstaller has exited, it must
    // already be set.
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(done.get(), 0));
    RIDez::UniqueMapView view(MapViewOfFile(block.get(), FILE_MAP_READ, 0, 0, 4));
    EXPECT_EQ(11u, *static_cast<const DWORD*>(view.get()));
}

TEST(UninstallerWithoutSite, InteractiveShowsErrorThenUsageAndReturns11)
{
    StartedProgram uninst(Quoted(BuildPath("uninst.exe")));
    ASSERT_TRUE(uninst.Started());
    // Without a display the boxes cannot be checked, but the exit code still is.
    bool windows = CanShowWindows();

    // Answer each box the way a user would, so the run never waits for one.
    std::vector<std::string> boxes;
    DWORD exitCode = STILL_ACTIVE;
    // Each round checks for the exit first, then looks up to 100 ms for a box, so 300 rounds
    // without one take about 30 seconds.
    for (int i = 0; i < 300 && (exitCode = uninst.WaitForExit(0)) == STILL_ACTIVE; ++i) {
        HWND box = WaitForWindow(uninst.ProcessId(), "#32770", "Tessaro Uninstaller", 100);
        if (!box)
            continue;
        // The text has to be read before OK is posted, because the box closes on it. Posting
        // returns at once, and without the wait that follows the same box could be found and
        // recorded twice.
        boxes.push_back(WindowText(GetDlgItem(box, 0xFFFF)));
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        // Wait until the box is gone before looking for the next one.
        for (int j = 0; j < 50 && IsWindow(box); ++j)
            Sleep(100);
    }
    // The last round may have answered a box just before the loop ran out, so the program gets 10
    // more seconds to end.
    if (exitCode == STILL_ACTIVE)
        exitCode = uninst.WaitForExit(10000);

    EXPECT_EQ(11u, exitCode);
    if (windows) {
        // Comparing the whole list checks the order too: first the error, then the usage, and no
        // third box.
        EXPECT_EQ(std::vector<std::string>(
                      {"Uninstallation information is missing or corrupted.", "Usage: Uninst ProductName"}),
                  boxes);
    }
}

}  // namespace
