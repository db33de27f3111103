// Starting a child program and waiting for its exit code. Every child the
// installer must wait for (the server's set-up run, its service registration
// runs, the old uninstaller) goes through here, so they all share the
// installer's console and, when asked, its inheritable handles; what they
// write passes through ChildOutput into the run's log as well.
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

// Blocks until the process ends and returns its exit code. 259 stands both
// for a child that really exited with 259 and for an exit code that could
// not be read; such a child is ended, so that nothing outlives the wait.
DWORD WaitForExitCode(HANDLE process);

// Starts commandLine and waits for it (the two above); returns its exit
// code, with the same exception when it cannot be started. A child that
// inherits handles has its output forwarded (ChildOutput): to the console
// and the log, or, detached, to the log only.
DWORD RunProcess(const std::string& commandLine, bool inheritHandles, bool detached,
                 ChildLifetime lifetime = ChildLifetime::EndsWithRun);
