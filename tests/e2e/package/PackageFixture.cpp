/*
 * Provides the scratch directories, file access and background processes that the package tests
 * run on. Directories are created below one folder in the temporary path, filled from the staged
 * package, and read or written as raw bytes. A StartedProgram owns its process handle from
 * construction to destruction, so a test can watch the program while it runs. Failures are
 * reported through gtest inside the helpers; an ASSERT there leaves only the helper, and the
 * calling test goes on.
 */
#include "tests/e2e/package/PackageFixture.h"

#include "tests/support/TestProcess.h"

#include "rudaz/Handles.h"

#include <gtest/gtest.h>

namespace PackageTest {

namespace {

std::string TempRoot()
{
    char buffer[MAX_PATH + 1] = {};
    // The returned path ends with a backslash, so the folder name is appended without one.
    GetTempPathA(sizeof buffer, buffer);
    std::string root = std::string(buffer) + "ostrane-package-e2e";
    // Fails when the folder is already there, which is fine, so the result is not checked.
    CreateDirectoryA(root.c_str(), nullptr);
    return root;
}

}  // namespace

std::string StagedFile(const std::string& name) { return BuildPath("package-stage/" + name); }

std::string FreshDirectory(const std::string& name)
{
    std::string path = TempRoot() + "\\" + name;
    RemoveTree(path);
    EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
    return path;
}

void CopyStaged(const std::vector<std::string>& names, const std::string& directory)
{
    for (const std::string& name : names)
        ASSERT_TRUE(CopyFileA(StagedFile(name).c_str(), (directory + "\\" + name).c_str(), FALSE))
            << name << ": " << GetLastError();
}

std::string ReadBytes(const std::string& path)
{
    // Sharing read and write access lets a file be read while another process still has it open
    // for writing.
    RIDez::UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    // A successful read of 0 bytes marks the end of the file. If the file could not be opened, the
    // loop never starts and the result is empty.
    while (file && ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    RIDez::UniqueFile file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file) << path;
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

StartedProgram::StartedProgram(const std::string& commandLine)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // CreateProcess takes a writable command line, so the const string is copied first.
    std::string buffer = commandLine;
    if (CreateProcessA(nullptr, &buffer[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        CloseHandle(info.hThread);
        m_process = info.hProcess;
        m_processId = info.dwProcessId;
    } else {
        ADD_FAILURE() << "CreateProcessA failed with " << GetLastError() << " for " << commandLine;
    }
}

StartedProgram::~StartedProgram()
{
    if (!m_process)
        return;
    if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
        // Termination is asynchronous: without the wait, the executable could still be locked when
        // the test removes its directory.
        TerminateProcess(m_process, 9999);
        WaitForSingleObject(m_process, 10000);
    }
    CloseHandle(m_process);
}

DWORD StartedProgram::WaitForExit(DWORD timeoutMs)
{
    // Also the answer when the program never started, in which case nothing is waited for.
    // STILL_ACTIVE is 259, so a program that really exits with 259 cannot be told from a running
    // one.
    DWORD code = STILL_ACTIVE;
    if (m_process && WaitForSingleObject(m_process, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(m_process, &code);
    return code;
}


}  // namespace PackageTest
