// Where the interactive installation's bar stands: a replaced site's removal
// has its share before the files, the files' share follows the decoded
// bytes against the declared size, the steps after the files share the rest
// without reaching the end, the bar never goes back, and its
// updates are throttled by a clock that wraps.
#include "installer/ProgressPosition.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int Files = ProgressPosition::FilesShare;

TEST(ProgressPosition, TheFilesShareFollowsTheDecodedBytes)
{
    const struct {
        const char* what;
        uint64_t decoded, declared;
        int position;
    } cases[] = {
        {"nothing yet", 0, 1000, 0},
        {"half", 500, 1000, Files / 2},
        {"a byte short of the end stays below the files' end", 999, 1000, Files - 1},
        {"all", 1000, 1000, Files},
        {"an empty package is done at once", 0, 0, Files},
        // 64-bit products would overflow here.
        {"a declared size near the 64-bit limit", UINT64_MAX / 2, UINT64_MAX, Files / 2},
        {"a small package scales exactly", 1799, 1800, Files - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressPosition bar;
        bar.PackageDecoded(c.decoded, c.declared);
        EXPECT_EQ(bar.Position(), c.position);
        EXPECT_EQ(bar.FilesWritten(), c.position == Files);
    }
}

TEST(ProgressPosition, StepsAfterTheFilesAdvanceWithoutReachingTheEndAndNothingGoesBack)
{
    ProgressPosition bar;
    // Steps before the files (an earlier site's removal) move nothing.
    bar.StepDone();
    EXPECT_EQ(bar.Position(), 0);
    bar.PackageDecoded(600, 1000);
    const int during = bar.Position();
    bar.StepDone();  // a file's line while the files are written
    bar.PackageDecoded(100, 1000);
    EXPECT_EQ(bar.Position(), during);

    bar.PackageDecoded(1000, 1000);
    int last = bar.Position();
    for (int step = 0; step < 40; ++step) {
        bar.StepDone();
        EXPECT_GE(bar.Position(), last);
        EXPECT_LT(bar.Position(), ProgressPosition::Range);
        last = bar.Position();
    }
    EXPECT_GT(last, Files);
    bar.Finish();
    EXPECT_EQ(bar.Position(), ProgressPosition::Range);
}

TEST(ProgressPosition, AReplacedSitesRemovalFillsItsOwnShareBeforeTheFiles)
{
    constexpr int Removal = ProgressPosition::RemovalShare;
    ProgressPosition bar;
    bar.RemovalStarted(4);
    const int started = bar.Position();
    EXPECT_GT(started, 0);  // never an empty bar while the old site goes
    int last = started;
    // More lines than expected stay inside the removal's share.
    for (int line = 0; line < 10; ++line) {
        bar.StepDone();
        EXPECT_GE(bar.Position(), last);
        EXPECT_LT(bar.Position(), Removal);
        last = bar.Position();
    }
    EXPECT_GT(last, started);
    bar.RemovalEnded();
    EXPECT_EQ(bar.Position(), Removal);
    // The files fill the rest of their share from there.
    bar.PackageDecoded(0, 1000);
    EXPECT_EQ(bar.Position(), Removal);
    bar.PackageDecoded(500, 1000);
    EXPECT_EQ(bar.Position(), Removal + (Files - Removal) / 2);
    bar.PackageDecoded(1000, 1000);
    EXPECT_EQ(bar.Position(), Files);
    // Past the removal a line counts as a later step again.
    bar.StepDone();
    EXPECT_EQ(bar.Position(), Files + ProgressPosition::LaterStepShare);
}

TEST(UpdateThrottle, LetsOneUpdateThroughPerIntervalAcrossTheClockWrap)
{
    UpdateThrottle throttle(50);
    const uint32_t start = UINT32_MAX - 20;
    EXPECT_TRUE(throttle.Due(start));
    EXPECT_FALSE(throttle.Due(start + 10));
    EXPECT_FALSE(throttle.Due(start + 49));
    EXPECT_TRUE(throttle.Due(start + 50));  // past the wrap
    EXPECT_FALSE(throttle.Due(start + 60));
    EXPECT_TRUE(throttle.Due(start + 200));
}

}  // namespace
