// What the uninstaller reads from its command line: the site to remove, the
// mode, the result channel the installer may hand it (an inherited 4-byte
// shared-memory block and an event), and what a relocated copy is given by
// the process that started it (that process's handle, "-delete",
// "-takeLock" and "-standalone"), and the deployment options (the log file, the restart exit
// code).
#pragma once

#include <windows.h>

#include <string>

struct UninstOptions {
    std::string productName;  // empty when not given
    bool unattended = false;
    HANDLE resultBlock = nullptr;  // "-result=", null when absent
    HANDLE doneEvent = nullptr;    // "-done=", null when absent
    HANDLE waitFor = nullptr;      // "-wait=", null when absent
    bool deleteSelf = false;       // "-delete"
    // "-takeLock": given a result channel by a run that does not hold the
    // machine's lock for it (the window of a registered uninstaller started
    // on its own), the copy takes the lock itself.
    bool takeLock = false;
    // "-standalone": given a result channel by a registered uninstaller
    // started on its own, which waits for the copy; the copy is no part of
    // an installation, and cleans up after a killed one as the starter would.
    bool standalone = false;
    std::string logFile;           // "-log=", empty when absent
    bool restartExitCode = false;  // "-restartExitCode": 3010 for a success that needs a restart
    // A handle value that is malformed, a pseudo-handle or this process
    // itself: the run ends with the usage result, like one without a site.
    bool handleRefused = false;
};

// Parses a command line the way the installer does (CmdLine, flags 7).
UninstOptions ParseUninstOptions(const std::wstring& commandLine);
