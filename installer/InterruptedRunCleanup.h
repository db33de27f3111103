// The installer's first step on a site: a journal that a killed installation
// of the site left behind is undone before anything else happens. The undo
// is the uninstaller's executor, which the program links and hands in here;
// code that runs without it (the unit tests) finds nothing to call.
#pragma once

#include <string>

// True when the installation may go on: there was no journal, or it is
// undone. False when the journal cannot be read or undone (the cleanup has
// said why); it is then left as it is.
using InterruptedRunCleanup = bool (*)(const std::string& site);

void SetInterruptedRunCleanup(InterruptedRunCleanup cleanup);

// Runs the cleanup for site; ends the run with SilentExit(151) when it may
// not go on.
void CleanUpInterruptedRunOrEnd(const std::string& site);
