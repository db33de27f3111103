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

DWORD WaitForExitCode(HANDLE process)
{
    // A console control event reaches the child too, since it shares our
    // console: it is given the time to end on its own. When the console is
    // closing or the user is logging off, that time comes out of the few
    // seconds our own rollback has, so it is short. A child started after the
    // event (a rollback step's) is simply waited for.
    HANDLE waits[2] = {process, ConsoleInterruption::Requested() ? nullptr : ConsoleInterruption::RequestedEvent()};
    if (WaitHandlingMessages(waits[1] ? 2 : 1, waits, INFINITE) == WAIT_OBJECT_0 + 1)
        WaitHandlingMessages(process, ConsoleInterruption::ProcessIsEnding() ? EndingChildGraceMs : INFINITE);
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

DWORD RunProcess(const std::string& commandLine, bool inheritHandles, bool detached, ChildLifetime lifetime)
{
    const DWORD flags = detached ? DETACHED_PROCESS : 0;
    ChildOutput output(detached ? ChildOutput::Echo::LogOnly : ChildOutput::Echo::ConsoleAndLog);
    StartedProcess child = lifetime == ChildLifetime::EndsWithRun
                               ? StartInRunJob(commandLine, inheritHandles, flags, output)
                               : StartOutsideJob(commandLine, inheritHandles, flags, output);
    DWORD exitCode = WaitForExitCode(child.process.get());
    output.Finish();
    // A console event that ended the child may still be on its way to us.
    if (!detached)
        ConsoleInterruption::ChildEnded(exitCode != 0);
    return exitCode;
}
