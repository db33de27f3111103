// The uninstaller window (dialog 102): the log of what is done, Remove to
// start and Close to leave. The commands run on a worker thread so the window
// stays responsive; it polls the running flag to know when they are done.
#pragma once

#include "uninst/Uninstaller.h"

// Shows the window until the user closes it. When the window cannot be
// opened, the status lines go to message boxes and the result becomes 13
// (when nothing else had failed already): nothing could be removed.
void ShowUninstallerWindow(Uninstaller& uninstaller);
