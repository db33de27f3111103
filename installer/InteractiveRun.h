// The two steps only an interactive run has: the installer window before
// anything is written, and the control panel after the commit.
#pragma once

#include "installer/common/InstalledSite.h"

#include <string>

#include <vector>

// Reads the installed sites, presets the location from them and opens the
// window; SilentExit 202 unless the window was left with Install.
void RunInstallerWindow(std::vector<InstalledSite>& installedSites, bool& runControlPanel);

// Starts "<installDir>\ostrctrl.exe" -FirstTime without waiting; a panel that
// cannot be started changes nothing.
void StartControlPanel();

// The command line StartControlPanel uses.
std::string ControlPanelCommandLine();
