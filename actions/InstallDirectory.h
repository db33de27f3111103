// The installation directory and its security: the directory is created (or
// found) with a protected access control list of its own (LocalSystem and
// Administrators full access, authenticated users read and execute), and
// every problem securing it goes through one failure policy (exit code 108),
// reported only once.
#pragma once

#include "actions/DirectoryAction.h"

#include <windows.h>

#include <memory>
#include <string>

// The volume query behind CheckFileSystem, replaceable by tests: no volume
// they can reach lacks persistent access control lists.
using VolumeFlagsQuery = DWORD (*)(const std::string& path);
extern VolumeFlagsQuery g_volumeFlagsQuery;

// Contract: works on g_settings.installDir. CheckFileSystem may run before
// Create; Create makes the directory action (with the protected descriptor
// unless securing has already failed) and gives a directory that already
// existed the protected list, unless it has explicit entries or a protected
// list of its own. Destroying it undoes the directory action unless
// committed.
class InstallDirectory {
public:
    InstallDirectory() = default;
    InstallDirectory(const InstallDirectory&) = delete;
    InstallDirectory& operator=(const InstallDirectory&) = delete;

    // Reports a volume without persistent access control lists.
    void CheckFileSystem();
    void Create();
    void Commit();

    bool SecuringFailed() const { return m_securingFailed; }
    DirectoryAction* Action() const { return m_action.get(); }

private:
    void CreateSecured();
    void SecureExisting();
    void ReportSecuringFailure(const std::string& text);

    bool m_securingFailed = false;
    bool m_securedAtCreation = false;  // the action was given the protected descriptor
    std::unique_ptr<DirectoryAction> m_action;
};
