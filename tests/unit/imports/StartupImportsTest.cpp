// The installer binds the libraries of the window, of COM and of the
// registry on first use instead of importing them (installer/LazyImports.cpp):
// a run that shows no window (usage, a refused command line) would otherwise
// load user32 and gdi32, ole32 with combase and rpcrt4, or advapi32 with
// sechost and ucrtbase, at every start. Whoever calls a new function of
// these libraries must add it to installer/LazyImportList.h, or these tests
// name it.
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/unit/imports/PeImports.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

const char* const BoundOnFirstUse[] = {"user32.dll", "gdi32.dll", "comctl32.dll", "shell32.dll", "ole32.dll",
                                       "advapi32.dll"};

bool IsBoundOnFirstUse(const std::string& dll)
{
    for (const char* name : BoundOnFirstUse) {
        if (lstrcmpiA(dll.c_str(), name) == 0)
            return true;
    }
    return false;
}

std::string FileNameOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file's path; the function is Vista's, which the headers of the NT 4.0
// floor leave out.
std::string PathOfFile(HANDLE file)
{
    using FinalPathFunction = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);
    auto finalPath = reinterpret_cast<FinalPathFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
    char path[MAX_PATH] = {};
    if (finalPath == nullptr || finalPath(file, path, MAX_PATH, 0) == 0)
        return "";
    return path;
}

// The file names of the libraries that the program loads in a run of
// commandLine, seen as its debugger: independent of what the program's
// import table claims, and including what its libraries load in turn.
std::vector<std::string> LibrariesLoadedBy(const std::string& commandLine)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS | CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "CreateProcess failed: " << GetLastError();
        return {};
    }
    std::vector<std::string> loaded;
    for (bool running = true; running;) {
        DEBUG_EVENT event = {};
        if (!WaitForDebugEvent(&event, 60000)) {
            ADD_FAILURE() << "no debug event within a minute";
            TerminateProcess(process.hProcess, 1);
            break;
        }
        DWORD answer = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case LOAD_DLL_DEBUG_EVENT: {
            if (event.u.LoadDll.hFile != nullptr) {
                loaded.push_back(FileNameOf(PathOfFile(event.u.LoadDll.hFile)));
                CloseHandle(event.u.LoadDll.hFile);
            }
            break;
        }
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile != nullptr)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT:
            // The loader's breakpoint is the debugger's; anything else is
            // the program's own to handle.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                answer = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            running = false;
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, answer);
    }
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return loaded;
}

}  // namespace

TEST(InstallerImports, NoWindowOrComFunctionIsImported)
{
    std::vector<PeImport> imports = ReadPeImports(ReadFileBytes(BuildPath("OstraneInstaller.exe")));
    ASSERT_FALSE(imports.empty());
    std::vector<std::string> imported;
    for (const PeImport& import : imports) {
        if (IsBoundOnFirstUse(import.dll))
            imported.push_back(import.dll + "!" + import.function);
    }
    EXPECT_EQ(std::vector<std::string>{}, imported);
}

TEST(InstallerImports, ARunThatShowsNoWindowLoadsNoneOfTheirLibraries)
{
    std::vector<std::string> loaded = LibrariesLoadedBy(Quoted(BuildPath("OstraneInstaller.exe")) + " -?");
    // The C runtime, which the installer does import, shows the debugger saw
    // the loads.
    bool sawRuntime = false;
    std::vector<std::string> unwanted;
    for (const std::string& library : loaded) {
        sawRuntime = sawRuntime || lstrcmpiA(library.c_str(), "msvcrt.dll") == 0;
        if (IsBoundOnFirstUse(library))
            unwanted.push_back(library);
    }
    EXPECT_TRUE(sawRuntime) << testing::PrintToString(loaded);
    EXPECT_EQ(std::vector<std::string>{}, unwanted);
}
