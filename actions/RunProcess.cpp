#include "actions/RunProcess.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Handles.h"

#include <vector>

DWORD RunProcess(const std::string& commandLine, bool inheritHandles, bool detached)
{
    // CreateProcessA may write into the command line, so it gets a copy with
    // room to spare.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.resize(commandLine.size() + 16, '\0');

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, inheritHandles ? TRUE : FALSE,
                        detached ? DETACHED_PROCESS : 0, nullptr, nullptr, &startup, &info)) {
        DWORD error = GetLastError();
        throw InstallError(FailedCallText("CreateProcess()", error));
    }
    RIDez::UniqueHandle process(info.hProcess);
    RIDez::UniqueHandle thread(info.hThread);

    WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 0;
    // An exit code that cannot be read, or that still says "running", is
    // reported as 259; the child is ended so that nothing outlives the wait.
    if (!GetExitCodeProcess(process.get(), &exitCode) || exitCode == STILL_ACTIVE) {
        exitCode = STILL_ACTIVE;
        TerminateProcess(process.get(), 0);
    }
    return exitCode;
}
