#include "actions/RunProcess.h"
#include "installer/common/ConsoleInterruption.h"
#include "tests/unit/process/ChildCommand.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// No console event can reach a child that has no console: the run is not
// left guessing whether a child that ended well ended of one.
TEST(ConsoleEventDuringChild, TheChildHasNoConsoleEvenWhenWeHaveOne)
{
    // Under ctest the program may hold a console without a code page: a
    // console of its own, then, which its children would share.
    if (GetConsoleOutputCP() == 0) {
        FreeConsole();
        ASSERT_TRUE(AllocConsole()) << GetLastError();
    }
    ASSERT_NE(0u, GetConsoleOutputCP());
    EXPECT_EQ(0u, RunProcess(ChildCommand("console"), true, false)) << "the child is attached to our console";
}

// Nothing but the installer can stop such a child, so an event during it
// ends it at once instead of letting it run beside the rollback. (The event
// stays recorded for the rest of this program, whose other tests do not
// mind: a child started after an event is simply waited for.)
TEST(ConsoleEventDuringChild, AnEventEndsTheInstallersChildAtOnce)
{
    ConsoleInterruption::Install(ConsoleInterruption::Policy::StopAtSafePoint);
    ASSERT_FALSE(ConsoleInterruption::Requested());
    std::thread event([] {
        Sleep(300);
        ConsoleInterruption::HandleControlEvent(CTRL_BREAK_EVENT);
    });
    // Left alone, the child ends well after 30 seconds.
    const DWORD exitCode = RunProcess(ChildCommand("wait 30000"), true, false);
    event.join();
    EXPECT_EQ(static_cast<DWORD>(STATUS_CONTROL_C_EXIT), exitCode);
    ConsoleInterruption::Install(ConsoleInterruption::Policy::Observe);
}

}  // namespace
