// When the uninstaller holds the machine's installation lock
// (InstallationLock). Part of an installation (given its result channel) it
// never takes it: the installation holds it. An unattended run holds it from
// its first change to its end. The window holds it only while something is
// changed: while a killed installation is cleaned up and the entry is read
// before the user is asked, and from Remove until the removal is done. A
// window that merely waits for its user keeps no installation from running,
// as the installer's own window does not.
#pragma once

#include "uninst/UninstOptions.h"

#include "installer/common/InstallationLock.h"

// Contract: used by one thread only (the lock is a mutex, which belongs to
// the thread that took it); the window's thread is the program's main one.
class UninstallerLock {
public:
    explicit UninstallerLock(const UninstOptions& options);
    UninstallerLock(const UninstallerLock&) = delete;
    UninstallerLock& operator=(const UninstallerLock&) = delete;

    // Before a step that changes something: true when the lock is held now
    // (or belongs to the installation this run is part of); false when
    // another run holds it.
    bool TakeForChange();
    // The step is done and the run waits for its user, or hands its work to
    // a copy that takes the lock itself: the window lets the lock go, an
    // unattended run keeps it.
    void LetGoUntilNextChange();
    // Whether a relocated copy must take the lock itself ("-takeLock").
    bool CopyTakesItself() const { return m_takes && !m_keepsToEnd; }

private:
    bool m_takes;
    bool m_keepsToEnd;
    InstallationLock m_lock;
};
