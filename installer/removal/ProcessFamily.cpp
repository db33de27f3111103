#include "installer/removal/ProcessFamily.h"

#include "rudaz/DllLoader.h"

#include <tlhelp32.h>

namespace {

// Windows NT 4.0 has no Toolhelp functions, so they are looked up, never
// imported. The 95 family names the ANSI forms without the A.
using CreateSnapshotFunction = HANDLE(WINAPI*)(DWORD, DWORD);
using ProcessWalkFunction = BOOL(WINAPI*)(HANDLE, LPPROCESSENTRY32);

FARPROC Kernel32Proc(const char* name)
{
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    return kernel32 ? RIDez::DllLoader::GetProc(kernel32, name, true) : nullptr;
}

struct ProcessEntry {
    DWORD id;
    DWORD parentId;
};

// Every process of the system with its parent; false when they cannot be listed.
bool ListProcesses(std::vector<ProcessEntry>& processes)
{
    auto snapshot = reinterpret_cast<CreateSnapshotFunction>(
        reinterpret_cast<void*>(Kernel32Proc("CreateToolhelp32Snapshot")));
    auto first = reinterpret_cast<ProcessWalkFunction>(reinterpret_cast<void*>(Kernel32Proc("Process32First")));
    auto next = reinterpret_cast<ProcessWalkFunction>(reinterpret_cast<void*>(Kernel32Proc("Process32Next")));
    if (!snapshot || !first || !next)
        return false;
    RIDez::UniqueFile list(snapshot(TH32CS_SNAPPROCESS, 0));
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

bool Listed(const std::vector<ProcessEntry>& processes, DWORD id)
{
    for (const ProcessEntry& process : processes) {
        if (process.id == id)
            return true;
    }
    return false;
}

}  // namespace

ProcessFamily::ProcessFamily(DWORD rootId) : m_rootId(rootId) {}

bool ProcessFamily::Known(DWORD id) const
{
    if (id == m_rootId)
        return true;
    for (const Member& member : m_descendants) {
        if (member.id == id)
            return true;
    }
    return false;
}

bool ProcessFamily::AnyDescendantAlive()
{
    std::vector<ProcessEntry> processes;
    if (!ListProcesses(processes))
        return true;
    // A child may be listed before its parent: the list is gone through
    // until it yields no new member.
    for (bool grown = true; grown;) {
        grown = false;
        for (const ProcessEntry& process : processes) {
            if (process.id == 0 || Known(process.id) || !Known(process.parentId))
                continue;
            m_descendants.push_back({process.id, RIDez::UniqueHandle(OpenProcess(SYNCHRONIZE, FALSE, process.id))});
            grown = true;
        }
    }
    for (const Member& member : m_descendants) {
        // A process that has ended but is still held open may stay listed.
        const bool alive = member.process ? WaitForSingleObject(member.process.get(), 0) == WAIT_TIMEOUT
                                          : Listed(processes, member.id);
        if (alive)
            return true;
    }
    return false;
}
