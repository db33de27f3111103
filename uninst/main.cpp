// Entry point of the uninstaller program.
#include "uninst/ResultChannel.h"
#include "uninst/UninstOptions.h"
#include "uninst/UninstTexts.h"
#include "uninst/Uninstaller.h"

#include "ZeDezOva/StructuredException.h"
#include "rudaz/LibrarySearch.h"
#include "installer/common/Console.h"
#include "installer/common/RunLog.h"
#include "installer/common/Unthrowing.h"

#include <windows.h>

namespace {

// A log that cannot be written is announced once where the run's lines go
// to a console; the run goes on either way.
void WarnAboutLog(const std::string& warning)
{
    WriteConsoleOnlyLine(warning);
}

}  // namespace

int main()
{
    RIDez::RestrictLibrarySearch();
    InstallStructuredExceptionTranslator();
    InstallOutOfMemoryHandler();
    RunLog::Instance().Begin("uninstall", "uninstaller", WarnAboutLog);
    UninstOptions options;
    DWORD result = UninstStopped;
    try {
        options = ParseUninstOptions(GetCommandLineW());
        BeginUninstallerLog(options);
        result = RunUninstallerProgram(options, OwnModulePath());
    } catch (...) {
        // Whatever ended the run unexpectedly, the installer waiting on the
        // channel must still learn that it failed.
        LogCaught("the uninstaller's main", std::current_exception());
        result = UninstStopped;
    }
    return static_cast<int>(EndUninstallerRun(options, result));
}
