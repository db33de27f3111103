// The progress window of an interactive run takes a child program's lines
// from the thread that reads them: the run's thread, waiting for the child,
// is woken and shows the last one that is not empty; during a replaced
// site's removal each of them moves the bar within the removal's share.
#include "installer/InstallProgress.h"

#include "installer/ProgressPosition.h"
#include "installer/common/Console.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/ResponsiveWait.h"
#include "rudaz/Handles.h"
#include "tests/support/BoxAnswerer.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

namespace {

struct FoundWindow {
    HWND window = nullptr;
};

BOOL CALLBACK TakeFirst(HWND window, LPARAM context)
{
    reinterpret_cast<FoundWindow*>(context)->window = window;
    return FALSE;
}

std::string StepText(HWND window)
{
    char text[512] = {};
    GetDlgItemTextA(window, ProgressStepId, text, sizeof text);
    return text;
}

int BarPosition(HWND window)
{
    return static_cast<int>(SendDlgItemMessageA(window, ProgressBarId, PBM_GETPOS, 0, 0));
}

// An interactive run for the test's length, whatever ends it.
struct InteractiveRun {
    InteractiveRun() { g_settings.interactive = true; }
    ~InteractiveRun() { g_settings.interactive = false; }
};

DWORD WINAPI WriteChildLines(void*)
{
    NoteChildLine("Removing C:\\Srv\\Ostrane-Lab\\a.dll");
    NoteChildLine("");
    NoteChildLine("Removing C:\\Srv\\Ostrane-Lab\\b.dll");
    NoteChildLine("  ");
    return 0;
}

TEST(InstallProgress, AChildsLinesReachTheWindowFromTheirOwnThreadWhileTheRunWaits)
{
    if (!CanShowWindows())
        GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
    {
        InteractiveRun interactive;
        InstallProgress progress;
        FoundWindow found;
        EnumThreadWindows(GetCurrentThreadId(), TakeFirst, reinterpret_cast<LPARAM>(&found));
        ASSERT_NE(found.window, nullptr);
        EXPECT_EQ(StepText(found.window), ProgressWindowTitle());

        WriteLine("Uninstalling the existing Ostrane-Lab 4.26 installation");
        InstallProgress::RemovalStarted(4);
        const int started = BarPosition(found.window);
        RIDez::UniqueHandle writer(CreateThread(nullptr, 0, WriteChildLines, nullptr, 0, nullptr));
        ASSERT_TRUE(writer);
        // The run waits for its child; the thread's end comes before the
        // window's messages, so a second wait lets the window handle them.
        EXPECT_EQ(WaitHandlingMessages(writer.get(), 5000), WAIT_OBJECT_0);
        RIDez::UniqueHandle never(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        EXPECT_EQ(WaitHandlingMessages(never.get(), 300), static_cast<DWORD>(WAIT_TIMEOUT));

        EXPECT_EQ(StepText(found.window), "Removing C:\\Srv\\Ostrane-Lab\\b.dll");
        EXPECT_GT(BarPosition(found.window), started);
        EXPECT_LT(BarPosition(found.window), ProgressPosition::RemovalShare);
        InstallProgress::RemovalEnded();
        EXPECT_EQ(BarPosition(found.window), ProgressPosition::RemovalShare);
    }
    // With the window gone a child's line goes nowhere.
    NoteChildLine("Removing C:\\Srv\\Ostrane-Lab\\c.dll");
}

}  // namespace
