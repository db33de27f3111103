/*
 * Runs a child process with its output and error going into two pipes, each drained by a thread of
 * its own into a string. The drained text and the test's reads of it share one mutex. Draining all
 * the time keeps the child from blocking on a full pipe while the test waits for something else.
 * After a failed start m_process stays null and no reader runs, which Wait and the destructor
 * check for.
 */
#include "tests/support/WatchedRun.h"

#include <gtest/gtest.h>

WatchedRun::WatchedRun(const std::string& commandLine, DWORD creationFlags)
{
    // See RunCapture: the desktop must exist before a child needs one.
    GetDesktopWindow();
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
        ADD_FAILURE() << "CreatePipe failed";
        return;
    }
    // The child needs the write ends only, so the read ends are taken out of inheritance.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    PROCESS_INFORMATION pi = {};
    // CreateProcessA takes a writable command line, so it gets a copy.
    std::string buffer = commandLine;
    BOOL started =
        CreateProcessA(nullptr, &buffer[0], nullptr, nullptr, TRUE, creationFlags, nullptr, nullptr, &si, &pi);
    // Read before the CloseHandle calls, which could change the last error.
    DWORD startError = GetLastError();
    // While this process holds a write end, ReadFile never reports the end of the pipe and joining
    // the readers would hang.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(nul);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        ADD_FAILURE() << "CreateProcessA failed with " << startError << " for " << commandLine;
        return;
    }
    CloseHandle(pi.hThread);
    m_process = pi.hProcess;
    m_processId = pi.dwProcessId;
    m_outReader = std::thread(&WatchedRun::Read, this, outRead, &m_out);
    m_errReader = std::thread(&WatchedRun::Read, this, errRead, &m_err);
}

WatchedRun::~WatchedRun()
{
    // The process must end before the joins: a reader stops only when the write end of its pipe is
    // closed.
    if (m_process && WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0) {
        TerminateProcess(m_process, 9999);
        WaitForSingleObject(m_process, INFINITE);
    }
    if (m_outReader.joinable())
        m_outReader.join();
    if (m_errReader.joinable())
        m_errReader.join();
    if (m_process)
        CloseHandle(m_process);
}

void WatchedRun::Read(HANDLE pipe, std::string* into)
{
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        // Held for the append only, not during the blocking ReadFile, so Output() and Errors()
        // need not wait for the child to write.
        std::lock_guard<std::mutex> hold(m_mutex);
        into->append(buffer, got);
    }
    CloseHandle(pipe);
}

bool WatchedRun::WaitForOutput(const std::string& text, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (Output().find(text) != std::string::npos)
            return true;
        // The unsigned difference stays right when the tick count wraps to zero. The text is
        // looked for first, so a timeout of 0 still checks once.
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(5);
    }
}

DWORD WatchedRun::Wait(DWORD timeoutMs)
{
    // A timeout leaves the readers running, so Wait can be called again.
    if (!m_process || WaitForSingleObject(m_process, timeoutMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(m_process, &exitCode);
    // The pipes close when the last process holding them ends.
    if (m_outReader.joinable())
        m_outReader.join();
    if (m_errReader.joinable())
        m_errReader.join();
    return exitCode;
}

std::string WatchedRun::Output()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_out;
}

std::string WatchedRun::Errors()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_err;
}
