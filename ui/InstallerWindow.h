// The installer window: the one modal window of an interactive run. The
// administrator reads and accepts the agreement, chooses to replace an
// installed site or to install a new default or named site, adjusts the
// location and presses Install. The window installs nothing: it edits the
// driver's values handed over here and says how it was left. The location
// alone decides the site (its last folder name), so the choices and the
// location are bound both ways: a choice rewrites the location, an edited
// location re-selects the choices it designates.
#pragma once

#include "installer/common/InstalledSite.h"

#include <string>
#include <vector>

struct InstallerWindowParams {
    bool& acceptEULA;          // the agreement box; written on every click
    std::string& installDir;   // the location; written whenever it changes
    bool& runControlPanel;     // written when Install is pressed
    const std::vector<InstalledSite>& installedSites;
};

// Loads the rich-edit library (DllLoader::Err when it is missing) and runs
// the window from dialog resource 103 of the program. Returns 1 after
// Install, 2 after Cancel or closing; other values when the window could not
// be made. A failure inside the window (an unreadable document resource) is
// rethrown once the window is gone.
int OpenInstallerWindow(InstallerWindowParams& params);
