// Before a site is installed again, its existing installation is removed by
// an uninstaller, synchronously and with its real result: the site's own
// registered uninstaller, or, for installations older than 4.07, the one this
// installer carries, run from a copy in the temporary directory.
#pragma once

#include <string>

class PreviousSite;

// Acts on the current site, which is kept aside in previous before its
// uninstaller runs. Returns when there was nothing to remove, when the
// removal succeeded, or when its failure was accepted (interactive Yes,
// -force); otherwise ends the run with SilentExit 107.
void RemoveExistingInstallation(PreviousSite& previous);

// True for a registered version that this installer's own uninstaller
// removes: texts below "4.07", compared byte by byte ("10.0" included).
bool NeedsOwnUninstaller(const std::string& version);

// Writes this installer's uninstaller (resource 110) into the temporary
// directory, as "uninst.exe" or, when that cannot be written, under
// "uninst" + four digits + ".exe" (eleven attempts in all), schedules the
// copy's deletion at the next restart and returns its path. Throws
// AException when no copy could be written.
std::string CopyOwnUninstallerToTemp();

// What writes each attempt of that copy (ExtractZlibResource); a test points
// it at a stand-in that counts the attempts and refuses them.
extern void (*g_writeOwnUninstaller)(const std::string& path, unsigned short resourceId);
