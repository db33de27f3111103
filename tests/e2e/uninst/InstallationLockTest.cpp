// One installation or uninstallation at a time: an uninstaller started on
// its own is refused while another run holds the machine's lock, one started
// by an installation (given the result channel) belongs to that run and goes
// on, and one that relocates itself holds the lock until its copy is done.
#include "tests/e2e/uninst/UninstFixture.h"

#include "installer/common/InstallationLock.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWindows.h"

#include <gtest/gtest.h>

namespace {

const char kRefusal[] =
    "ERROR: Another installation or uninstallation of Tessaro Ostrane is running on this computer; wait until it "
    "has ended, then run this uninstaller again.";

using UninstLock = UninstFixture;

TEST_F(UninstLock, StartedOnItsOwnWhileAnotherRunGoesOnItIsRefused)
{
    InstallSite({"a.cfg"});
    InstallationLock otherRun;
    ASSERT_TRUE(otherRun.TryTake());

    for (const std::string& uninstaller : {UninstallString(), Quoted(BuildPath("uninst.exe")) + " " + UninstSite}) {
        ProcessOutput result = RunCapture(uninstaller + " -unat");

        EXPECT_EQ(14u, result.exitCode) << uninstaller;
        EXPECT_EQ(std::vector<std::string>({kRefusal}), SplitLines(result.out)) << uninstaller;
    }
    EXPECT_TRUE(FileExists(SiteFile("a.cfg")));
    EXPECT_TRUE(NewTemporaryCopies().empty());
}

TEST_F(UninstLock, StartedByTheInstallationThatHoldsTheLockItGoesOn)
{
    InstallSite({"a.cfg"});
    InstallationLock installation;
    ASSERT_TRUE(installation.TryTake());
    ResultChannel channel;

    ProcessOutput result = RunCapture(UninstallString() + " -unat" + channel.Arguments());

    EXPECT_EQ(1u, result.exitCode);
    EXPECT_EQ(0u, channel.WaitForResult(60000));
    EXPECT_EQ(RemovalLines({"a.cfg"}), SplitLines(result.out));
}

TEST_F(UninstLock, StartedOnItsOwnItHoldsTheLockUntilTheSiteIsGone)
{
    InstallSite({"a.cfg"});

    ProcessOutput result = RunCapture(UninstallString() + " -unat");

    EXPECT_EQ(0u, result.exitCode);
    EXPECT_EQ(RemovalLines({"a.cfg"}), SplitLines(result.out));
    EXPECT_FALSE(DirectoryExists(SiteDir()));
    // The run has let the lock go again.
    InstallationLock next;
    EXPECT_TRUE(next.TryTake());
}

TEST_F(UninstLock, RelocatingRunHoldsTheLockWhileItsCopyWorks)
{
    if (!CanShowWindows())
        GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
    InstallSite({"a.cfg"});
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::string commandLine = UninstallString();
    ASSERT_TRUE(
        CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    RIDez::UniqueHandle first(info.hProcess);
    CloseHandle(info.hThread);
    // The copy's window waits for the administrator: the copy is at work,
    // and the process that started it waits for its result.
    HWND window = WaitForWindow(0, "#32770", "Tessaro Ostrane-UnE2E 4.26 (remove only)", 20000);
    ASSERT_NE(nullptr, window);
    DWORD copyId = 0;
    GetWindowThreadProcessId(window, &copyId);
    RIDez::UniqueHandle copy(OpenProcess(SYNCHRONIZE, FALSE, copyId));
    ASSERT_TRUE(copy);

    // Neither a second uninstaller nor an installation gets in meanwhile.
    ProcessOutput second = RunCapture(Quoted(BuildPath("uninst.exe")) + " " + UninstSite + " -unat");
    EXPECT_EQ(14u, second.exitCode);
    EXPECT_EQ(std::vector<std::string>({kRefusal}), SplitLines(second.out));
    InstallationLock installation;
    EXPECT_FALSE(installation.TryTake());
    EXPECT_TRUE(FileExists(SiteFile("a.cfg")));

    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(first.get(), 0));

    PostMessageA(GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(copy.get(), 20000));
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(first.get(), 20000));
    EXPECT_TRUE(installation.TryTake());
}

}  // namespace
