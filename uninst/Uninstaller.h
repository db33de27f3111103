// One run of the uninstaller in place: the process-wide state of the program
// (caption, product, mode, command list, result, running flag) and the steps
// that act on it. The window and the unattended run both drive it.
#pragma once

#include "uninst/UninstLog.h"
#include "uninst/UninstOptions.h"
#include "shared/UninstParam.h"

#include <windows.h>

#include <string>

class Uninstaller {
public:
    explicit Uninstaller(const UninstOptions& options);

    // Reads the entry's display name and parameter string once; sets the
    // result to 11 or 12 while that fails. True when loaded.
    bool Load();
    // The "-execNow" commands of the loaded list.
    void RunExecNow();
    // What is done before the user is asked anything, holding the machine's
    // lock: a killed installation of the site cleaned up (its lines go to
    // this run's log, the window's list included), the entry read, its
    // "-execNow" commands run. False when the cleanup ended the run: the
    // journal could not be undone (15), or the site's entry went with it
    // or with the last steps of a killed removal (0, and the completion
    // line).
    bool Prepare();
    // What the user is told before anything runs (windowOpen adds the hint
    // to press Remove).
    void WriteStatusLines(bool windowOpen);
    // The whole command list; sets the result (0 or 13) and clears the
    // running flag at the end.
    void Execute();
    // Remove pressed in the window, which waited for it without the lock:
    // the entry is read again (another run may have changed the site
    // meanwhile), then Execute. Clears the running flag also when the entry
    // is gone (result 12, said so).
    void Remove();

    bool Loaded() const { return m_loaded; }
    DWORD Result() const { return m_result; }
    void SetResult(DWORD result) { m_result = result; }
    // Set by the window's thread before the worker starts, cleared by the
    // worker when it ends.
    void SetRunning() { InterlockedExchange(&m_running, 1); }
    bool Running() const { return InterlockedCompareExchange(&m_running, 0, 0) != 0; }
    UninstLog& Log() { return m_log; }
    const UninstOptions& Options() const { return m_options; }

private:
    void WriteLoadFailure();
    // Started by an installation that replaces the site (result channel,
    // not a copy of a run of its own): that installation answers for it.
    bool PartOfInstallation() const;
    // The restart line of a run that leaves deletions for the restart, and
    // the result, 3010 for a success then with -restartExitCode.
    void EndWithRestartSignal(DWORD result);

    UninstOptions m_options;
    UninstLog m_log;
    bool m_loaded = false;
    // No entry at all for the site, which is not the same as a damaged one.
    bool m_notInstalled = false;
    UninstParam m_commands;
    UninstParam m_loadedCommands;  // as read, for a run that stops on the way
    DWORD m_result = 0;
    mutable volatile LONG m_running = 0;
};

// The whole program from its parsed command line to its result (main's
// body); EndUninstallerRun then reports it.
DWORD RunUninstallerProgram(const UninstOptions& options, const std::string& ownPath);

// Starts the run's log as soon as the command line is read.
void BeginUninstallerLog(const UninstOptions& options);
// The end of every run: the log's last line, then the result channel (unless
// the work was handed to a copy, which reports itself), then the log's name
// on the console of a run that nobody waits for through a channel. Returns
// the exit code.
DWORD EndUninstallerRun(const UninstOptions& options, DWORD result);

// The program's own path; empty when it does not fit 265 characters.
std::string OwnModulePath();
