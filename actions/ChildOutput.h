// The standard output and error of a child program the run waits for. The
// child keeps our console, so a console control event still reaches it as it
// reaches every program of the console; only its two output streams are
// pipes that this process reads. Every byte goes on to our own output or
// error as the child wrote it, and every line into the run's log, so that
// one log holds the whole run. A child started without a console (detached)
// showed nothing before: its lines go into the log only.
//
// A reader thread per stream forwards while the starting thread waits for
// the child; Finish, once the wait is over, lets them read what the child
// wrote last. A program that the child started and that outlives it may hold
// a pipe open beyond that moment: what it writes later still reaches the
// console, but no longer the log, which then belongs to the run again.
#pragma once

#include <windows.h>

#include <string>

class ChildOutput {
public:
    enum class Echo { ConsoleAndLog, LogOnly };

    // Makes the pipes; with none (out of resources) the child simply gets
    // our own standard handles, as before.
    explicit ChildOutput(Echo echo);
    ~ChildOutput();
    ChildOutput(const ChildOutput&) = delete;
    ChildOutput& operator=(const ChildOutput&) = delete;

    // The standard handles of the child about to be started; it must be
    // started inheriting handles.
    void PrepareStartup(STARTUPINFOA& startup) const;
    // After CreateProcess (whether or not it succeeded): our copies of the
    // pipes' writing ends close, so that the pipes end with the child, and
    // the forwarding starts.
    void ChildStarted();
    // After the wait: returns once both pipes have ended, or after a short
    // grace when something else still holds them. Called by the destructor
    // too; the second call does nothing.
    void Finish();

private:
    struct Stream;
    Stream* m_streams[2] = {};
    HANDLE m_readers[2] = {};
    bool m_finished = false;
};

// Records in the run's log (only there: the console has the step's own
// lines) that a child ended with a failure: the step it was, its program,
// its command line and its exit code.
void LogFailedChild(const std::string& step, const std::string& commandLine, DWORD exitCode);
