// One run of the uninstaller, from its parsed command line to its result.
#pragma once

#include "uninst/UninstLog.h"
#include "uninst/UninstOptions.h"

#include <windows.h>

// Returns the result code; the caller publishes it and exits with it.
DWORD RunUninstaller(const UninstOptions& options, const UninstLog& log);
