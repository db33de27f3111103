// Entry point of the uninstaller program.
#include "uninst/ResultChannel.h"
#include "uninst/UninstOptions.h"
#include "uninst/UninstTexts.h"
#include "uninst/Uninstaller.h"

#include "ZeDezOva/StructuredException.h"
#include "rudaz/LibrarySearch.h"

#include <windows.h>

int main()
{
    RIDez::RestrictLibrarySearch();
    InstallStructuredExceptionTranslator();
    InstallOutOfMemoryHandler();
    UninstOptions options;
    DWORD result = UninstStopped;
    try {
        options = ParseUninstOptions(GetCommandLineW());
        result = RunUninstallerProgram(options, OwnModulePath());
    } catch (...) {
        // Whatever ended the run unexpectedly, the installer waiting on the
        // channel must still learn that it failed.
        result = UninstStopped;
        PublishResult(options.resultBlock, options.doneEvent, result);
    }
    return static_cast<int>(result);
}
