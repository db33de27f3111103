#include "installer/common/ConsoleInterruption.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/common/Console.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FrontEndTexts.h"
#include "installer/common/InstallSettings.h"

namespace ConsoleInterruption {

namespace {

volatile LONG g_eventType = 0;  // the first event, plus one (0: none yet)
volatile LONG g_policy = static_cast<LONG>(Policy::Observe);
volatile LONG g_stopWritten = 0;
volatile LONG g_ending = 0;     // a close, logoff or shutdown has arrived, first or later
HANDLE g_requested = nullptr;   // manual-reset, lives as long as the process

// Longer than Windows waits before it ends a process that got a close,
// logoff or shutdown event, so on Windows the process always ends first; a
// platform that does not end it gets the default handler's exit after this.
constexpr DWORD EndingHoldMs = 30000;

bool IsEndingEvent(DWORD eventType)
{
    return eventType == CTRL_CLOSE_EVENT || eventType == CTRL_LOGOFF_EVENT || eventType == CTRL_SHUTDOWN_EVENT;
}

}  // namespace

void Install(Policy policy)
{
    InterlockedExchange(&g_policy, static_cast<LONG>(policy));
    if (g_requested)
        return;
    g_requested = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(HandleControlEvent, TRUE);
}

bool Requested() { return InterlockedCompareExchange(&g_eventType, 0, 0) != 0; }

DWORD EventType()
{
    LONG recorded = InterlockedCompareExchange(&g_eventType, 0, 0);
    return recorded == 0 ? 0 : static_cast<DWORD>(recorded - 1);
}

bool ProcessIsEnding() { return InterlockedCompareExchange(&g_ending, 0, 0) != 0; }

HANDLE RequestedEvent() { return g_requested; }

bool StopsAtSafePoints()
{
    return InterlockedCompareExchange(&g_policy, 0, 0) == static_cast<LONG>(Policy::StopAtSafePoint);
}

void StopIfRequested()
{
    if (!Requested() || !StopsAtSafePoints())
        return;
    if (InterlockedExchange(&g_stopWritten, 1) == 0) {
        WriteLine(InterruptedLine());
        // Nobody is there to answer a box any more, and a close, logoff
        // or shutdown leaves no time to wait for one: the rollback reports
        // on the console only.
        g_settings.interactive = false;
    }
    throw SilentExit(ExitCode::Interrupted);
}

BOOL WINAPI HandleControlEvent(DWORD eventType)
{
    InterlockedCompareExchange(&g_eventType, static_cast<LONG>(eventType + 1), 0);
    if (IsEndingEvent(eventType))
        InterlockedExchange(&g_ending, 1);
    if (g_requested)
        SetEvent(g_requested);
    if (IsEndingEvent(eventType)) {
        // Returning would let Windows end the process now, before the main
        // thread has rolled back; the process ends when the run does.
        Sleep(EndingHoldMs);
        return FALSE;
    }
    return TRUE;
}

}  // namespace ConsoleInterruption
