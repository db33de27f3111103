// What the installation does about an installed site of the same name
// before any install action is created: the old installation is removed
// through its uninstaller, so that its service, registrations and files do
// not outlive it unaccounted for. What the removal takes is kept aside in a
// PreviousSite, which gives it back when the installation fails.
#pragma once

class PreviousSite;

// Returns when the current site is not installed, was removed, or its
// removal failed and that was accepted; ends the run with SilentExit 107
// otherwise.
void HandleExistingInstallation(PreviousSite& previous);
