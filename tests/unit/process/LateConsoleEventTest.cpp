#include "actions/RunProcess.h"
#include "installer/common/ConsoleInterruption.h"
#include "tests/unit/process/ChildCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// A console event reaches every program of the console on a thread of its
// own, so a child that ended well may have ended of an event that has not
// reached us yet. The run is not held up after such a child, but it must
// still see the event before it commits. (The event stays recorded for the
// rest of this program, which the other tests here do not mind.)
TEST(LateConsoleEvent, ASuccessfulChildLeavesTheMomentOpenUntilTheRunLooks)
{
    ConsoleInterruption::Install(ConsoleInterruption::Policy::Observe);
    ASSERT_FALSE(ConsoleInterruption::Requested());
    ASSERT_EQ(0u, RunProcess(ChildCommand("exit 0"), true, false));
    std::thread late([] {
        Sleep(20);
        ConsoleInterruption::HandleControlEvent(CTRL_C_EVENT);
    });
    ConsoleInterruption::AwaitLateEvent();
    const bool seen = ConsoleInterruption::Requested();
    late.join();
    EXPECT_TRUE(seen) << "the run would have committed before the event arrived";
    EXPECT_EQ(static_cast<DWORD>(CTRL_C_EVENT), ConsoleInterruption::EventType());
}

}  // namespace
