// A program run that a test acts on while it runs: its standard output is
// collected as it comes, so the test can wait for a line and then send a
// console control event or end the process outright at that point.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <thread>

class WatchedRun {
public:
    // Starts commandLine with pipes for output and error and an empty
    // standard input; creationFlags go to CreateProcessA as they are
    // (CREATE_NEW_PROCESS_GROUP for a Ctrl+Break of its own). Fails the test
    // when it cannot start.
    explicit WatchedRun(const std::string& commandLine, DWORD creationFlags = 0);
    // Ends a process that is still running and collects the rest.
    ~WatchedRun();
    WatchedRun(const WatchedRun&) = delete;
    WatchedRun& operator=(const WatchedRun&) = delete;

    // True once standard output holds text; false after timeoutMs.
    bool WaitForOutput(const std::string& text, DWORD timeoutMs);
    // The exit code, or STILL_ACTIVE after timeoutMs.
    DWORD Wait(DWORD timeoutMs);
    // Everything written to standard output so far (all of it after Wait).
    std::string Output();
    std::string Errors();

    HANDLE Process() const { return m_process; }
    DWORD ProcessId() const { return m_processId; }

private:
    void Read(HANDLE pipe, std::string* into);

    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
    std::mutex m_mutex;
    std::string m_out;
    std::string m_err;
    std::thread m_outReader;
    std::thread m_errReader;
};
