#include "actions/RunProcess.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Handles.h"
#include "tests/unit/process/ChildCommand.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>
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

std::set<DWORD> ProcessesNamed(const char* exeName)
{
    std::set<DWORD> ids;
    RIDez::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = snapshot && Process32First(snapshot.get(), &entry); more;
         more = Process32Next(snapshot.get(), &entry))
        if (lstrcmpiA(entry.szExeFile, exeName) == 0)
            ids.insert(entry.th32ProcessID);
    return ids;
}

// What a waited-for child starts shares the run's fate (the run's job, which
// ends with it) unless the child was started to outlive the run: the child
// here starts a sleeper and ends, and the sleeper is asked whether it is in
// a job. (This test program runs in none.)
TEST(RunProcess, ChildStartedToEndWithTheRunIsInItsJobAndOneToOutliveItIsNot)
{
    const std::string command = ChildCommand("");
    const std::string program = command.substr(1, command.find('"', 1) - 1);
    const struct {
        ChildLifetime lifetime;
        BOOL inJob;
    } cases[] = {{ChildLifetime::EndsWithRun, TRUE}, {ChildLifetime::OutlivesRun, FALSE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inJob ? "ends with the run" : "outlives the run");
        const std::set<DWORD> before = ProcessesNamed("process_child.exe");
        ASSERT_EQ(0u, RunProcess(ChildCommand("start \"" + program + "\""), false, false, c.lifetime));
        std::vector<RIDez::UniqueHandle> sleepers;
        for (DWORD id : ProcessesNamed("process_child.exe"))
            if (!before.count(id))
                sleepers.emplace_back(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, id));
        ASSERT_EQ(1u, sleepers.size());
        BOOL inJob = !c.inJob;
        EXPECT_TRUE(IsProcessInJob(sleepers[0].get(), nullptr, &inJob));
        EXPECT_EQ(c.inJob, inJob);
        TerminateProcess(sleepers[0].get(), 0);
    }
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
