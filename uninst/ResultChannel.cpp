#include "uninst/ResultChannel.h"

#include "rudaz/Handles.h"

void PublishResult(HANDLE resultBlock, HANDLE doneEvent, DWORD result)
{
    if (resultBlock) {
        RIDez::UniqueMapView view(MapViewOfFile(resultBlock, FILE_MAP_WRITE, 0, 0, sizeof(DWORD)));
        if (view)
            *static_cast<volatile DWORD*>(view.get()) = result;
    }
    // Set only after the block is written and unmapped, so the waiting
    // installer never reads it early.
    if (doneEvent)
        SetEvent(doneEvent);
}
