#include "rudaz/ProcessList.h"

#include "rudaz/DllLoader.h"
#include "rudaz/Handles.h"

#include <tlhelp32.h>

namespace RIDez {

namespace {

// The 95 family names the ANSI forms without the A.
using CreateSnapshotFunction = HANDLE(WINAPI*)(DWORD, DWORD);
using ProcessWalkFunction = BOOL(WINAPI*)(HANDLE, LPPROCESSENTRY32);

template <typename Function>
Function Kernel32Function(const char* name)
{
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(kernel32 ? DllLoader::GetProc(kernel32, name, true) : nullptr));
}

}  // namespace

bool ListProcesses(std::vector<ListedProcess>& processes)
{
    auto snapshot = Kernel32Function<CreateSnapshotFunction>("CreateToolhelp32Snapshot");
    auto first = Kernel32Function<ProcessWalkFunction>("Process32First");
    auto next = Kernel32Function<ProcessWalkFunction>("Process32Next");
    if (!snapshot || !first || !next)
        return false;
    UniqueFile list(snapshot(TH32CS_SNAPPROCESS, 0));
    if (!list)
        return false;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = first(list.get(), &entry); more; more = next(list.get(), &entry)) {
        processes.push_back({entry.th32ProcessID, entry.th32ParentProcessID});
        entry.dwSize = sizeof entry;
    }
    return true;
}

}  // namespace RIDez
