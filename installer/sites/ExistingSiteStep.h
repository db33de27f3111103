// What the installation does about an installed site of the same name
// before any install action is created: the old installation is removed
// through its uninstaller, so that its service, registrations and files do
// not outlive it unaccounted for. The removal is not an install action: a
// later failure does not bring the old installation back.
#pragma once

// Returns when the current site is not installed, was removed, or its
// removal failed and that was accepted; ends the run with SilentExit 107
// otherwise.
void HandleExistingInstallation();
