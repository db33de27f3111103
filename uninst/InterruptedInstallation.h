// Cleaning up after an installation that was killed before it could commit
// or roll back: the journal it left for its site is undone with the
// uninstaller's own executor, what it names and still exists only, each line
// a rollback line under one line that says what is happening. When the
// killed run replaced an installed site, the old site is then given back
// from its record as a failed replacement gives it back. A removal killed in
// its last steps is finished too (uninst/UnfinishedRemoval.h). The installer
// and the uninstaller both do this first, before they touch the site.
#pragma once

#include "uninst/UninstLog.h"

#include <string>

enum class JournalCleanup {
    None,        // no journal for the site
    CleanedUp,   // undone (or named only what no longer exists) and deleted,
                 // or a killed removal finished
    Restored,    // undone, and the site that the killed run replaced is back
    Unreadable,  // reported; the journal is left as it is
    Stopped,     // the executor stopped (a main file it cannot delete); left as it is
};

// Lines go to standard output, as the unattended uninstaller writes them.
JournalCleanup CleanUpInterruptedInstallation(const std::string& site);
// The same with the lines going where log sends them (the uninstaller
// window's list).
JournalCleanup CleanUpInterruptedInstallation(const std::string& site, UninstLog log);
