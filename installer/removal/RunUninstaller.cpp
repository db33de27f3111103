#include "installer/removal/RunUninstaller.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "actions/RunProcess.h"
#include "installer/common/ConsoleInterruption.h"
#include "installer/common/HandleText.h"
#include "installer/common/ResponsiveWait.h"
#include "installer/removal/ReporterWatch.h"
#include "rudaz/Handles.h"

namespace {

const DWORD kWatchIntervalMs = 200;

}  // namespace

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

    // The uninstaller joins the watch before it runs, so that the copy it
    // hands its work to is watched too.
    ReporterWatch watch;
    // The copy inherits the pipes from the uninstaller: its lines reach our
    // log too.
    ChildOutput output(ChildOutput::Echo::ConsoleAndLog);
    StartedProcess uninstaller = StartProcess(command + " -unat -result=" + HandleText(block.get()) + " -done=" +
                                                  HandleText(done.get()),
                                              true, CREATE_SUSPENDED, &output);
    watch.Adopt(uninstaller.process.get(), uninstaller.id);
    ResumeThread(uninstaller.thread.get());
    DWORD exitCode = WaitForExitCode(uninstaller.process.get());
    // A console control event stops the uninstaller where it can stop too;
    // its result then is not the removal's failure but our stop.
    if (exitCode != 1) {
        output.Finish();
        ConsoleInterruption::StopIfRequested();
        return exitCode;
    }
    while (WaitHandlingMessages(done.get(), kWatchIntervalMs) == WAIT_TIMEOUT) {
        // The last one may have signalled just before it ended.
        if (!watch.SomeoneLeft(done.get()) && WaitForSingleObject(done.get(), 0) == WAIT_TIMEOUT) {
            output.Finish();
            return exitCode;
        }
    }
    output.Finish();
    ConsoleInterruption::StopIfRequested();
    return *static_cast<const volatile DWORD*>(view.get());
}
