// The installer thread's waits for the programs it starts. While the progress
// window is open that thread is also the window's: a wait that handled no
// messages would leave the window unpainted and unanswering for as long as
// the child runs (an old site's whole removal), so the window's owner puts
// the handler of its messages here. Without one these are plain waits.
#pragma once

#include <windows.h>

using WaitingMessageHandler = void (*)();
void SetWaitingMessageHandler(WaitingMessageHandler handler);

// As WaitForMultipleObjects for any one of the handles, the thread's
// messages handled meanwhile.
DWORD WaitHandlingMessages(DWORD count, const HANDLE* handles, DWORD timeoutMs);
inline DWORD WaitHandlingMessages(HANDLE handle, DWORD timeoutMs) { return WaitHandlingMessages(1, &handle, timeoutMs); }
