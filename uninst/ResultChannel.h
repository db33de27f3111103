// The way back to the installer that started the uninstaller: the result code
// goes into the inherited 4-byte block and the inherited event is signalled.
// Either handle may be absent; failures are not reported, because the exit
// code carries the same result.
#pragma once

#include <windows.h>

void PublishResult(HANDLE resultBlock, HANDLE doneEvent, DWORD result);
