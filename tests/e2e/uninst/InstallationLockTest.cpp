// One installation or uninstallation at a time: an uninstaller started on
// its own is refused while another run holds the machine's lock, one started
// by an installation (given the result channel) belongs to that run and goes
// on, an unattended one holds the lock until the site is gone, and the window
// holds it only while it changes something.
#include "tests/e2e/uninst/UninstFixture.h"

#include "installer/common/InstallationLock.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/LockHolder.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWindows.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const char kRefusal[] =
    "ERROR: Another installation or uninstallation of Tessaro Ostrane is running on this computer; wait until it "
    "has ended, then run this uninstaller again.";

using UninstLock = UninstFixture;

// A site that a test installs with the real installer, taken away again
// however the test ends.
struct OtherSite {
    explicit OtherSite(const std::string& dir) : dir(dir) {}
    ~OtherSite()
    {
        RemoveSiteRegistrations(dir, "Ostrane-UnOther");
        RemoveTree(dir);
    }
    std::string dir;
};

TEST_F(UninstLock, StartedOnItsOwnWhileAnotherRunGoesOnItIsRefused)
{
    InstallSite({"a.cfg"});
    InstallationLock otherRun;
    ASSERT_TRUE(otherRun.TryTake());

    for (const std::string& uninstaller : {UninstallString(), Quoted(BuildPath("uninst.exe")) + " " + UninstSite}) {
        ProcessOutput result = RunCapture(uninstaller + " -unat");

        EXPECT_EQ(1618u, result.exitCode) << uninstaller;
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

// The window waits for Remove without the lock: an installation of another
// site and another uninstaller go ahead meanwhile, and Remove, which reads
// the entry again, finds the site gone.
TEST_F(UninstLock, AnOpenWindowKeepsNoOtherRunOut)
{
    if (!CanShowWindows())
        GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
    InstallSite({"a.cfg"});
    WindowedUninstall run(UninstallString());
    ASSERT_NE(nullptr, run.Window());

    const std::string other = std::string(UninstScratch) + "\\Ostrane-UnOther";
    OtherSite guard(other);
    ProcessOutput installation =
        RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + " -installDir=" + other + " -acceptEULA");
    EXPECT_EQ(0u, installation.exitCode) << installation.out;
    EXPECT_TRUE(FileExists(other + "\\uninst.exe"));

    ProcessOutput second = RunCapture(Quoted(BuildPath("uninst.exe")) + " " + UninstSite + " -unat");
    EXPECT_EQ(0u, second.exitCode) << second.out;
    EXPECT_FALSE(DirectoryExists(SiteDir()));

    ASSERT_TRUE(run.RemoveAndWait());
    EXPECT_EQ(std::vector<std::string>({"Installation information loaded succesfully.",
                                        "Press Remove button to start the uninstallation process.",
                                        std::string("The site ") + UninstSite + " is not installed on this computer."}),
              run.Rows());
    EXPECT_EQ(std::make_pair(DWORD{12}, DWORD{12}), run.CloseAndWait());
}

// Remove pressed while another run holds the lock: a box says so, nothing is
// removed, and the window, left with Cancel, reports 14 through its channel to
// the uninstaller that was started, which ends with 1618.
TEST_F(UninstLock, RemoveWhileAnotherRunGoesOnIsRefusedInABox)
{
    if (!CanShowWindows())
        GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
    InstallSite({"a.cfg"});
    WindowedUninstall run(UninstallString());
    ASSERT_NE(nullptr, run.Window());
    {
        LockHolder otherRun;
        BoxAnswerer boxes(IDOK, run.WindowProcessId());
        PostMessageA(run.Item(IDOK), BM_CLICK, 0, 0);
        std::vector<BoxAnswerer::Box> shown;
        for (int i = 0; i < 100 && (shown = boxes.Boxes()).empty(); ++i)
            Sleep(100);
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(UninstWindowCaption, shown[0].caption);
        EXPECT_EQ(std::string(kRefusal).substr(std::strlen("ERROR: ")), shown[0].text);
    }
    EXPECT_TRUE(FileExists(SiteFile("a.cfg")));
    EXPECT_EQ(0u, RunCapture("C:\\windows\\syswow64\\reg.exe query \"HKLM\\" + EntryKey() + "\"").exitCode);
    EXPECT_EQ(std::vector<std::string>({"Installation information loaded succesfully.",
                                        "Press Remove button to start the uninstallation process."}),
              run.Rows());
    // Remove stays on offer for when the other run has ended.
    EXPECT_TRUE(IsWindowVisible(run.Item(IDOK)) && IsWindowEnabled(run.Item(IDOK)));
    EXPECT_EQ(std::make_pair(DWORD{14}, DWORD{1618}), run.CloseAndWait());
}

}  // namespace
