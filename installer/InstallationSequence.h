// The installation proper, from the -acceptEULA check to the commit: the
// steps that follow the reading of the command line and the environment
// checks. Every step that is undone belongs to one action list, so leaving
// through an exception undoes the completed ones newest first.
#pragma once

#include <string>

// Steps from the -acceptEULA check on; settingsFile is the -settings value.
void RunInstallationSteps(const std::string& settingsFile);

// The uninstall parameters before the first action adds to them: the
// resource-sharing command for the default site, nothing for a named one.
std::string InitialUninstallParams(const std::string& site);

// The server's set-up command line: the quoted main executable, " -install",
// then " -force", " -interactive" and " -settingsFile=" as the run requires.
std::string ServerInstallCommandLine(const std::string& mainExePath, const std::string& settingsFile);
