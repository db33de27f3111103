#include "actions/RunProcess.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "installer/common/ConsoleInterruption.h"

#include <vector>

namespace {

constexpr DWORD EndingChildGraceMs = 1000;

}  // namespace

StartedProcess StartProcess(const std::string& commandLine, bool inheritHandles, DWORD creationFlags,
                            ChildOutput* output)
{
    // CreateProcessA may write into the command line, so it gets a copy with
    // room to spare.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.resize(commandLine.size() + 16, '\0');

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (output && inheritHandles)
        output->PrepareStartup(startup);
    PROCESS_INFORMATION info = {};
    const BOOL created = CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, inheritHandles ? TRUE : FALSE,
                                        creationFlags, nullptr, nullptr, &startup, &info);
    const DWORD error = GetLastError();
    if (output)
        output->ChildStarted();
    if (!created)
        throw InstallError(FailedCallText("CreateProcess()", error));
    StartedProcess started;
    started.process.reset(info.hProcess);
    started.thread.reset(info.hThread);
    started.id = info.dwProcessId;
    return started;
}

DWORD WaitForExitCode(HANDLE process, OnConsoleEvent onEvent)
{
    HANDLE waits[2] = {process, ConsoleInterruption::Requested() ? nullptr : ConsoleInterruption::RequestedEvent()};
    if (WaitForMultipleObjects(waits[1] ? 2 : 1, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        if (onEvent == OnConsoleEvent::EndChild) {
            TerminateProcess(process, STATUS_CONTROL_C_EXIT);
            WaitForSingleObject(process, INFINITE);
        } else {
            // When the console is closing or the user is logging off, the
            // child's time comes out of the few seconds our own rollback
            // has, so it is short.
            WaitForSingleObject(process, ConsoleInterruption::ProcessIsEnding() ? EndingChildGraceMs : INFINITE);
        }
    }
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process, &exitCode) || exitCode == STILL_ACTIVE) {
        exitCode = STILL_ACTIVE;
        TerminateProcess(process, 0);
    }
    return exitCode;
}

DWORD RunProcess(const std::string& commandLine, bool inheritHandles, bool logOnly)
{
    ChildOutput output(logOnly ? ChildOutput::Echo::LogOnly : ChildOutput::Echo::ConsoleAndLog);
    StartedProcess child = StartProcess(commandLine, inheritHandles, DETACHED_PROCESS, &output);
    // The installer stops at its next safe point, and a child that no event
    // reaches would go on beside the rollback: it is ended with the run. The
    // uninstaller lets the command under way finish.
    DWORD exitCode = WaitForExitCode(child.process.get(), ConsoleInterruption::StopsAtSafePoints()
                                                              ? OnConsoleEvent::EndChild
                                                              : OnConsoleEvent::AwaitChild);
    output.Finish();
    return exitCode;
}
