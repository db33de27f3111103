#include "shared/SiteProcesses.h"

#include "rudaz/DllLoader.h"
#include "rudaz/Handles.h"
#include "rudaz/ProcessList.h"

#include <tlhelp32.h>

namespace {

using CreateSnapshotFunction = HANDLE(WINAPI*)(DWORD, DWORD);
using ModuleWalkFunction = BOOL(WINAPI*)(HANDLE, LPMODULEENTRY32);
using ImageNameFunction = BOOL(WINAPI*)(HANDLE, DWORD, LPSTR, PDWORD);

template <typename Function>
Function Kernel32Function(const char* name)
{
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(kernel32 ? RIDez::DllLoader::GetProc(kernel32, name, true) : nullptr));
}

// The program file of a process. From Vista on the system tells it for any
// process, one still suspended before it ran included; before, the first
// module of the process is its program, which a process that has not run
// yet does not list.
bool ProgramOf(DWORD processId, CreateSnapshotFunction snapshot, ModuleWalkFunction firstModule,
               std::string& program)
{
    static const auto imageName = Kernel32Function<ImageNameFunction>("QueryFullProcessImageNameA");
    if (imageName) {
        const DWORD QueryLimitedInformation = 0x1000;  // PROCESS_QUERY_LIMITED_INFORMATION, Vista and later
        RIDez::UniqueHandle process(OpenProcess(QueryLimitedInformation, FALSE, processId));
        char buffer[MAX_PATH * 2] = {};
        DWORD size = sizeof buffer;
        if (!process || !imageName(process.get(), 0, buffer, &size))
            return false;
        program.assign(buffer, size);
        return true;
    }
    RIDez::UniqueFile modules(snapshot(TH32CS_SNAPMODULE, processId));
    MODULEENTRY32 module = {};
    module.dwSize = sizeof module;
    if (!modules || !firstModule(modules.get(), &module))
        return false;
    program = module.szExePath;
    return true;
}

}  // namespace

std::vector<DWORD> ProcessesRunning(const std::string& path)
{
    std::vector<DWORD> found;
    auto snapshot = Kernel32Function<CreateSnapshotFunction>("CreateToolhelp32Snapshot");
    auto firstModule = Kernel32Function<ModuleWalkFunction>("Module32First");
    std::vector<RIDez::ListedProcess> processes;
    if (!snapshot || !firstModule || !RIDez::ListProcesses(processes))
        return found;
    for (const RIDez::ListedProcess& process : processes) {
        if (process.id == 0 || process.id == GetCurrentProcessId())
            continue;
        std::string program;
        if (ProgramOf(process.id, snapshot, firstModule, program) && lstrcmpiA(program.c_str(), path.c_str()) == 0)
            found.push_back(process.id);
    }
    return found;
}
