// One installation or uninstallation of the product at a time on a machine.
// Two runs that overlap destroy each other's work: the second one's files
// are removed by the first one's rollback, or the first one's by the second
// one's uninstallation. So every run that changes an installation holds one
// named mutex, machine-wide, for as long as it may change anything, and a run
// that finds it held ends before it has changed anything.
//
// The installer takes it right after reading its command line (help and
// command-line errors change nothing, so they are answered while another run
// goes on), or in interactive mode when Install is pressed in its window,
// and holds it until its rollback or commit is done.
//
// How the uninstaller uses it:
// - Started by an installation to remove the site it replaces (given the
//   result channel "-result=" and "-done="): it is part of that installation,
//   which holds the lock and waits for it. It neither takes nor tests the
//   lock, and its relocated copy (which gets the same options) does not
//   either.
// - Started on its own (from the list of installed programs, or by hand):
//   TryTake right after reading its command line; when that fails it is
//   refused with its own text, changing nothing. Unattended, a run that
//   relocates itself holds the lock until its copy has reported and it
//   ends; the copy, given that run's own result channel, is part of it and
//   neither takes nor tests the lock.
// - Its window, like the installer's, holds the lock only while it changes
//   something: while it prepares (the cleanup of a killed installation, the
//   "-execNow" commands) and from Remove to the end of the removal. Its
//   relocated copy ("-takeLock") takes the lock itself, and the process
//   that started it lets it go.
#pragma once

#include "rudaz/Handles.h"

#include <string>

// The mutex's name: "Global\" and the product's lock name, so that runs in
// every session of a terminal server see one lock; the plain lock name on
// Windows older than 2000, whose object names have no namespaces.
std::string InstallationLockName();

// Contract: an owner that holds the lock or nothing. TryTake never waits;
// destruction lets a held lock go. A lock whose last owner ended without
// letting it go (a crashed run) is free to take. Not shared between threads.
class InstallationLock {
public:
    InstallationLock() = default;
    ~InstallationLock();
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;

    // True when this owner holds the lock now (also when it held it
    // already); false when another run holds it. Throws InstallError when
    // the mutex can be neither created nor opened.
    bool TryTake();
    bool IsHeld() const { return static_cast<bool>(m_mutex); }

    // Lets the lock go; nothing happens when it is not held.
    void Release();

private:
    RIDez::UniqueHandle m_mutex;  // open only while the lock is held
};
