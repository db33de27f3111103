#include "actions/DirectoryAction.h"

#include "ZeDezOva/WinErrorText.h"
#include "actions/ActionTexts.h"
#include "actions/PathUtil.h"
#include "actions/RebootDelete.h"
#include "actions/RemoveOrQueue.h"
#include "actions/UninstallParams.h"
#include "installer/common/Console.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/InstallSettings.h"
#include "rudaz/Paths.h"

namespace {

const FatalFailure NotADirectory = {ActionTexts::InvalidTargetDirectoryCaption,
                                    ExitCode::TargetNotDirectoryInteractive,
                                    ExitCode::TargetNotDirectoryUnattended};
const FatalFailure CreationFailed = {ActionTexts::DirectoryCreationFailedCaption,
                                     ExitCode::DirectoryCreationFailedInteractive,
                                     ExitCode::DirectoryCreationFailedUnattended};

}  // namespace

std::string ParentDirectoryOf(const std::string& path)
{
    std::string trimmed = path;
    if (EndsWithBackslash(trimmed))
        trimmed.pop_back();
    std::string::size_type slash = LastBackslash(trimmed);
    if (slash == std::string::npos)
        return std::string();
    std::string parent = trimmed.substr(0, slash);
    if (parent.empty() || parent == path)
        return std::string();
    // A drive, share or volume in any of its forms ("C:", "\\srv\share",
    // "\\?\C:") is never ours to create or remove; a removal would queue
    // the drive itself for deletion at restart.
    if (IsRootOrDevicePath(parent))
        return std::string();
    return parent;
}

namespace {

std::vector<std::string>& KeptByRemoval()
{
    static std::vector<std::string> kept;
    return kept;
}

bool Named(const std::vector<std::string>& directories, const std::string& directory)
{
    for (const std::string& named : directories)
        if (lstrcmpiA(named.c_str(), directory.c_str()) == 0)
            return true;
    return false;
}

// A replacement's removal leaves the parents that an earlier installation
// created: queued for deletion at the next restart when they held nothing
// else, kept when they hold what an uninstallation keeps (the server's
// configuration). Such a parent is this installation's again: a queued
// deletion goes, and the parent is recorded as the earlier installation had
// it recorded.
void ReclaimEarlierParents(const std::string& parent, const std::vector<std::string>& earlierOwn)
{
    for (std::string earlier = parent; !earlier.empty(); earlier = ParentDirectoryOf(earlier)) {
        const bool queued = CancelDeleteOnReboot(earlier);
        if (!queued && !Named(earlierOwn, earlier) && !Named(KeptByRemoval(), earlier))
            break;
        AppendUninstallCommand(DelDir, earlier);
    }
}

}  // namespace

void NoteDirectoryKeptByRemoval(const std::string& path) { KeptByRemoval().push_back(path); }

DirectoryAction::DirectoryAction(const std::string& path, SECURITY_ATTRIBUTES* attributes,
                                 const std::vector<std::string>& earlierOwn)
    : m_path(path)
{
    // Written before the parent's action exists, so that the uninstaller
    // meets the child first.
    AppendUninstallCommand(DelDir, m_path, !PathExists(m_path));

    std::string parent = ParentDirectoryOf(m_path);
    if (!parent.empty()) {
        DWORD parentAttributes = GetFileAttributesA(parent.c_str());
        if (parentAttributes == INVALID_FILE_ATTRIBUTES || !(parentAttributes & FILE_ATTRIBUTE_DIRECTORY))
            m_parent.reset(new DirectoryAction(parent, nullptr, earlierOwn));
        else
            ReclaimEarlierParents(parent, earlierOwn);
    }

    if (PathExists(m_path)) {
        // Checked before the commit: below a parent made just now, only a
        // device (C:\x\CON) can be there already, and that parent goes.
        if (!IsDirectory(m_path))
            ReportFatal(NotADirectory, ActionTexts::NotADirectoryBox(m_path),
                        ActionTexts::NotADirectoryLine(ToConsoleText(m_path)));
        Commit();
    } else {
        if (!CreateDirectoryA(m_path.c_str(), attributes)) {
            std::string reason = WinErrorText(GetLastError());
            ReportFatal(CreationFailed, ActionTexts::CreateDirectoryFailed(m_path, reason),
                        ActionTexts::CreateDirectoryFailed(ToConsoleText(m_path), reason));
        }
        m_created = true;
    }
    // A failed uninstallation may have queued the directory for removal.
    CancelDeleteOnReboot(m_path);
}

DirectoryAction::~DirectoryAction()
{
    // The parent is a member, so it is undone after this directory.
    if (ShouldUndo(m_created))
        Undo();
}

void DirectoryAction::Commit()
{
    InstallAction::Commit();
    if (m_parent)
        m_parent->Commit();
}

void DirectoryAction::Undo() noexcept
{
    static const RemovalTexts texts = {
        ActionTexts::RollbackRemoving,           ActionTexts::RollbackDirectoryError,
        ActionTexts::DirectoryDeletionFailedBox, ActionTexts::DirectoryDeletionFailedCaption,
        ActionTexts::SchedulingDirectory,        ActionTexts::SchedulingDirectoryFailed,
        ActionTexts::DirectoryKeptBox,           ActionTexts::RollbackDirectoryKept,
    };
    RemoveOrQueueForRestart(m_path, RemoveDirectoryA, texts);
}
