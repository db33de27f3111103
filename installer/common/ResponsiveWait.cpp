/*
 * Waits for handles in slices, calling the installed handler whenever messages arrive, until a
 * handle is signalled or the time is up.
 */
#include "installer/common/ResponsiveWait.h"

namespace {

WaitingMessageHandler g_handler = nullptr;

}  // namespace

void SetWaitingMessageHandler(WaitingMessageHandler handler) { g_handler = handler; }

DWORD WaitHandlingMessages(DWORD count, const HANDLE* handles, DWORD timeoutMs)
{
    if (!g_handler)
        return WaitForMultipleObjects(count, handles, FALSE, timeoutMs);
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD remaining = INFINITE;
        if (timeoutMs != INFINITE) {
            // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
            // gives 512 ms.
            const DWORD elapsed = GetTickCount() - start;
            remaining = elapsed < timeoutMs ? timeoutMs - elapsed : 0;
        }
        // A signalled handle comes before waiting messages.
        const DWORD result = MsgWaitForMultipleObjects(count, handles, FALSE, remaining, QS_ALLINPUT);
        if (result != WAIT_OBJECT_0 + count)
            return result;
        g_handler();
        // Without this test a steady stream of messages could prolong the wait past its limit.
        if (remaining == 0)
            return WAIT_TIMEOUT;
    }
}
