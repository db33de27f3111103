// Entry point of the uninstaller program.
#include "uninst/ResultChannel.h"
#include "uninst/UninstLog.h"
#include "uninst/UninstOptions.h"
#include "uninst/UninstTexts.h"
#include "uninst/Uninstaller.h"

#include "ZeDezOva/StructuredException.h"

#include <windows.h>

#include <exception>

int main()
{
    InstallStructuredExceptionTranslator();
    InstallOutOfMemoryHandler();
    UninstOptions options;
    DWORD result = UninstStopped;
    try {
        options = ParseUninstOptions(GetCommandLineW());
        // Started from the list of installed programs, the uninstaller talks
        // through its window and boxes only; a console would just flash up.
        if (!options.unattended)
            FreeConsole();
        UninstLog log(options.unattended, UninstText::DefaultCaption);
        result = RunUninstaller(options, log);
    } catch (...) {
        result = UninstStopped;
    }
    PublishResult(options.resultBlock, options.doneEvent, result);
    return static_cast<int>(result);
}
