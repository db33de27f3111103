// Running the built programs from a test: the exact command line goes to
// CreateProcessA (Wine would re-quote an argv), and standard output and
// standard error come back separately, with the exit code.
#pragma once

#include "rudaz/Handles.h"

#include <windows.h>

#include <string>

struct ProcessOutput {
    DWORD exitCode = 0;
    std::string out;  // without the closing "Log file: " line
    std::string err;
    // The path that the program's closing "Log file: " line named; empty
    // when the output did not end with that line.
    std::string logFile;
};

// Moves a closing "Log file: <path>" line of output.out into logFile, so
// that tests compare the lines of the run itself.
void SplitOffLogFileLine(ProcessOutput& output);

// Runs commandLine with its own pipes for output and error and an empty
// standard input; fails the test (and kills the child) after timeoutMs.
ProcessOutput RunCapture(const std::string& commandLine, DWORD timeoutMs = 180000);
// The same for a wide command line, for text the ANSI code page cannot hold.
ProcessOutput RunCapture(const std::wstring& commandLine, DWORD timeoutMs = 180000);

// Starts commandLine as it stands, with the test's own console and nothing
// inherited, and hands back the process. An empty handle, with the reason
// as a test failure, when it cannot be started.
RIDez::UniqueHandle StartProgram(const std::string& commandLine);

// The first running process whose file is named `name` (no folder), with
// its parent's id; false when none runs.
bool FindProcess(const char* name, DWORD& id, DWORD& parent);

// Windows path of a file in the build directory, e.g. BuildPath("OstraneInstaller.exe").
std::string BuildPath(const std::string& relative);
// Windows path of a file in the source tree.
std::string SourcePath(const std::string& relative);
// The path in double quotes, ready to start a command line.
std::string Quoted(const std::string& path);
