#include "actions/ServiceRegistrationAction.h"

#include "actions/PathUtil.h"
#include "actions/RegistrationTexts.h"
#include "actions/RunProcess.h"
#include "actions/UninstallParams.h"
#include "installer/common/Console.h"
#include "installer/common/ConsoleInterruption.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/InstallSettings.h"

#include <windows.h>

#include <exception>

namespace {

const StepFailure ServiceStep = {
    RegistrationTexts::ServiceFailedCaption,
    RegistrationTexts::ServiceFailedQuestion,
    RegistrationTexts::ServiceFailedCancelReason,
    ", aborting",
    ExitCode::ServiceRegistrationFailed,
};

// Runs the executable with one switch; returns the failure reason, empty on
// exit code 0. The child shares our handles, and is waited for.
std::string RunWithSwitch(const std::string& executablePath, const char* switchText)
{
    try {
        const std::string command = "\"" + executablePath + "\" " + switchText;
        DWORD code = RunProcess(command, true, false);
        if (code == 0)
            return std::string();
        LogFailedChild(std::string("the service registration (") + switchText + ")", command, code);
        return RegistrationTexts::ExitCodeReason(code);
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace

ServiceRegistrationAction::ServiceRegistrationAction(const std::string& executablePath)
    : m_executablePath(executablePath)
{
    const std::string consolePath = ToConsoleText(m_executablePath);
    WriteLine(RegistrationTexts::RegisteringService(consolePath));
    RecordUndoAhead("unregSvc", m_executablePath);
    const std::string reason = RunWithSwitch(m_executablePath, "-service");
    // A console control event ended the registration run: whatever it got
    // as far as registering is taken for done, so the rollback removes it.
    if (reason.empty() || ConsoleInterruption::Requested()) {
        m_done = true;
        AppendUninstallCommand("unregSvc", m_executablePath);
        return;
    }
    const std::string consoleReason = ToConsoleText(reason);
    ApplyFailurePolicy(ServiceStep,
                       FailureTexts{RegistrationTexts::ServiceFailedBox(m_executablePath, reason),
                                    RegistrationTexts::ServiceFailedWarning(consolePath, consoleReason),
                                    RegistrationTexts::ServiceFailedAbort(consolePath, consoleReason)});
}

ServiceRegistrationAction::~ServiceRegistrationAction()
{
    if (ShouldUndo(m_done))
        Undo();
}

void ServiceRegistrationAction::Undo() noexcept
{
    try {
        WriteLine(RegistrationTexts::RollbackService(ToConsoleText(m_executablePath)));
        const std::string reason = RunWithSwitch(m_executablePath, "/unregserver");
        if (reason.empty())
            return;
        WriteLine(RegistrationTexts::ServiceRollbackFailed(ToConsoleText(reason)));
        if (g_settings.interactive)
            ShowBox(RegistrationTexts::ServiceRollbackFailedBox(m_executablePath, reason).c_str(),
                        RegistrationTexts::ServiceRemovalFailedCaption, MB_ICONERROR | MB_OK);
    } catch (...) {
        // Runs while the driver unwinds: nothing may escape.
    }
}
