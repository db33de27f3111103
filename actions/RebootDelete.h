// Deletion of files and empty directories at the next restart, and the
// cancelling of such deletions for paths the installer writes anew.
// NT: MoveFileExA(MOVEFILE_DELAY_UNTIL_REBOOT) and "PendingFileRenameOperations";
// Windows 9x: the "Rename" section of WININIT.INI.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// True on success; false with the last error set by the failing call.
bool ScheduleDeleteOnReboot(const std::string& path);
// The same, unless a deletion of path is queued already: the list then names
// it once, however many steps ask for it.
bool ScheduleDeleteOnRebootOnce(const std::string& path);
// True when something was removed and the list written back. Never throws.
bool CancelDeleteOnReboot(const std::string& path);
// Whether a deletion of path is queued for the next restart. Never throws.
bool IsQueuedForDeleteOnReboot(const std::string& path);
// Takes back every queued deletion whose path, as the list spells it (long
// or short, without the "\??\" prefix), the predicate accepts; the path need
// not exist any more. For what was never a site's to delete, so it is no
// cancellation for AnyDeleteOnRebootCancelled. The number taken back.
// Never throws.
size_t TakeBackDeletionsOnReboot(const std::function<bool(const std::string& path)>& accepts);
// Whether CancelDeleteOnReboot took back a queued deletion in this process.
bool AnyDeleteOnRebootCancelled();
// The first file or directory in directory whose deletion is not queued
// (which a restart therefore leaves, and the directory with it); empty when
// there is none. Never throws.
std::string FirstEntryNotQueued(const std::string& directory);
// The same, counting also the paths named in toBeQueued (any case) as
// queued: those the run is about to queue.
std::string FirstEntryNotQueued(const std::string& directory, const std::vector<std::string>& toBeQueued);
