// The uninstaller window (dialog 102): the log of what is done, Remove to
// start and Close to leave. The commands run on a worker thread so the window
// stays responsive; it polls the running flag to know when they are done.
#pragma once

#include "uninst/Uninstaller.h"
#include "uninst/UninstallerLock.h"

// Shows the window until the user closes it. The lock is held when it is
// called: the window prepares the run (Uninstaller::Prepare) with its list
// already showing the lines, then lets the lock go while it waits for the
// user, and takes it again for the removal; Remove pressed while another run
// holds it is refused with a box and the result 14, and can be pressed again.
// When the window cannot be opened, nothing is changed: the status lines go
// to message boxes and the result becomes 13 (when nothing else had failed
// already).
void ShowUninstallerWindow(Uninstaller& uninstaller, UninstallerLock& lock);
