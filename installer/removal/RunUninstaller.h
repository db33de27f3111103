// Running an uninstaller and waiting for its real result. The uninstaller
// gets an inheritable 4-byte block and an event on its command line; when it
// hands its work to a copy of itself (exit code 1), the copy writes the result
// into the block and sets the event, and that is what counts. When nobody is
// left who could set it, the hand-over failed and its exit code 1 counts.
#pragma once

#include <windows.h>

#include <string>

// Runs command + " -unat -result=<block> -done=<event>" on the installer's
// console and returns the uninstaller's result: 1 when it handed its work on
// and the last process that could report has ended without reporting.
// Throws InstallError when the block, the event or the process cannot be
// created.
DWORD RunUninstaller(const std::string& command);
