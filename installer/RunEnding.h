// The end of every installer run, after the top level has turned its outcome
// into an exit code: the restart line when the rollback left deletions for
// the next restart, the exit code a deployment tool expects for that with
// -restartExitCode, the log's last line, and then, as the last line on the
// console, where the log is.
#pragma once

#include <windows.h>

DWORD EndInstallerRun(DWORD exitCode);
