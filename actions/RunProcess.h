// Starting a child program and waiting for its exit code. Every child the
// installer or the uninstaller must wait for (the server's set-up run, its
// service registration runs, the old uninstaller) goes through here. Those
// that RunProcess starts have no console: what they write passes through
// ChildOutput into our console and the run's log, and no console control
// event reaches them, so none can end a child without this process knowing
// it; told of one, the installer ends its child itself.
#pragma once

#include "actions/ChildOutput.h"

#include "rudaz/Handles.h"

#include <windows.h>

#include <string>

// A child that has been started; its handles are closed with it.
struct StartedProcess {
    RIDez::UniqueHandle process;
    RIDez::UniqueHandle thread;
    DWORD id = 0;
};

// Starts commandLine (program path first, quoted by the caller where
// needed) with CreateProcessA's creationFlags, its output and error going to
// `output` when one is given (which needs inheritHandles), and tells
// `output` once it started. Throws InstallError "CreateProcess() failed:
// <Windows error text>" when it cannot be started, with the thread's last
// error set to the call's; `output` can then serve another attempt.
StartedProcess StartProcess(const std::string& commandLine, bool inheritHandles, DWORD creationFlags,
                            ChildOutput* output = nullptr);

// Whether a waited-for child ends with this run when the run is killed (it
// runs in the run's job, see ChildJob), or goes on: what an uninstaller
// starts to finish on its own (a server's service removal, a preparatory
// command) must not be cut off halfway by the end of the installation that
// started the uninstaller.
enum class ChildLifetime { EndsWithRun, OutlivesRun };

// What a wait does when a console control event arrives while the child
// runs. (A child started after the event, a rollback step's, is simply
// waited for.)
enum class OnConsoleEvent {
    // The child finishes what it is doing: one that shares our console (the
    // old uninstaller) got the event too and stops where it can. After a
    // close, logoff or shutdown it is given one second, then ended.
    AwaitChild,
    // The child is ended at once, as the event would have ended a console
    // program that does not handle it (exit code STATUS_CONTROL_C_EXIT).
    EndChild,
};

// Blocks until the process ends and returns its exit code. 259 stands both
// for a child that really exited with 259 and for an exit code that could
// not be read; such a child is ended, so that nothing outlives the wait.
DWORD WaitForExitCode(HANDLE process, OnConsoleEvent onEvent = OnConsoleEvent::AwaitChild);

// Starts commandLine without a console and waits for it (the two above);
// returns its exit code, with the same exception when it cannot be started.
// A child that inherits handles has its output forwarded (ChildOutput): to
// our console and the log, or, with logOnly, to the log only. Under the
// installer's policy (ConsoleInterruption::StopAtSafePoint) a console event
// ends the child; otherwise (the uninstaller) it is awaited.
DWORD RunProcess(const std::string& commandLine, bool inheritHandles, bool logOnly,
                 ChildLifetime lifetime = ChildLifetime::EndsWithRun);
