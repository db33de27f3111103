// The install action that has the server executable register itself as a
// Windows service ("-service") and, on rollback, remove it again
// ("/unregserver"). The executable's output passes through the installer,
// so its own lines appear among the installer's.
#pragma once

#include "actions/InstallAction.h"

#include <windows.h>

#include <string>

// Contract: the constructor writes "Registering service <path>" and runs the
// registration; only exit code 0 is success, and only then is "-unregSvc="
// appended and the action done. Any other code, or a program that cannot be
// started, goes through the service failure policy (exit code 110); a
// failure the user accepted leaves the action not done. Undo runs the
// removal and reports its failure without throwing.
class ServiceRegistrationAction final : public InstallAction {
public:
    explicit ServiceRegistrationAction(const std::string& executablePath);
    ~ServiceRegistrationAction();

    bool Done() const { return m_done; }

private:
    void Undo() noexcept;

    std::string m_executablePath;
    bool m_done = false;
};

// Who removes a site's service: the installer's rollback or the
// uninstaller (for an Uninstall entry's "-unregSvc", and for a killed run's
// journal).
enum class ServiceRemover { Rollback, Uninstaller };

// The one removal of the service that executablePath registered: the
// program is run and waited for, and its exit code returned (0 is success).
// The two removers differ, each as it always has, in two ways stated here
// only: the rollback runs "/unregserver" on the installer's own console, so
// the program's lines appear among the installer's; the uninstaller runs
// "-unregserver" detached, since its console lines are its log's. Throws
// InstallError when the program cannot be started.
DWORD RemoveService(const std::string& executablePath, ServiceRemover remover);
