#include "tests/support/TestProcess.h"

#include "ZeDezOva/TextConversion.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <thread>

namespace {

std::string WindowsPathOf(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Drains one pipe on its own thread, so a child that fills both pipes cannot
// block on the one not being read.
void ReadAll(HANDLE pipe, std::string* into)
{
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        into->append(buffer, got);
}

}  // namespace

RIDez::UniqueHandle StartProgram(const std::string& commandLine)
{
    // CreateProcessA may write into the command line.
    std::string writable = commandLine;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, &writable[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "cannot start " << commandLine << ": error " << GetLastError();
        return RIDez::UniqueHandle();
    }
    CloseHandle(info.hThread);
    return RIDez::UniqueHandle(info.hProcess);
}

std::string BuildPath(const std::string& relative) { return WindowsPathOf(OSTRANE_BUILD_DIR "/" + relative); }

std::string SourcePath(const std::string& relative) { return WindowsPathOf(OSTRANE_SOURCE_DIR "/" + relative); }

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

ProcessOutput RunCapture(const std::string& commandLine, DWORD timeoutMs)
{
    // CreateProcessA converts with the ANSI code page; so does this.
    return RunCapture(AnsiToWide(commandLine), timeoutMs);
}

ProcessOutput RunCapture(const std::wstring& wideCommandLine, DWORD timeoutMs)
{
    const std::string commandLine = WideToAnsi(wideCommandLine);
    ProcessOutput result;
    // Wine starts its desktop process for the first program that needs one
    // (a COM apartment is enough) and hands it that program's standard
    // error. Started by a child, it would hold the child's error pipe open
    // for as long as this process lives, and the reads below would never
    // end; so this process makes sure the desktop exists first.
    GetDesktopWindow();
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
        ADD_FAILURE() << "CreatePipe failed";
        return result;
    }
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);

    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    PROCESS_INFORMATION pi = {};
    std::wstring buffer = wideCommandLine;
    BOOL started = CreateProcessW(nullptr, &buffer[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    DWORD startError = GetLastError();
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(nul);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        ADD_FAILURE() << "CreateProcessW failed with " << startError << " for " << commandLine;
        result.exitCode = ~0u;
        return result;
    }
    std::thread outReader(ReadAll, outRead, &result.out);
    std::thread errReader(ReadAll, errRead, &result.err);
    if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "timed out after " << timeoutMs << " ms: " << commandLine;
        TerminateProcess(pi.hProcess, 9999);
        WaitForSingleObject(pi.hProcess, INFINITE);
    }
    GetExitCodeProcess(pi.hProcess, &result.exitCode);
    outReader.join();
    errReader.join();
    CloseHandle(outRead);
    CloseHandle(errRead);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    SplitOffLogFileLine(result);
    return result;
}

void SplitOffLogFileLine(ProcessOutput& output)
{
    static const std::string prefix = "Log file: ";
    std::string& out = output.out;
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
        return;
    const size_t lineEnd = out.size() - 2;
    const size_t previousBreak = out.rfind('\n', lineEnd - 1);
    const size_t lineStart = previousBreak == std::string::npos ? 0 : previousBreak + 1;
    if (out.compare(lineStart, prefix.size(), prefix) != 0)
        return;
    output.logFile = out.substr(lineStart + prefix.size(), lineEnd - lineStart - prefix.size());
    out.erase(lineStart);
}

bool FindProcess(const char* name, DWORD& id, DWORD& parent)
{
    RIDez::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
        if (lstrcmpiA(entry.szExeFile, name) == 0) {
            id = entry.th32ProcessID;
            parent = entry.th32ParentProcessID;
            return true;
        }
    }
    return false;
}
