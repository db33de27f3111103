#include "actions/RunProcess.h"

#include "actions/ChildJob.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "installer/common/ConsoleInterruption.h"
#include "installer/common/ResponsiveWait.h"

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
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, inheritHandles ? TRUE : FALSE, creationFlags,
                        nullptr, nullptr, &startup, &info)) {
        DWORD error = GetLastError();
        InstallError failure(FailedCallText("CreateProcess()", error));
        // For a caller that tries again another way (with the same pipes).
        SetLastError(error);
        throw failure;
    }
    if (output)
        output->ChildStarted();
    StartedProcess started;
    started.process.reset(info.hProcess);
    started.thread.reset(info.hThread);
    started.id = info.dwProcessId;
    return started;
}

DWORD WaitForExitCode(HANDLE process, OnConsoleEvent onEvent)
{
    HANDLE waits[2] = {process, ConsoleInterruption::Requested() ? nullptr : ConsoleInterruption::RequestedEvent()};
    if (WaitHandlingMessages(waits[1] ? 2 : 1, waits, INFINITE) == WAIT_OBJECT_0 + 1) {
        if (onEvent == OnConsoleEvent::EndChild) {
            TerminateProcess(process, STATUS_CONTROL_C_EXIT);
            WaitHandlingMessages(process, INFINITE);
        } else {
            // When the console is closing or the user is logging off, the
            // child's time comes out of the few seconds our own rollback
            // has, so it is short.
            WaitHandlingMessages(process, ConsoleInterruption::ProcessIsEnding() ? EndingChildGraceMs : INFINITE);
        }
    }
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process, &exitCode) || exitCode == STILL_ACTIVE) {
        exitCode = STILL_ACTIVE;
        TerminateProcess(process, 0);
    }
    return exitCode;
}

namespace {

// Suspended until it is in the job, so that nothing it starts escapes it.
StartedProcess StartInRunJob(const std::string& commandLine, bool inheritHandles, DWORD creationFlags,
                             ChildOutput& output)
{
    StartedProcess child = StartProcess(commandLine, inheritHandles, creationFlags | CREATE_SUSPENDED, &output);
    ChildJob::OfThisRun().Adopt(child.process.get());
    ResumeThread(child.thread.get());
    return child;
}

StartedProcess StartOutsideJob(const std::string& commandLine, bool inheritHandles, DWORD creationFlags,
                               ChildOutput& output)
{
    try {
        return StartProcess(commandLine, inheritHandles, creationFlags | StartFlagsToOutliveJob, &output);
    } catch (const InstallError&) {
        // A job of someone else's that lets nothing break away: the child
        // then shares our fate, as it did before jobs.
        if (GetLastError() != ERROR_ACCESS_DENIED)
            throw;
    }
    return StartProcess(commandLine, inheritHandles, creationFlags, &output);
}

}  // namespace

DWORD RunProcess(const std::string& commandLine, bool inheritHandles, bool logOnly, ChildLifetime lifetime)
{
    ChildOutput output(logOnly ? ChildOutput::Echo::LogOnly : ChildOutput::Echo::ConsoleAndLog);
    StartedProcess child = lifetime == ChildLifetime::EndsWithRun
                               ? StartInRunJob(commandLine, inheritHandles, DETACHED_PROCESS, output)
                               : StartOutsideJob(commandLine, inheritHandles, DETACHED_PROCESS, output);
    // The installer stops at its next safe point, and a child that no event
    // reaches would go on beside the rollback: it is ended with the run. The
    // uninstaller lets the command under way finish.
    DWORD exitCode = WaitForExitCode(child.process.get(), ConsoleInterruption::StopsAtSafePoints()
                                                              ? OnConsoleEvent::EndChild
                                                              : OnConsoleEvent::AwaitChild);
    output.Finish();
    return exitCode;
}
