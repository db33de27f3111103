#include "installer/RunEnding.h"

#include "actions/RestartRequired.h"
#include "installer/CurrentSite.h"
#include "installer/common/Console.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/RunLog.h"
#include "installer/common/Unthrowing.h"

DWORD EndInstallerRun(DWORD exitCode)
{
    // The run's outcome is decided already; no signal changes it.
    WithoutThrowing("EndInstallerRun", [] {
        const std::string restartLine = SignalRestartRequired(CurrentSite());
        if (!restartLine.empty())
            WriteLine(restartLine);
    });
    exitCode = ExitCodeWithRestart(exitCode, g_settings.restartExitCode);
    const std::string logPath = RunLog::Instance().Finish(exitCode);
    if (!logPath.empty())
        WriteConsoleOnlyLine(RunLogText::LogFileLine(logPath));
    return exitCode;
}
