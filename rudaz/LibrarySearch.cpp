/*
 * Narrows the process's library search through two kernel32 functions, each looked up and applied
 * independently of the other.
 */
#include "rudaz/LibrarySearch.h"

#include "rudaz/DllLoader.h"

#include <windows.h>

namespace RIDez {

namespace {

// Kept here: the headers of the XP floor leave it out.
constexpr DWORD SearchSystem32Only = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

}  // namespace

void RestrictLibrarySearch()
{
    // This adds no reference to the module, so nothing is freed afterwards.
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    if (kernel32 == nullptr)
        return;
    using SetDefaultDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    using SetDirectoryFunction = BOOL(WINAPI*)(LPCSTR);
    // Passing true makes a missing function come back as null instead of throwing.
    auto setDefaultDirectories = reinterpret_cast<SetDefaultDirectoriesFunction>(
        reinterpret_cast<void*>(DllLoader::GetProc(kernel32, "SetDefaultDllDirectories", true)));
    auto setDirectory = reinterpret_cast<SetDirectoryFunction>(
        reinterpret_cast<void*>(DllLoader::GetProc(kernel32, "SetDllDirectoryA", true)));
    // The result is ignored: a refusal does not stop the program.
    if (setDefaultDirectories != nullptr)
        setDefaultDirectories(SearchSystem32Only);
    if (setDirectory != nullptr)
        setDirectory("");
}

}  // namespace RIDez
