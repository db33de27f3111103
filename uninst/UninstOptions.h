// What the uninstaller reads from its command line: the site to remove, the
// mode, and the result channel the installer may hand it (an inherited 4-byte
// shared-memory block and an event, both as hexadecimal handle values).
#pragma once

#include <windows.h>

#include <string>

struct UninstOptions {
    std::string productName;  // empty when not given
    bool unattended = false;
    HANDLE resultBlock = nullptr;  // "-result=", null when absent
    HANDLE doneEvent = nullptr;    // "-done=", null when absent
};

// Parses a command line the way the installer does (CmdLine, flags 7).
UninstOptions ParseUninstOptions(const std::wstring& commandLine);

// A handle written as lower-case hexadecimal without prefix; null when the
// text is empty or not a number.
HANDLE ParseHandleText(const std::string& text);
