#include "actions/ShortcutAction.h"

#include "ZeDezOva/TextConversion.h"
#include "actions/PathUtil.h"
#include "actions/RebootDelete.h"
#include "actions/RegistrationTexts.h"
#include "actions/RemoveOrQueue.h"
#include "actions/UninstallParams.h"
#include "installer/common/Console.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/InstallSettings.h"
#include "rudaz/ComOwners.h"
#include "rudaz/RIDezExceptions.h"

#include <windows.h>
#include <shlobj.h>

namespace {

const StepFailure ShortcutStep = {
    RegistrationTexts::ShortcutFailedCaption,
    RegistrationTexts::ContinueQuestion,
    RegistrationTexts::ShortcutFailedCancelReason,
    ", aborting",
    ExitCode::ShortcutFailed,
};

// Saves the link; returns false when IPersistFile::Save fails. Failed COM
// calls throw RIDez::ComException.
bool SaveLink(const ShortcutParameters& p)
{
    RIDez::ComPtr<IShellLinkA> link;
    ComResult(L"CoCreateInstance()",
              CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.put()))
        .ThrowIfFailed();
    // A property the link refuses stays unset; the link is saved anyway.
    link->SetPath(p.target.c_str());
    if (!p.arguments.empty())
        link->SetArguments(p.arguments.c_str());
    if (!p.workingDirectory.empty())
        link->SetWorkingDirectory(p.workingDirectory.c_str());
    if (!p.description.empty())
        link->SetDescription(p.description.c_str());
    // Without an icon path the icon comes from the target itself, still at iconIndex: an empty
    // path with index 0 gives the target's first icon.
    link->SetIconLocation(p.iconPath.empty() ? p.target.c_str() : p.iconPath.c_str(), p.iconIndex);

    RIDez::ComPtr<IPersistFile> file;
    ComResult(L"QueryInterface()", link->QueryInterface(IID_IPersistFile, file.put())).ThrowIfFailed();
    // Any non-negative HRESULT counts as saved, S_FALSE (1) included.
    return file->Save(AnsiToWide(p.linkPath).c_str(), TRUE) >= 0;
}

}  // namespace

ShortcutAction::ShortcutAction(const ShortcutParameters& parameters) : m_linkPath(parameters.linkPath)
{
    const std::string consolePath = ToConsoleText(m_linkPath);
    WriteLine(RegistrationTexts::CreatingShortcut(consolePath));
    std::string reason;
    RecordUndoAhead(DelFile, m_linkPath);
    {
        RIDez::ComApartment apartment;
        try {
            if (SaveLink(parameters))
                m_created = true;
            else
                reason = RegistrationTexts::SaveFailed;
        } catch (const RIDez::ComException& e) {
            reason = e.what();
            if (!reason.empty() && reason.back() == '.')
                reason.pop_back();
        }
    }
    if (m_created) {
        AppendUninstallCommand(DelFile, m_linkPath);
        CancelDeleteOnReboot(m_linkPath);
        return;
    }
    const std::string consoleReason = ToConsoleText(reason);
    ApplyFailurePolicy(ShortcutStep,
                       FailureTexts{RegistrationTexts::ShortcutFailedBox(m_linkPath, reason),
                                    RegistrationTexts::ShortcutFailedWarning(consolePath, consoleReason),
                                    RegistrationTexts::ShortcutFailedAbort(consolePath, consoleReason)});
}

ShortcutAction::~ShortcutAction()
{
    if (ShouldUndo(m_created))
        Undo();
}

void ShortcutAction::Undo() noexcept
{
    static const RemovalTexts texts = {
        RegistrationTexts::RollbackShortcut,
        RegistrationTexts::ShortcutDeletionFailed,
        RegistrationTexts::ShortcutDeletionFailedBox,
        RegistrationTexts::ShortcutRemovalFailedCaption,
        RegistrationTexts::SchedulingShortcut,
        RegistrationTexts::SchedulingShortcutFailed,
        nullptr,
        nullptr,
    };
    RemoveOrQueueForRestart(m_linkPath, DeleteFileA, texts);
}
