// A site that cannot be kept aside before its removal: unattended, one
// warning line and the replacement goes on; interactive, the same warning
// and a question box whose No (the default) ends the run with 107 before
// anything was removed.
#include "shared/PreviousSite.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/common/InstallSettings.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/HoldingFolders.h"
#include "tests/support/QuietDesktop.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"
#include "installer/common/InstallationJournal.h"

#include <gtest/gtest.h>

namespace {

const char kSite[] = "Ostrane-KeepUnit";
const char kDir[] = "C:\\OstraneKeepUnit\\Ostrane-KeepUnit";
const char kEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrane-KeepUnit";
// Lists every name that is tried: the plain one and .2 to .10, ten in all.
const char kWarning[] = "The existing Ostrane-KeepUnit 4.26 installation cannot be kept aside (C:\\~Ostrane-KeepUnit.kept "
                        "and C:\\~Ostrane-KeepUnit.kept.2 to .10 already exist): if this installation fails, it will "
                        "not be restored";

class PreviousSiteKeep : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDesktopQuietly(); }
    void SetUp() override
    {
        Clean();
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
        SetRegistryString(HKEY_LOCAL_MACHINE, kEntry, "InstallDir", kDir);
        SetRegistryString(HKEY_LOCAL_MACHINE, kEntry, "UninstallParam", "");
        for (const std::string& name : HoldingFolderNames(kSite))
            WriteWholeFile(name, "taken");
    }
    void TearDown() override
    {
        Clean();
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
    }
    static void Clean()
    {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kEntry);
        RemoveHoldingFolders(kSite);
    }
    // The exit code the keeping ended the run with; -1 when it went on.
    static long Keep(PreviousSite& previous)
    {
        try {
            previous.Keep(kSite, "4.26");
        } catch (const SilentExit& exit) {
            return static_cast<long>(exit.ExitCode());
        }
        return -1;
    }
};

// The settings are left at their defaults, which means unattended: nobody is asked, and the
// warning must be the only line of output.
TEST_F(PreviousSiteKeep, UnattendedWarnsAndGoesOn)
{
    PreviousSite previous;
    StdoutCapture out(StdoutCapture::Mode::Text);
    EXPECT_EQ(-1, Keep(previous));
    EXPECT_EQ(std::vector<std::string>({std::string("Warning: ") + kWarning}), SplitLines(out.Stop()));
    EXPECT_FALSE(previous.IsKept());
}

TEST_F(PreviousSiteKeep, InteractiveAsksWithNoAsDefault)
{
    // The box has to be really shown for its buttons to be read and pressed, so this needs a
    // display.
    if (!CanShowWindows())
        GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
    g_settings.interactive = true;
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
        PreviousSite previous;
        std::vector<std::string> lines;
        long code;
        std::vector<BoxAnswerer::Box> boxes;
        {
            // The answerer must be there before Keep, which does not return until the box is
            // answered. The block ends it and the capture before anything is checked.
            BoxAnswerer answerer(answer);
            StdoutCapture out(StdoutCapture::Mode::Text);
            code = Keep(previous);
            lines = SplitLines(out.Stop());
            boxes = answerer.Boxes();
        }
        // Fatal, because boxes[0] is read next.
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("Previous installation not kept", boxes[0].caption);
        EXPECT_EQ(std::string(kWarning) + "\nDo you want to continue with the installation anyway?", boxes[0].text);
        // No is the default button, so a careless Enter ends the run instead of giving up the way
        // back.
        EXPECT_EQ(IDNO, boxes[0].defPushButton);
        std::vector<std::string> expected = {std::string("Warning: ") + kWarning};
        // No adds the line on the cancellation and ends with 107; Yes leaves the warning alone and
        // the run goes on, which Keep reports as -1.
        if (answer == IDNO)
            expected.push_back("Installation canceled by user (previous installation not kept)");
        EXPECT_EQ(expected, lines);
        EXPECT_EQ(answer == IDNO ? 107 : -1, code);
        // Agreeing to continue does not make the site kept.
        EXPECT_FALSE(previous.IsKept());
    }
}

}  // namespace
