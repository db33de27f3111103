#include "actions/RunProcess.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"

#include <vector>

StartedProcess StartProcess(const std::string& commandLine, bool inheritHandles, DWORD creationFlags)
{
    // CreateProcessA may write into the command line, so it gets a copy with
    // room to spare.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.resize(commandLine.size() + 16, '\0');

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, inheritHandles ? TRUE : FALSE, creationFlags,
                        nullptr, nullptr, &startup, &info)) {
        DWORD error = GetLastError();
        throw InstallError(FailedCallText("CreateProcess()", error));
    }
    StartedProcess started;
    started.process.reset(info.hProcess);
    started.thread.reset(info.hThread);
    return started;
}

DWORD WaitForExitCode(HANDLE process)
{
    WaitForSingleObject(process, INFINITE);
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process, &exitCode) || exitCode == STILL_ACTIVE) {
        exitCode = STILL_ACTIVE;
        TerminateProcess(process, 0);
    }
    return exitCode;
}

DWORD RunProcess(const std::string& commandLine, bool inheritHandles, bool detached)
{
    StartedProcess child = StartProcess(commandLine, inheritHandles, detached ? DETACHED_PROCESS : 0);
    return WaitForExitCode(child.process.get());
}
