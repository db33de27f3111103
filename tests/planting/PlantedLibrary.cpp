// A library that tells when a process loads it: its DllMain writes
// "<its own path>.loaded". The planting tests copy it, under the name of a
// system library, into the folders a search by name would look in first.
// It exports the common controls' functions that a program may import, as
// do-nothing stand-ins, so that a program importing them still starts with
// it (and so shows that it was loaded).
#include <windows.h>

namespace {

void WriteMarker(HMODULE self)
{
    char path[MAX_PATH + 16] = {};
    DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    lstrcatA(path, ".loaded");
    HANDLE marker = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE)
        CloseHandle(marker);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        WriteMarker(instance);
    return TRUE;
}

__declspec(dllexport) void WINAPI InitCommonControls() {}
__declspec(dllexport) void* WINAPI ImageList_Create(int, int, UINT, int, int) { return nullptr; }
__declspec(dllexport) BOOL WINAPI ImageList_Destroy(void*) { return FALSE; }
__declspec(dllexport) int WINAPI ImageList_ReplaceIcon(void*, int, HICON) { return -1; }

}  // extern "C"
