// What the installation does about an installed site of the same name
// before any install action is created. This build cannot replace one yet,
// so it refuses: installing over a registered site would leave its old
// service, registrations and files unaccounted for.
#pragma once

// Returns when the current site is not installed; ends the run with
// SilentExit 150 otherwise, after the refusal line (and box).
void HandleExistingInstallation();
