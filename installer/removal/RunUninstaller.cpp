#include "installer/removal/RunUninstaller.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "actions/RunProcess.h"
#include "installer/common/ConsoleInterruption.h"
#include "installer/common/HandleText.h"
#include "rudaz/Handles.h"

DWORD RunUninstaller(const std::string& command)
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    RIDez::UniqueHandle block(
        CreateFileMappingA(INVALID_HANDLE_VALUE, &inheritable, PAGE_READWRITE, 0, sizeof(DWORD), nullptr));
    if (!block)
        throw InstallError(FailedCallText("CreateFileMapping()", GetLastError()));
    RIDez::UniqueMapView view(MapViewOfFile(block.get(), FILE_MAP_READ, 0, 0, sizeof(DWORD)));
    if (!view)
        throw InstallError(FailedCallText("MapViewOfFile()", GetLastError()));
    RIDez::UniqueHandle done(CreateEventA(&inheritable, TRUE, FALSE, nullptr));
    if (!done)
        throw InstallError(FailedCallText("CreateEvent()", GetLastError()));

    DWORD exitCode = RunProcess(command + " -unat -result=" + HandleText(block.get()) + " -done=" +
                                    HandleText(done.get()),
                                true, false);
    if (exitCode == 1) {
        WaitForSingleObject(done.get(), INFINITE);
        exitCode = *static_cast<const volatile DWORD*>(view.get());
    }
    // A console control event stops the uninstaller where it can stop too;
    // its result then is not the removal's failure but our stop.
    ConsoleInterruption::StopIfRequested();
    return exitCode;
}
