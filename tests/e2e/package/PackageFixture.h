// Helpers for driving the package programs: scratch installation
// directories filled from the staged package, file contents, services and
// windows, each cleaned up before and after a test.
#pragma once

#include "tests/support/Services.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWindows.h"

#include <windows.h>

#include <string>
#include <vector>

namespace PackageTest {

// The staged copy of a package file ("Ostrane.exe").
std::string StagedFile(const std::string& name);

// A fresh, empty directory below the temporary folder, removed first if a
// failed run left it behind.
std::string FreshDirectory(const std::string& name);
// Copies staged package files into a directory.
void CopyStaged(const std::vector<std::string>& names, const std::string& directory);

std::string ReadBytes(const std::string& path);  // empty when unreadable
void WriteBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);  // a file or a directory

using ::RemoveServiceIfPresent;
using ::ServiceBinaryPath;
using ::ServiceExists;

// A program started without waiting, ended by the destructor if still
// running.
class StartedProgram {
public:
    explicit StartedProgram(const std::string& commandLine);
    ~StartedProgram();
    bool Started() const { return m_process != nullptr; }
    DWORD ProcessId() const { return m_processId; }
    // Exit code, or STILL_ACTIVE after timeoutMs.
    DWORD WaitForExit(DWORD timeoutMs);

private:
    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
};



}  // namespace PackageTest
