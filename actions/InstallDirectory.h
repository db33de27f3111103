// The installation directory and its security: the directory is created (or
// found) with a protected access control list of its own (LocalSystem and
// Administrators full access, authenticated users read and execute), and
// every problem securing it goes through one failure policy (exit code 108),
// reported only once.
#pragma once

#include "actions/DirectoryAction.h"
#include "rudaz/WinSecurity.h"

#include <windows.h>

#include <memory>
#include <vector>
#include <string>

// The volume query behind CheckFileSystem, replaceable by tests: no volume
// they can reach lacks persistent access control lists.
using VolumeFlagsQuery = DWORD (*)(const std::string& path);
extern VolumeFlagsQuery g_volumeFlagsQuery;

// Contract: works on g_settings.installDir. CheckFileSystem may run before
// Create; Create makes the directory action (with the protected descriptor
// unless securing has already failed) and gives a directory that already
// existed the protected list, unless it has explicit entries or a protected
// list of its own. Destroying it uncommitted (and without -noRollback) gives
// a directory that existed the list it had before, then undoes the
// directory action.
class InstallDirectory {
public:
    InstallDirectory() = default;
    // The installation's step: Create, after TargetChecked. earlierOwn: the
    // directories of the site this run replaces (see DirectoryAction).
    explicit InstallDirectory(bool securingFailed,
                              const std::vector<std::string>& earlierOwn = std::vector<std::string>());
    ~InstallDirectory();
    InstallDirectory(const InstallDirectory&) = delete;
    InstallDirectory& operator=(const InstallDirectory&) = delete;

    // Refuses a drive or share root and a device (ending the run with
    // 102, 101 in interactive mode), then reports a volume without
    // persistent access control lists.
    void CheckFileSystem();
    // CheckFileSystem before any step: whether securing has failed (and the
    // failure was accepted), for the step's constructor.
    static bool TargetChecked();
    // Once; a second call fails the library's check.
    void Create();
    void Commit();
    bool IsCommitted() const { return m_committed; }

    bool SecuringFailed() const { return m_securingFailed; }
    DirectoryAction* Action() const { return m_action.get(); }

private:
    void CreateSecured();
    void SecureExisting();
    void ReportSecuringFailure(const std::string& text);
    void RestorePreviousDacl() noexcept;

    bool m_securingFailed = false;
    bool m_securedAtCreation = false;  // the action was given the protected descriptor
    bool m_committed = false;
    bool m_created = false;
    // What an existing directory had before it was given the product's list.
    RIDez::FileDacl m_previousDacl;
    bool m_restoreDacl = false;
    std::unique_ptr<DirectoryAction> m_action;
    std::vector<std::string> m_earlierOwn;
};
