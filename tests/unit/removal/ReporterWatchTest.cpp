// Whether anybody is left who could report an uninstaller's result, on the
// Windows 95 family (a copy of this program that Wine reports as Windows 98):
// there the watch follows the started process's descendants, since the
// system can neither put them in a job nor count the event's handles.
#include "installer/removal/ReporterWatch.h"

#include "actions/RunProcess.h"
#include "rudaz/Handles.h"
#include "rudaz/WindowsInfo.h"
#include "tests/unit/environment/WineVersionCopy.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

namespace {

// The first process whose parent is parentId; 0 when there is none.
DWORD ChildOf(DWORD parentId)
{
    RIDez::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID == parentId)
            return entry.th32ProcessID;
    }
    return 0;
}

// The event is not inherited: only the processes can tell whether anybody
// is left, as for a copy that reports through a handle it got otherwise.
TEST(ReporterWatch, OnThe95FamilyALiveDescendantKeepsTheWatchUntilItIsKilled)
{
    if (WindowsInfo::Instance().IsPlatformNT())
        GTEST_SKIP() << "runs as Windows 98 from ReporterWatchAsWindows98";
    std::string child = wine_version::OwnProgramPath();
    child.replace(child.find_last_of('\\') + 1, std::string::npos, "process_child.exe");
    RIDez::UniqueHandle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ReporterWatch watch;
    StartedProcess root = StartProcess("\"" + child + "\" start " + child, false, CREATE_SUSPENDED);
    watch.Adopt(root.process.get(), root.id);
    ResumeThread(root.thread.get());
    ASSERT_EQ(WaitForExitCode(root.process.get()), 0u);

    // The root has ended; what it started still runs.
    EXPECT_TRUE(watch.SomeoneLeft(done.get()));
    const DWORD sleeper = ChildOf(root.id);
    ASSERT_NE(sleeper, 0u);
    RIDez::UniqueHandle sleeping(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, sleeper));
    ASSERT_TRUE(sleeping);
    // A sleeper left behind would hold the test's output open for ever.
    struct Kill {
        HANDLE process;
        ~Kill()
        {
            TerminateProcess(process, 9);
            WaitForSingleObject(process, 10000);
        }
    };
    {
        Kill kill{sleeping.get()};
        EXPECT_TRUE(watch.SomeoneLeft(done.get()));
    }
    EXPECT_FALSE(watch.SomeoneLeft(done.get()));
}

TEST(ReporterWatchAsWindows98, FollowsTheDescendants)
{
    wine_version::ExpectTestsPassAs("win98", "ReporterWatch.OnThe95Family*");
}

}  // namespace
