#include "installer/common/FailurePolicy.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/common/InstallSettings.h"
#include "tests/support/StdoutCapture.h"
#include "installer/common/InstallationJournal.h"

#include <gtest/gtest.h>

namespace {

// What one unattended report did: its console bytes and how it ended.
struct Outcome {
    std::string out;
    long exitCode = -1;  // -1: the installation continued
};

template <typename Report>
Outcome Unattended(bool force, Report report)
{
    g_settings = InstallSettings();
    InstallationJournal::StartUninstallParams(std::string());
    g_settings.force = force;
    Outcome outcome;
    StdoutCapture capture(StdoutCapture::Mode::Text);
    try {
        report();
    } catch (const SilentExit& exit) {
        outcome.exitCode = exit.ExitCode();
    }
    outcome.out = capture.Stop();
    g_settings = InstallSettings();
    InstallationJournal::StartUninstallParams(std::string());
    return outcome;
}

const StepFailure kShortcut = {"Creating Shortcut Failed", "\nDo you want to continue with the installation anyway?",
                               "creating shortcut failed", ", aborting", 105};
// With force, "Warning: " goes before the second text; without it, the step's ", aborting" follows
// the third. The first text reaches neither line.
const FailureTexts kShortcutTexts = {"Warning: creating shortcut 'x' failed.\nReason: r.",
                                     "creating shortcut 'x' failed: r", "Creating shortcut 'x' failed: r"};

}  // namespace

TEST(FailurePolicy, ForceWarnsOnceAndContinues)
{
    Outcome outcome = Unattended(true, [] { ApplyFailurePolicy(kShortcut, kShortcutTexts); });
    EXPECT_EQ(outcome.out, "Warning: creating shortcut 'x' failed: r\r\n");
    EXPECT_EQ(outcome.exitCode, -1);
}

TEST(FailurePolicy, WithoutForceWritesTheAbortLineAndEndsWithTheStepsCode)
{
    Outcome outcome = Unattended(false, [] { ApplyFailurePolicy(kShortcut, kShortcutTexts); });
    EXPECT_EQ(outcome.out, "Creating shortcut 'x' failed: r, aborting\r\n");
    EXPECT_EQ(outcome.exitCode, 105);
}

TEST(FailurePolicy, OneUnattendedWordingServesBothLines)
{
    const StepFailure securing = {"Securing installation directory failure",
                                  "\nDo you want to continue with the installation anyway?",
                                  "securing installation directory failure", " (use /Force flag to override); aborting",
                                  108, true, true};
    Outcome forced = Unattended(true, [&] { ApplyFailurePolicy(securing, "m"); });
    EXPECT_EQ(forced.out, "Warning: m\r\n");
    EXPECT_EQ(forced.exitCode, -1);
    // The text "box" must stay off the console; only "m" and the step's ending are printed.
    Outcome aborted = Unattended(false, [&] { ApplyFailurePolicy(securing, "box", "m"); });
    EXPECT_EQ(aborted.out, "m (use /Force flag to override); aborting\r\n");
    EXPECT_EQ(aborted.exitCode, 108);
}

TEST(ReportFatal, ForceDoesNotOverrideAndTheUnattendedCodeApplies)
{
    // Of the two codes, 101 is the one an unattended run ends with, whatever force says.
    const FatalFailure target = {"Invalid Target Directory", 103, 101};
    for (bool force : {false, true}) {
        Outcome outcome = Unattended(force, [&] { ReportFatal(target, "box text", "line, aborting"); });
        EXPECT_EQ(outcome.out, "line, aborting\r\n");
        EXPECT_EQ(outcome.exitCode, 101);
    }
    // This overload takes a caption and a single code instead of a FatalFailure.
    Outcome single = Unattended(false, [] { ReportFatal("Installation Aborted", "box", "admin, aborting", 131); });
    EXPECT_EQ(single.out, "admin, aborting\r\n");
    EXPECT_EQ(single.exitCode, 131);
}
