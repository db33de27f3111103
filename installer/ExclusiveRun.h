// The installer's side of the machine-wide installation lock: a run takes it
// right after reading its command line (an interactive one when its window
// is left with Install), or ends there, having changed nothing, because
// another installation or uninstallation holds it.
#pragma once

class InstallationLock;

// Takes `lock` for this run. When another run holds it: an error box in
// interactive mode, the refusal line otherwise, then SilentExit(150).
void TakeInstallationLockOrEnd(InstallationLock& lock);
