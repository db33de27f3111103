// The registered uninstaller started on its own (from the list of installed
// programs, a script, a deployment tool) must end with the result of the
// whole uninstallation, so that whoever started it can trust its exit code,
// and, unattended, must keep the machine's lock until the site is gone, so
// that an installation started right after it finds nothing of the site.
//
// So it does not hand over and end, as it does for an installer: it frees
// its own file instead and waits. Windows keeps a running program's file
// from being deleted but lets it be renamed within its volume, so this
// process moves its file into a new administrators-only folder in the
// temporary directory (CreateAdminOnlyFolder), puts a copy back
// where it was (the site keeps an uninstaller that nothing runs, which the
// uninstallation deletes like any other file), and starts the moved file
// with a result channel of its own. That copy is part of this run, as it is
// of an installation's: it works at once, reports through the channel and
// has its file, then its folder, queued for the next restart, which the next
// run's sweep of leftover copies takes back as it deletes them. Unattended,
// this process holds the lock throughout and the copy neither takes nor
// tests it. The window's copy is given "-takeLock" instead and holds the lock
// only while it changes something (UninstallerLock), so that its window,
// waiting for the user, keeps no installation from running; this process
// then holds nothing while it waits. Either way this process takes its
// current directory out of the installation directory and ends with the
// reported result.
//
// Where the file cannot be moved (the temporary directory is on another
// volume, or Windows refuses), the copy is an ordinary copy instead and the
// uninstallation queues the still running file for the restart, which the
// restart signal then announces.
//
// The lock is let go (when the copy takes it itself) only once the copy is
// written and held: a sweep by the run that takes it next then finds the
// copy in use.
#pragma once

#include "uninst/UninstOptions.h"
#include "uninst/UninstallerLock.h"

#include <windows.h>

#include <string>

// True when the copy ran; result is then what it reported (13 when it
// ended without reporting). False when nothing could be started; the caller
// then works in place, and takes the lock again first. Whether the copy takes
// the lock itself ("-takeLock") is the lock's to say; then the lock is let go
// once the copy is held, before it starts.
bool UninstallThroughWaitedCopy(const std::string& ownPath, const UninstOptions& options, UninstallerLock& lock,
                                DWORD& result);
