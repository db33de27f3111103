// Whether this run left deletions for the next restart of the computer, and
// the signal it gives about that. A deployment learns from it that the
// removal is complete only after a restart: the last line before the exit
// says so, and until the restart a value under the maker's key does too. The
// value lives in a volatile key, which Windows itself forgets at the restart
// that carries out the deletions, so it never outlives them.
//
// Only the deletions of a site's own files and directories count (a rollback
// or an uninstallation queueing what it could not remove); the uninstaller's
// temporary copies queue their own deletion without making a restart
// necessary.
#pragma once

#include <windows.h>

#include <string>

// A file or directory of the site was queued for deletion at the restart.
void NoteQueuedForRestart(const std::string& path);
bool RestartRequired();

// The volatile key below HKEY_LOCAL_MACHINE and its value for a site.
inline constexpr char RestartRequiredKey[] = "SOFTWARE\\Tessaro\\RestartRequired";
std::string RestartRequiredValueName(const std::string& site);

// When the run queued something: sets the site's value under the volatile
// key (a failure there is ignored: the line and the exit code still tell)
// and returns the line to show; otherwise returns empty, and when this run
// took back queued deletions, drops the site's value if the path it names
// is no longer queued (the run wrote it again).
std::string SignalRestartRequired(const std::string& site);

// The exit code of a run that needs a restart, with -restartExitCode, in
// place of success; other results stay as they are.
inline constexpr DWORD RestartRequiredExitCode = 3010;
DWORD ExitCodeWithRestart(DWORD exitCode, bool restartExitCodeWanted);

std::string RestartRequiredLine(const std::string& site);
