#include "actions/ChildOutput.h"

#include "installer/common/RunLog.h"

#include <string>

namespace {

// What a child writes as it ends is read within this time; only a program
// it left behind, holding the pipe, makes the wait last this long.
constexpr DWORD kDrainGraceMs = 2000;
constexpr DWORD kChunkSize = 4096;

// Shared by the reader threads of one child and the thread that waits for
// it: the log is not made for two writers, and it must stop being written
// from here the moment Finish returns.
struct SharedLock {
    CRITICAL_SECTION section;
    SharedLock() { InitializeCriticalSection(&section); }
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;
};

SharedLock& LogLock()
{
    static SharedLock lock;
    return lock;
}

class Locked {
public:
    Locked() { EnterCriticalSection(&LogLock().section); }
    ~Locked() { LeaveCriticalSection(&LogLock().section); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

}  // namespace

// One pipe and its reader. The reader thread and the ChildOutput share it;
// the last of the two to let go deletes it, since a reader that outlives
// Finish goes on reading.
struct ChildOutput::Stream {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    HANDLE console = nullptr;  // null: log only
    bool logging = true;       // under LogLock
    std::string partialLine;   // the reader's own
    LONG owners = 2;

    ~Stream()
    {
        if (read)
            CloseHandle(read);
        if (write)
            CloseHandle(write);
    }

    void Release()
    {
        if (InterlockedDecrement(&owners) == 0)
            delete this;
    }

    void LogLines(const char* bytes, DWORD count, bool ended)
    {
        partialLine.append(bytes, count);
        Locked lock;
        size_t start = 0;
        for (size_t end; (end = partialLine.find('\n', start)) != std::string::npos; start = end + 1)
            LogLine(partialLine.substr(start, end - start));
        partialLine.erase(0, start);
        if (ended && !partialLine.empty())
            LogLine(partialLine);
    }

    void LogLine(std::string line)
    {
        if (!logging)
            return;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        RunLog::Instance().Line(line);
    }

    void Forward()
    {
        char chunk[kChunkSize];
        DWORD count = 0;
        while (ReadFile(read, chunk, sizeof chunk, &count, nullptr) && count != 0) {
            if (console) {
                DWORD written = 0;
                WriteFile(console, chunk, count, &written, nullptr);
            }
            LogLines(chunk, count, false);
        }
        LogLines(chunk, 0, true);
    }

    static DWORD WINAPI Reader(void* parameter)
    {
        Stream* stream = static_cast<Stream*>(parameter);
        stream->Forward();
        stream->Release();
        return 0;
    }
};

ChildOutput::ChildOutput(Echo echo)
{
    LogLock();  // made here, before any reader runs
    const DWORD standard[2] = {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 2; ++i) {
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
        HANDLE read = nullptr;
        HANDLE write = nullptr;
        if (!CreatePipe(&read, &write, &inheritable, 0))
            break;
        // Only the writing end goes to the child: a reading end it held
        // would keep the pipe from ending with the writers.
        HANDLE ownRead = nullptr;
        const BOOL duplicated = DuplicateHandle(GetCurrentProcess(), read, GetCurrentProcess(), &ownRead, 0, FALSE,
                                                DUPLICATE_SAME_ACCESS);
        CloseHandle(read);
        if (!duplicated) {
            CloseHandle(write);
            break;
        }
        m_streams[i] = new Stream;
        m_streams[i]->read = ownRead;
        m_streams[i]->write = write;
        HANDLE console = GetStdHandle(standard[i]);
        m_streams[i]->console = echo == Echo::ConsoleAndLog && console != INVALID_HANDLE_VALUE ? console : nullptr;
    }
    if (!m_streams[1] && m_streams[0]) {
        delete m_streams[0];
        m_streams[0] = nullptr;
    }
}

ChildOutput::~ChildOutput() { Finish(); }

void ChildOutput::PrepareStartup(STARTUPINFOA& startup) const
{
    if (!m_streams[0])
        return;
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = m_streams[0]->write;
    startup.hStdError = m_streams[1]->write;
}

void ChildOutput::ChildStarted()
{
    for (int i = 0; i < 2 && m_streams[i]; ++i) {
        Stream* stream = m_streams[i];
        CloseHandle(stream->write);
        stream->write = nullptr;
        DWORD threadId = 0;
        m_readers[i] = CreateThread(nullptr, 0, Stream::Reader, stream, 0, &threadId);
        if (!m_readers[i]) {
            // Nobody reads: the child must not block on a full pipe.
            CloseHandle(stream->read);
            stream->read = nullptr;
            stream->Release();
        }
    }
}

void ChildOutput::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    HANDLE readers[2];
    DWORD count = 0;
    for (HANDLE reader : m_readers)
        if (reader)
            readers[count++] = reader;
    if (count != 0)
        WaitForMultipleObjects(count, readers, TRUE, kDrainGraceMs);
    {
        Locked lock;
        for (Stream* stream : m_streams)
            if (stream)
                stream->logging = false;
    }
    for (int i = 0; i < 2; ++i) {
        if (m_readers[i])
            CloseHandle(m_readers[i]);
        else if (m_streams[i] && m_streams[i]->write)
            m_streams[i]->Release();  // never started: the reader's share too
        if (m_streams[i])
            m_streams[i]->Release();
    }
}

void LogFailedChild(const std::string& step, const std::string& commandLine, DWORD exitCode)
{
    RunLog::Instance().Note(RunLogText::FailedChildLine(step, commandLine, exitCode));
}
