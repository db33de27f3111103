#include "actions/ServerRegistrationAction.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "actions/PathUtil.h"
#include "actions/RegistrationTexts.h"
#include "actions/UninstallParams.h"
#include "installer/common/Console.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/InstallSettings.h"
#include "rudaz/ComOwners.h"
#include "rudaz/Handles.h"
#include "installer/common/Unthrowing.h"

#include <windows.h>

namespace {

const StepFailure ServerStep = {
    RegistrationTexts::ServerFailedCaption,
    RegistrationTexts::ContinueQuestion,
    RegistrationTexts::ServerFailedCancelReason,
    ", aborting",
    ExitCode::ServerRegistrationFailed,
};

using ServerEntry = HRESULT(STDAPICALLTYPE*)();

}  // namespace

HRESULT CallServerEntry(const std::string& dllPath, const char* entryName)
{
    // Declared before the apartment, so the DLL is freed after OLE is
    // uninitialised: objects it handed to OLE are released while its code is
    // still there.
    RIDez::UniqueModule library;
    RIDez::OleApartment ole;
    library.reset(LoadLibraryA(dllPath.c_str()));
    if (!library)
        throw InstallError(FailedCallText("LoadLibraryA()", GetLastError()));
    auto entry = reinterpret_cast<ServerEntry>(reinterpret_cast<void*>(GetProcAddress(library.get(), entryName)));
    if (!entry)
        throw InstallError(FailedCallText("GetProcAddress()", GetLastError()));
    return entry();
}

ServerRegistrationAction::ServerRegistrationAction(const std::string& dllPath) : m_dllPath(dllPath)
{
    const std::string consolePath = ToConsoleText(m_dllPath);
    WriteLine(RegistrationTexts::RegisteringServer(consolePath));
    RecordUndoAhead(UnregSvr, m_dllPath);
    try {
        CallServerEntry(m_dllPath, "DllRegisterServer");
    } catch (const InstallError& e) {
        // The reason goes to the console as the system wrote it.
        const std::string reason = e.what();
        ApplyFailurePolicy(ServerStep, FailureTexts{RegistrationTexts::ServerFailedBox(m_dllPath, reason),
                                                    RegistrationTexts::ServerFailedWarning(consolePath, reason),
                                                    RegistrationTexts::ServerFailedAbort(consolePath, reason)});
        return;
    }
    AppendUninstallCommand(UnregSvr, m_dllPath);
    m_done = true;
}

ServerRegistrationAction::~ServerRegistrationAction()
{
    if (ShouldUndo(m_done))
        Undo();
}

void ServerRegistrationAction::Undo() noexcept
{
    WithoutThrowing("ServerRegistrationAction::Undo", [&] {
        WriteLine(RegistrationTexts::RollbackServer(ToConsoleText(m_dllPath)));
        try {
            CallServerEntry(m_dllPath, "DllUnregisterServer");
        } catch (const InstallError& e) {
            WriteLine(RegistrationTexts::ServerRollbackFailed(ToConsoleText(e.what())));
            if (g_settings.interactive)
                ShowBox(RegistrationTexts::ServerRollbackFailedBox(m_dllPath, e.what()).c_str(),
                            RegistrationTexts::ServerRemovalFailedCaption, MB_ICONERROR | MB_OK);
        }
    });
}
