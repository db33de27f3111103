// A running program cannot delete its own file, so the uninstaller that
// Windows starts from the installation directory hands its work to a copy of
// itself in a folder of its own in the temporary directory. The copy waits for this process to end,
// does the work, reports through the same result channel and has its own
// file deleted at the next restart, unless the next run's sweep of leftover
// copies (SweepLeftoverUninstallerCopies) is first.
#pragma once

#include "uninst/UninstOptions.h"
#include "uninst/UninstallerLock.h"

#include <windows.h>

#include <string>

// True when ownPath is the uninstaller registered in the product's
// "UninstallString" (same path or same short path, ignoring case). Any
// failure to find out means false.
bool RelocationNeeded(const std::string& productName, const std::string& ownPath);

// Copies ownPath into a new administrators-only folder in the temporary
// directory (CreateAdminOnlyFolder) and starts the copy there with the same
// product, mode and result channel, plus "-wait=" (an inheritable handle of
// this process) and "-delete"; the copy and its folder are queued for the
// next restart, and the next run sweeps them. True when the copy runs: this
// process must then end with 1 and leave the result channel alone. False
// when any step failed; the caller then works in place.
bool RelocateToTemporaryCopy(const std::string& ownPath, const UninstOptions& options);

// Starts a copy made in its folder with commandLine (inheriting handles), the
// folder its current directory. The copy is held (HeldCopy) and queued with
// its folder for the restart before it starts; letGo, when given, lets the
// lock go only then, so that no sweep of another run can take the copy
// before its process runs. False when it could not be started; the queue
// stays (the caller decides).
bool StartCopyInItsFolder(const std::string& copy, const std::string& directory, const std::string& commandLine,
                          PROCESS_INFORMATION& info, UninstallerLock* letGo = nullptr);

// Deletes a copy that was made but could not be started, and its folder,
// and takes back their queued deletions.
// The copy's path may be longer than the ANSI calls take (a deep temporary
// directory, which is why it could not be started): it is then deleted in
// the long-path form, as it could be written.
void DeleteUnstartedCopy(const std::string& copy, const std::string& directory);

// The copy's " \"-log=<file>\"": it appends to the log of the process that
// started it. Empty for an empty path.
std::string LogFileOption(const std::string& logPath);

// "uninst.exe" first, then "uninst" + four digits + ".exe" in the same
// directory: the name of copy attempt `attempt` (0 first).
std::string TemporaryCopyName(int attempt);
