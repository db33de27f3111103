/*
 * Starts the helper program through RunProcess and checks what comes back: the child's exit code,
 * or an InstallError when the program cannot be started. The child's exit code also shows whether
 * a handle or a long command line reached it.
 */
#include "actions/RunProcess.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Handles.h"
#include "tests/unit/process/ChildCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RunProcess, ReturnsTheChildsExitCode)
{
    struct Case {
        const char* arguments;
        DWORD expected;
    } cases[] = {
        {"exit 0", 0},
        {"exit 7", 7},
        {"exit 4294967295", 0xFFFFFFFFu},  // the full 32 bits come back
        {"exit 259", STILL_ACTIVE},        // indistinguishable from an unreadable code, by design
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, RunProcess(ChildCommand(c.arguments), true, false)) << c.arguments;
}

TEST(RunProcess, MissingProgramThrowsWithTheFileNotFoundText)
{
    try {
        RunProcess("\"C:\\no such dir\\missing-program.exe\" -install", true, false);
        FAIL() << "no exception";
    } catch (const InstallError& e) {
        EXPECT_EQ("CreateProcess() failed: " + WinErrorText(ERROR_FILE_NOT_FOUND), e.what());
    }
}

TEST(RunProcess, InheritableHandlesReachTheChildOnlyWhenAsked)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    // Manual-reset and initially unset: once a child sets it, it stays set, so the run without
    // inheritance must come first.
    RIDez::UniqueHandle event(CreateEventA(&inherit, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    std::string command = ChildCommand("signal " + std::to_string(reinterpret_cast<ULONG_PTR>(event.get())));

    // Here the handle value is not usable in the child, so SetEvent fails and its error code
    // becomes the exit code.
    EXPECT_NE(0u, RunProcess(command, false, false));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event.get(), 0));

    EXPECT_EQ(0u, RunProcess(command, true, false));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event.get(), 0));
}

TEST(RunProcess, CommandLineLongerThanMaxPathIsPassedWhole)
{
    // The writable copy must hold the whole line, not a fixed-size prefix.
    std::string padding(600, ' ');
    // The child's argument parsing skips the 600 blanks; a line cut at MAX_PATH (260) would lose
    // the 42 and end with 1000.
    EXPECT_EQ(42u, RunProcess(ChildCommand("exit" + padding + "42"), true, false));
}

}  // namespace
