// Starting a child program and waiting for its exit code. Every child the
// installer must wait for (the server's set-up run, its service registration
// runs, the old uninstaller) goes through here, so they all share the
// installer's console and, when asked, its inheritable handles.
#pragma once

#include <windows.h>

#include <string>

// Runs commandLine (program path first, quoted by the caller where needed)
// and blocks until it ends; returns its exit code. 259 stands both for a
// child that really exited with 259 and for an exit code that could not be
// read. Throws InstallError "CreateProcess() failed: <Windows error text>"
// when the program cannot be started.
DWORD RunProcess(const std::string& commandLine, bool inheritHandles, bool detached);
