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
#include "installer/common/Unthrowing.h"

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

// The failure reason of a run of the program, empty on exit code 0.
template <typename Run>
std::string FailureReason(Run run)
{
    try {
        DWORD code = run();
        return code == 0 ? std::string() : RegistrationTexts::ExitCodeReason(code);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Runs the program with its switch and waits for it; a failure is recorded
// in the run's log with the command line.
DWORD RunServiceStep(const char* step, const std::string& command, bool detached,
                     ChildLifetime lifetime = ChildLifetime::EndsWithRun)
{
    const DWORD code = RunProcess(command, true, detached, lifetime);
    if (code != 0)
        LogFailedChild(step, command, code);
    return code;
}

// The child shares our console and handles, and is waited for.
DWORD RegisterService(const std::string& executablePath)
{
    return RunServiceStep("the service registration", "\"" + executablePath + "\" -service", false);
}

}  // namespace

ServiceRegistrationAction::ServiceRegistrationAction(const std::string& executablePath)
    : m_executablePath(executablePath)
{
    const std::string consolePath = ToConsoleText(m_executablePath);
    WriteLine(RegistrationTexts::RegisteringService(consolePath));
    RecordUndoAhead(UnregSvc, m_executablePath);
    const std::string reason = FailureReason([this] { return RegisterService(m_executablePath); });
    // A console control event reached the registration run too: whatever it
    // got as far as registering is taken for done, so the rollback removes it.
    if (reason.empty() || ConsoleInterruption::Requested()) {
        m_done = true;
        AppendUninstallCommand(UnregSvc, m_executablePath);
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
    WithoutThrowing("ServiceRegistrationAction::Undo", [&] {
        WriteLine(RegistrationTexts::RollbackService(ToConsoleText(m_executablePath)));
        const std::string reason =
            FailureReason([this] { return RemoveService(m_executablePath, ServiceRemover::Rollback); });
        if (reason.empty())
            return;
        WriteLine(RegistrationTexts::ServiceRollbackFailed(ToConsoleText(reason)));
        if (g_settings.interactive)
            ShowBox(RegistrationTexts::ServiceRollbackFailedBox(m_executablePath, reason).c_str(),
                        RegistrationTexts::ServiceRemovalFailedCaption, MB_ICONERROR | MB_OK);
    });
}

DWORD RemoveService(const std::string& executablePath, ServiceRemover remover)
{
    const bool uninstaller = remover == ServiceRemover::Uninstaller;
    // An uninstaller's removal finishes even when the installation that
    // started the uninstaller is killed meanwhile; a rollback's is this run's.
    return RunServiceStep("the service's removal",
                          "\"" + executablePath + "\" " + (uninstaller ? "-unregserver" : "/unregserver"),
                          uninstaller, uninstaller ? ChildLifetime::OutlivesRun : ChildLifetime::EndsWithRun);
}
