// A path the installation writes anew must not stay queued for deletion at
// the next restart: an earlier uninstallation that could not remove it
// leaves such an entry, and the restart would then delete the new site's
// directory or files.
#include "tests/e2e/install/InstallFixture.h"

#include "tests/support/PendingDeletions.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

namespace {

const std::string TargetSite = "Ostrane-Queued";
const std::string TargetDir = std::string(ScratchRoot) + "\\" + TargetSite;

TEST_F(InstallFixture, EveryPathTheRunWritesIsTakenOffThePendingDeletions)
{
    const struct {
        const char* what;
        std::string path;
    } queued[] = {
        // the directory action
        {"installation directory", TargetDir},
        // the payload writer
        {"package file", TargetDir + "\\notes.txt"},
        // the uninstaller's file action
        {"uninstaller", TargetDir + "\\uninst.exe"},
    };
    UseDoublePayload({{"notes.txt", "new"}});
    RemoveSiteRegistrations(TargetDir, TargetSite);
    // The earlier uninstallation could not remove them, so they are still
    // there (and are forced over); or they have gone since by other means.
    for (bool stillThere : {true, false}) {
        SCOPED_TRACE(stillThere ? "still there" : "gone");
        PendingDeletionsGuard pending;
        ASSERT_TRUE(CreateDirectoryA(TargetDir.c_str(), nullptr));
        for (const auto& q : queued) {
            if (q.path != TargetDir)
                WriteWholeFile(q.path, "left by an earlier site");
        }
        for (const auto& q : queued) {
            ASSERT_TRUE(MoveFileExA(q.path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) << q.what;
            ASSERT_TRUE(PendingDeletionsGuard::HasDeletionOf(q.path)) << q.what;
        }
        if (!stillThere)
            RemoveTree(TargetDir);

        ProcessOutput run = Install("-installDir=" + TargetDir + " -acceptEULA" + (stillThere ? " -force" : ""));

        EXPECT_EQ(run.exitCode, 0u) << run.out;
        for (const auto& q : queued)
            EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(q.path)) << q.what;
        RemoveTree(TargetDir);
        RemoveSiteRegistrations(TargetDir, TargetSite);
    }
}

}  // namespace
