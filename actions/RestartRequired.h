// Whether this run leaves deletions for the next restart of the computer,
// and the signal it gives about that. A deployment learns from it that the
// removal is complete only after a restart: the last line before the exit
// says so, and until the restart a value under the maker's key does too. The
// value lives in a volatile key, which Windows itself forgets at the restart
// that carries out the deletions, so it never outlives them.
//
// A restart is owed exactly while something this run queued through
// QueueForRestart is still queued when the run ends: what the same run took
// back (a file written anew, a site given back) or could delete after all
// (a link whose holder has stopped since) owes nothing. Only the site's own
// files and directories go through here; the uninstaller's temporary copies
// queue their own deletion without making a restart necessary.
#pragma once

#include <windows.h>

#include <string>

// The site whose value a deletion queued from now on writes at once: a run
// ended before its last line (its entry deleted already) still leaves the
// value. Empty until the run knows its site.
void SetRestartSignalSite(const std::string& site);

// Queues the deletion of a file or directory of the site for the restart and
// notes it as owed. True on success; false with the last error set by the
// failing call.
bool QueueForRestart(const std::string& path);
// The same for a path of the folder in which a replaced site was kept
// aside: owed as well, but what the restart completes is the removal of
// that folder, not of the site, which may have been given back whole.
bool QueueHoldingFolderForRestart(const std::string& path, const std::string& holdingFolder);

// Something this run queued is still queued. Paths that can be deleted now
// are deleted first, and their queued deletion taken back.
bool RestartRequired();

// The volatile key below HKEY_LOCAL_MACHINE and its value for a site.
inline constexpr char RestartRequiredKey[] = "SOFTWARE\\Tessaro\\RestartRequired";
std::string RestartRequiredValueName(const std::string& site);

// When a restart is owed: sets the site's value under the volatile key to
// the first path still queued (a failure there is ignored: the line and the
// exit code still tell) and returns the line to show. Otherwise returns
// empty and drops the site's value when the path it names is no longer
// queued (this run or a later one took it back).
std::string SignalRestartRequired(const std::string& site);

// The exit code of a run that needs a restart, with -restartExitCode, in
// place of success; other results stay as they are.
inline constexpr DWORD RestartRequiredExitCode = 3010;
DWORD ExitCodeWithRestart(DWORD exitCode, bool restartExitCodeWanted);

std::string RestartRequiredLine(const std::string& site);
std::string RestartRequiredForHoldingFolderLine(const std::string& site, const std::string& holdingFolder);
