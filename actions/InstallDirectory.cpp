#include "actions/InstallDirectory.h"

#include "ZeDezOva/Assertion.h"
#include "ZeDezOva/Exceptions.h"
#include "actions/ActionTexts.h"
#include "actions/DirectoryAclUndo.h"
#include "actions/ProtectedDirectoryAcl.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/Console.h"
#include "installer/common/InstallSettings.h"
#include "actions/PathUtil.h"
#include "rudaz/Handles.h"
#include "rudaz/Paths.h"
#include "rudaz/WinSecurity.h"
#include "installer/common/Unthrowing.h"

#include <aclapi.h>

#include <exception>

VolumeFlagsQuery g_volumeFlagsQuery = RIDez::GetVolumeFlags;

namespace {

const StepFailure SecuringStep = {
    ActionTexts::SecuringFailureCaption,
    ActionTexts::SecuringFailureQuestion,
    ActionTexts::SecuringFailureCancelReason,
    ActionTexts::SecuringFailureAbortSuffix,
    ExitCode::SecuringDirectoryFailed,
    true,  // No is the default
    true,  // the warning goes to the console in interactive mode too
};

const FatalFailure RootTarget = {ActionTexts::InvalidTargetDirectoryCaption,
                                 ExitCode::DirectoryCreationFailedInteractive,
                                 ExitCode::DirectoryCreationFailedUnattended};

}  // namespace

void InstallDirectory::CheckFileSystem()
{
    if (IsRootOrDevicePath(g_settings.installDir))
        ReportFatal(RootTarget, ActionTexts::RootTargetBox(g_settings.installDir),
                    ActionTexts::RootTargetLine(ToConsoleText(g_settings.installDir)));
    if (m_securingFailed)
        return;
    DWORD flags = 0;
    try {
        flags = g_volumeFlagsQuery(g_settings.installDir);
    } catch (const std::exception&) {
        // A volume we cannot ask about is given the benefit of the doubt;
        // securing the directory will tell.
        return;
    }
    if (!(flags & FS_PERSISTENT_ACLS))
        ReportSecuringFailure(ActionTexts::NoPersistentAcls);
}

InstallDirectory::InstallDirectory(bool securingFailed, const std::vector<std::string>& earlierOwn)
    : m_securingFailed(securingFailed), m_earlierOwn(earlierOwn)
{
    // What Create made of the step before it threw is undone by the
    // directory action, a member.
    Create();
}

bool InstallDirectory::TargetChecked()
{
    InstallDirectory check;
    check.CheckFileSystem();
    return check.SecuringFailed();
}

void InstallDirectory::Create()
{
    ZDZ_CHECK(!m_created, "actions/InstallDirectory", 1);
    m_created = true;
    CheckFileSystem();
    m_action.reset();
    m_securedAtCreation = false;
    if (!m_securingFailed) {
        try {
            CreateSecured();
        } catch (const std::exception& e) {
            ReportSecuringFailure(e.what());
        }
    }
    if (!m_action)
        m_action.reset(new DirectoryAction(g_settings.installDir, nullptr, m_earlierOwn));
    // A directory made just now with the descriptor already has the list.
    // Its control word cannot tell us so everywhere (Windows NT 4.0 has no
    // protected flag to read back, and setting it there would fail), so it
    // is not asked.
    if (!(m_securedAtCreation && m_action->Created()))
        SecureExisting();
}

InstallDirectory::~InstallDirectory()
{
    // The directory action (a member) is undone after this.
    if (m_restoreDacl && !m_committed && !g_settings.noRollback)
        RestorePreviousDacl();
}

void InstallDirectory::Commit()
{
    m_committed = true;
    if (m_action)
        m_action->Commit();
}

void InstallDirectory::CreateSecured()
{
    RIDez::Acl acl;
    FillProtectedDirectoryAcl(acl);
    RIDez::SecurityDescriptor descriptor;
    descriptor.SetDacl(true, acl.Get(), false);
    descriptor.SetControl(SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    SECURITY_ATTRIBUTES attributes = RIDez::MakeSecurityAttributes(descriptor.Get(), false);
    m_action.reset(new DirectoryAction(g_settings.installDir, &attributes, m_earlierOwn));
    m_securedAtCreation = true;
}

void InstallDirectory::SecureExisting()
{
    if (m_securingFailed)
        return;
    const std::string& path = g_settings.installDir;
    // A directory that already has a list of its own (explicit entries, or a
    // protected list) was set up by someone on purpose and is left alone.
    bool apply = true;
    RIDez::FileDacl previous;
    bool previousRead = false;
    try {
        previous = RIDez::ReadFileDacl(path);
        previousRead = true;
        if (previous.control & SE_DACL_AUTO_INHERITED) {
            if (previous.control & SE_DACL_PROTECTED) {
                apply = false;
            } else if (previous.dacl) {
                ULONG count = 0;
                PEXPLICIT_ACCESS_A entries = nullptr;
                DWORD result = GetExplicitEntriesFromAclA(previous.dacl, &count, &entries);
                if (result != ERROR_SUCCESS)
                    throw SystemError("GetExplicitEntriesFromAcl()", result);
                RIDez::UniqueLocal entriesOwner(entries);
                if (count > 0)
                    apply = false;
            }
        }
    } catch (const std::exception&) {
        // An unreadable list is replaced like an inherited one.
    }
    if (!apply)
        return;
    // A run killed from here on leaves the next one what it needs to give
    // the list back.
    if (previousRead)
        DirectoryAclUndo::RecordAhead(path, previous);
    try {
        RIDez::Acl acl;
        FillProtectedDirectoryAcl(acl);
        RIDez::WriteFileDacl(path, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, acl.Get());
        // Kept for the rollback, which gives the directory back the list it had.
        if (previousRead) {
            m_previousDacl = std::move(previous);
            m_restoreDacl = true;
        }
    } catch (const std::exception& e) {
        ReportSecuringFailure(e.what());
    }
}

void InstallDirectory::RestorePreviousDacl() noexcept
{
    WithoutThrowing("InstallDirectory::RestorePreviousDacl", [&] {
        try {
            DirectoryAclUndo::Restore(g_settings.installDir, m_previousDacl);
        } catch (const std::exception& e) {
            WriteLine(ActionTexts::RollbackAclError(ToConsoleText(g_settings.installDir), ToConsoleText(e.what())));
        }
    });
}

void InstallDirectory::ReportSecuringFailure(const std::string& text)
{
    if (m_securingFailed)
        return;
    m_securingFailed = true;
    ApplyFailurePolicy(SecuringStep, ActionTexts::SecuringFailed(text));
}
