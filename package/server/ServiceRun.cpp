#include "package/server/ServiceRun.h"

#include "package/server/ServerFailure.h"
#include "package/server/ServerMessages.h"

#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Handles.h"

#include <windows.h>

namespace OstraneServer {

namespace {

// The dispatcher calls back without context, so the one service of this
// process keeps its state here.
SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
HANDLE g_stopEvent = nullptr;

void Report(DWORD state, DWORD waitHintMs = 0)
{
    SERVICE_STATUS status = {};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    status.dwWin32ExitCode = NO_ERROR;
    status.dwWaitHint = waitHintMs;
    SetServiceStatus(g_statusHandle, &status);
}

void WINAPI ControlHandler(DWORD control)
{
    if (control == SERVICE_CONTROL_STOP || control == SERVICE_CONTROL_SHUTDOWN) {
        Report(SERVICE_STOP_PENDING, 3000);
        SetEvent(g_stopEvent);
    }
}

void WINAPI ServiceMain(DWORD argc, LPWSTR* argv)
{
    // The SCM passes the service's own name first.
    g_statusHandle = RegisterServiceCtrlHandlerW(argc > 0 ? argv[0] : L"", ControlHandler);
    if (!g_statusHandle)
        return;
    RIDez::UniqueHandle stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stopEvent) {
        Report(SERVICE_STOPPED);
        return;
    }
    g_stopEvent = stopEvent.get();
    Report(SERVICE_RUNNING);
    WaitForSingleObject(g_stopEvent, INFINITE);
    g_stopEvent = nullptr;
    Report(SERVICE_STOPPED);
}

}  // namespace

void RunAsService()
{
    // The name is ignored for a service that owns its process.
    wchar_t name[] = L"";
    SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
    if (!StartServiceCtrlDispatcherW(table)) {
        DWORD error = GetLastError();
        if (error == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT)
            throw ServerFailure(ExitServiceFailed, NotStartedByScmText());
        throw ServerFailure(ExitServiceFailed, FailedCallText("StartServiceCtrlDispatcherW()", error));
    }
}

}  // namespace OstraneServer
