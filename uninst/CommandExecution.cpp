#include "uninst/CommandExecution.h"

#include "uninst/CommandWork.h"
#include "uninst/OrphanRegistrations.h"
#include "uninst/RemainingSiteServer.h"
#include "uninst/UnfinishedRemoval.h"
#include "uninst/UninstTexts.h"
#include "uninst/EntryValues.h"
#include "installer/common/UninstallEntry.h"

#include "actions/ActionTexts.h"
#include "actions/DirectoryAclUndo.h"
#include "actions/DirectoryAction.h"
#include "actions/PathUtil.h"
#include "actions/RebootDelete.h"
#include "actions/RestartRequired.h"
#include "actions/ServerRegistrationAction.h"
#include "actions/ServiceRegistrationAction.h"
#include "actions/RunProcess.h"
#include "installer/common/ConsoleInterruption.h"
#include "rudaz/DescriptorText.h"
#include "rudaz/Handles.h"
#include "rudaz/PathMatching.h"
#include "rudaz/Paths.h"
#include "rudaz/Registry.h"
#include "ZeDezOva/TextConversion.h"
#include "installer/common/Unthrowing.h"

#include <shlobj.h>

#include <exception>

namespace {

// A file, value or key that is already gone is no failure of the removal;
// nor is one whose directory is gone, as after a site's directory was
// deleted by hand.
Severity SeverityOfFailure(DWORD code, Severity otherwise)
{
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? Severity::Information : otherwise;
}

// The call's result, with the error code read before anything else runs.
WinResult Outcome(const wchar_t* operationName, BOOL succeeded)
{
    DWORD error = succeeded ? ERROR_SUCCESS : GetLastError();
    return WinResult(operationName, error);
}

std::string FailureDescription(const WinResult& result) { return WideToAnsi(result.FailureDescription()); }

const DWORD MainFileRetryMs = 3000;
const DWORD MainFileRetryPollMs = 100;

// A program whose file is gone cannot unregister itself.
bool ProgramIsGone(const std::string& path)
{
    const DWORD error = GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_SUCCESS;
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

// No standard or other C++ exception leaves this method: each is logged and becomes 13. Errors
// that a command merely logs, such as a registry value that cannot be deleted, do not change the
// result by themselves.
DWORD CommandExecution::Run()
{
    DWORD result = 0;
    try {
        ExecuteAll();
        if (m_stop || m_interrupted || m_keepEntry)
            result = 13;
        else if (m_reportCompletion)
            m_log.Write(UninstText::Completed, Severity::Information);
    } catch (const std::exception& error) {
        result = 13;
        m_log.Write(UninstText::FailedUnexpectedlyWith(error.what()), Severity::Error);
    } catch (...) {
        result = 13;
        m_log.Write(UninstText::FailedUnexpectedly, Severity::Error);
    }
    // Sent after failures too, since file associations may have changed before the run broke off.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return result;
}

void CommandExecution::ExecuteAll()
{
    std::vector<UninstCommand>& entries = m_commands.Entries();
    while (!entries.empty() && !m_stop) {
        // The kind under way is always finished: the next one does not start.
        if (ConsoleInterruption::Requested()) {
            m_interrupted = true;
            break;
        }
        DWORD kind = entries.front().kind;
        for (const UninstCommand& entry : entries)
            kind = entry.kind < kind ? entry.kind : kind;
        // A kept entry stays for the site to be removed again from it: the
        // next run must not finish the removal behind its back.
        if (kind >= DelOwnEntry && m_recordLastSteps && !m_keepEntry) {
            UnfinishedRemoval::Record(m_productName, m_commands);
            m_recordLastSteps = false;
            m_lastStepsRecorded = true;
        }
        // Entries of this kind may be added while it runs only by itself,
        // which none does; later kinds are appended behind and wait.
        for (size_t i = 0; i < entries.size();) {
            if (entries[i].kind != kind) {
                ++i;
                continue;
            }
            UninstCommand command = entries[i];
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            if (command.shared) {
                std::string skipped =
                    UninstText::SkippedShared(UndoCommands::WrittenKind(command.kind), command.argument);
                if (!skipped.empty())
                    m_log.Write(skipped, Severity::Information);
                continue;
            }
            Execute(command);
        }
    }
    if (m_lastStepsRecorded && entries.empty())
        UnfinishedRemoval::Drop(m_productName);
}

// When set, it is called before a command is executed, but not for shared entries, which are
// skipped earlier. It runs inside Run's try block, so an exception from it ends the run with 13.
CommandHook g_beforeCommandHook = nullptr;

void CommandExecution::Execute(const UninstCommand& command)
{
    if (g_beforeCommandHook)
        g_beforeCommandHook(command);
    if (const auto carryOut = WorkOf(command.kind).carryOut)
        (this->*carryOut)(command.argument);
}

void CommandExecution::ShareResourcesWith(const std::string& sibling)
{
    std::string text;
    UninstParam siblings;
    if (sibling.empty() || !ReadEntryValue(sibling, UninstallEntry::UninstallParam, text) || !siblings.ParseParams(text))
        return;
    std::vector<UninstCommand>& own = m_commands.Entries();
    for (UninstCommand& entry : own) {
        if (entry.kind < UnregSvc || entry.shared)
            continue;
        for (const UninstCommand& other : siblings.Entries()) {
            if (other.kind == UndoCommands::WrittenKind(entry.kind) && SameText(other.argument, entry.argument)) {
                entry.shared = true;
                break;
            }
        }
    }
    for (const UninstCommand& other : siblings.Entries()) {
        if (other.kind != RstFileAssoc)
            continue;
        std::string extension = other.argument.substr(0, other.argument.find(':'));
        bool replaced = false;
        for (UninstCommand& entry : own) {
            if (entry.kind == Reassociate &&
                SameText(entry.argument.substr(0, entry.argument.find(':')), extension)) {
                entry.argument = other.argument;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_commands.Append(Reassociate, other.argument);
    }
}

void CommandExecution::UnregisterService(const std::string& path)
{
    if (ProgramIsGone(path)) {
        LogDirectRemoval(path, DeleteServicesOfProgram(path), UninstText::ServiceDeletedDirectly,
                         UninstText::NoServiceNamesProgram);
        return;
    }
    try {
        DWORD exitCode = RemoveService(path, ServiceRemover::Uninstaller);
        if (exitCode == 0)
            m_log.Write(UninstText::ServiceUnregistered(path), Severity::Information);
        else
            m_log.Write(UninstText::ServiceExitCode(path, exitCode), Severity::Error);
    } catch (const std::exception& error) {
        m_log.Write(UninstText::ServiceFailed(path, error.what()), Severity::Error);
    }
}

// Only a class that was really removed is offered to another site. If the call throws,
// classRemoved stays false and no other server is registered.
void CommandExecution::UnregisterServer(const std::string& path)
{
    bool classRemoved = false;
    if (ProgramIsGone(path)) {
        DirectRemoval outcome = DeleteClassesOfServer(path);
        classRemoved = !outcome.removed.empty();
        LogDirectRemoval(path, outcome, UninstText::ServerClassDeletedDirectly, UninstText::NoClassNamesServer);
    } else {
        try {
        // S_FALSE: the class names another site's server, which keeps it.
            classRemoved = CallServerEntry(path, "DllUnregisterServer") == S_OK;
            m_log.Write(UninstText::ServerUnregistered(path), Severity::Information);
        } catch (const std::exception& error) {
            m_log.Write(UninstText::ServerFailed(path, error.what()), Severity::Error);
        }
    }
    if (classRemoved)
        GiveClassToRemainingSite();
}

void CommandExecution::LogDirectRemoval(const std::string& path, const DirectRemoval& outcome,
                                        std::string (*removedText)(const std::string&, const std::string&),
                                        std::string (*noneText)(const std::string&))
{
    // A direct removal may succeed in part, so what was removed is logged even when a failure
    // follows.
    for (const std::string& removed : outcome.removed)
        m_log.Write(removedText(removed, path), Severity::Information);
    if (!outcome.failure.empty()) {
        m_log.Write(UninstText::DirectRemovalFailed(path, outcome.failure), Severity::Error);
        // Nothing else could ever remove it: the site stays listed.
        m_keepEntry = true;
    } else if (outcome.removed.empty()) {
        m_log.Write(noneText(path), Severity::Information);
    }
}

// With no other site left there is nothing to register. A failed registration is only a warning
// and does not change the result of this uninstallation.
void CommandExecution::GiveClassToRemainingSite()
{
    const RemainingServer remaining = NewestRemainingServer(m_productName);
    if (remaining.site.empty())
        return;
    try {
        CallServerEntry(remaining.dll, "DllRegisterServer");
        m_log.Write(UninstText::ServerRegisteredFor(remaining.dll, remaining.site), Severity::Information);
    } catch (const std::exception& error) {
        m_log.Write(UninstText::ServerRegistrationFailedFor(remaining.dll, remaining.site, error.what()),
                    Severity::Warning);
    }
}

void CommandExecution::DeleteMainFile(const std::string& path)
{
    const std::string prefix = UninstText::Prefix(UninstText::DeletingMainFile, path);
    WinResult result = Outcome(L"DeleteFileA()", DeleteFileA(path.c_str()));
    // The program has just run to remove its service, and a process that has
    // ended (or one a killed run left, ended by its job) may take a moment to
    // let go of its file: a refusal is tried again for a little while before
    // it stops the removal.
    for (DWORD waited = 0; !result.Succeeded() && waited < MainFileRetryMs &&
                           (result.ResultCode() == ERROR_ACCESS_DENIED || result.ResultCode() == ERROR_SHARING_VIOLATION);
         waited += MainFileRetryPollMs) {
        Sleep(MainFileRetryPollMs);
        result = Outcome(L"DeleteFileA()", DeleteFileA(path.c_str()));
    }
    if (result.Succeeded()) {
        m_log.Write(UninstText::Succeeded(prefix), Severity::Information);
        return;
    }
    Severity severity = SeverityOfFailure(result.ResultCode(), Severity::Error);
    m_log.Write(UninstText::Failed(prefix, FailureDescription(result)), severity);
    if (severity == Severity::Error) {
        m_log.Write(UninstText::MainFileCanceled, Severity::Error);
        m_stop = true;
    }
}

void CommandExecution::DeleteRegistryValue(const std::string& argument)
{
    const std::string prefix = UninstText::Prefix(UninstText::DeletingRegistryValue, argument);
    // By characters: a value's name may end in a double-byte character
    // whose second byte is 0x5C.
    std::string::size_type slash = LastBackslash(argument);
    // For HKEY_LOCAL_MACHINE\Software\Abc\Path the key is HKEY_LOCAL_MACHINE\Software\Abc and the
    // value is Path.
    std::string keyText = slash == std::string::npos ? std::string() : argument.substr(0, slash);
    std::string valueName = slash == std::string::npos ? argument : argument.substr(slash + 1);
    // In this mode the failure is read back from the key object, which lets a missing value be
    // logged as information instead of an error.
    RIDez::RegKey key(keyText, RIDez::ErrorMode::Recording);
    if (key.DeleteValue(valueName))
        m_log.Write(UninstText::Succeeded(prefix), Severity::Information);
    else
        m_log.Write(UninstText::Failed(prefix, FailureDescription(key)),
                    SeverityOfFailure(key.ResultCode(), Severity::Error));
}

void CommandExecution::DeleteRegistryKey(const std::string& keyText)
{
    // After a failed direct removal the product's uninstall entry must survive, so that the site
    // stays listed. This works only if the unregistration commands ran earlier. An empty product
    // name turns the check off.
    if (m_keepEntry && !m_productName.empty() && SameText(keyText, EntryKeyText(m_productName))) {
        m_log.Write(UninstText::EntryKept(keyText), Severity::Error);
        return;
    }
    const std::string prefix = UninstText::Prefix(UninstText::DeletingRegistryKey, keyText);
    RIDez::RegKey key(keyText, RIDez::ErrorMode::Recording);
    if (key.DeleteKey())
        m_log.Write(UninstText::Succeeded(prefix), Severity::Information);
    else
        m_log.Write(UninstText::Failed(prefix, FailureDescription(key)),
                    SeverityOfFailure(key.ResultCode(), Severity::Error));
}

// The deletion is tried at once, and only its outcome is passed on; SchdlDelFile is the fallback
// for a file that resists.
void CommandExecution::DeleteFileOrSchedule(const std::string& path)
{
    RemoveOrSchedule(UninstText::Prefix(UninstText::DeletingFile, path),
                     Outcome(L"DeleteFileA()", DeleteFileA(path.c_str())), SchdlDelFile, path);
}

void CommandExecution::DeleteOwnUninstaller(const std::string& path)
{
    // A kept entry is there to be run again: its program stays with it.
    if (m_keepEntry) {
        m_log.Write(UninstText::UninstallerKept(path), Severity::Information);
        return;
    }
    const WinResult result = Outcome(L"DeleteFileA()", DeleteFileA(path.c_str()));
    // Before the line: a run ended after the deletion must leave no record
    // that only this program could have finished. What is left (the
    // directories that held it) is what a completed run may leave too.
    if (m_lastStepsRecorded) {
        UnfinishedRemoval::Drop(m_productName);
        m_lastStepsRecorded = false;
    }
    RemoveOrSchedule(UninstText::Prefix(UninstText::DeletingFile, path), result, SchdlDelFile, path);
}

void CommandExecution::RemoveDirectoryOrSchedule(const std::string& path)
{
    const WinResult result = Outcome(L"RemoveDirectoryA()", RemoveDirectoryA(path.c_str()));
    // One that stays whatever happens is no failure of the removal: it is
    // only said to be kept. One that waits only for what this run queues
    // (a held file) goes at the restart with it.
    if (!result.Succeeded() && KeptForWhatItHolds(path))
        return;
    RemoveOrSchedule(UninstText::Prefix(UninstText::RemovingDirectory, path), result, SchdlDelDir, path);
}

std::vector<std::string> CommandExecution::ToBeQueued() const
{
    std::vector<std::string> paths;
    for (const UninstCommand& entry : m_commands.Entries())
        if (entry.kind == SchdlDelFile || entry.kind == SchdlDelDir)
            paths.push_back(entry.argument);
    return paths;
}

bool CommandExecution::KeptForWhatItHolds(const std::string& path)
{
    // A restart removes only an empty directory: one that keeps a file on
    // purpose (the server's configuration, which outlives the site), or
    // another site's directory, stays, and queueing it would ask for a
    // restart that achieves nothing.
    const std::string kept = FirstEntryNotQueued(path, ToBeQueued());
    if (kept.empty())
        return false;
    m_log.Write(ActionTexts::DirectoryKept(path, kept, IsDirectory(kept)), Severity::Information);
    NoteDirectoryKeptByRemoval(path);
    return true;
}

void CommandExecution::RemoveOrSchedule(const std::string& prefix, const WinResult& result, CommandKind scheduleKind,
                                        const std::string& path)
{
    if (result.Succeeded()) {
        m_log.Write(UninstText::Succeeded(prefix), Severity::Information);
        return;
    }
    Severity severity = SeverityOfFailure(result.ResultCode(), Severity::Warning);
    m_log.Write(UninstText::Failed(prefix, FailureDescription(result)), severity);
    // Scheduled kinds come later in the order, so they run in this same run.
    if (severity == Severity::Warning)
        m_commands.Append(scheduleKind, path);
}

void CommandExecution::ScheduleOnReboot(const char* verb, const std::string& path)
{
    if (QueueForRestart(path)) {
        m_log.Write(UninstText::ScheduledOnReboot(verb, path), Severity::Information);
    } else {
        m_log.Write(UninstText::SchedulingOnRebootFailed(verb, path, GetLastError()), Severity::Error);
    }
}

void CommandExecution::ScheduleFileDeletion(const std::string& path)
{
    ScheduleOnReboot(UninstText::SchedulingDeleteFile, path);
}

void CommandExecution::ScheduleDirectoryRemoval(const std::string& path)
{
    // Files queued before it (they have the earlier kind) go first at the
    // restart; one that could not be queued keeps the directory.
    if (KeptForWhatItHolds(path))
        return;
    ScheduleOnReboot(UninstText::SchedulingRemoveDirectory, path);
}

// Splits at the first colon: .abc:Prog.1 writes Prog.1 to the key .abc under Software\Classes. An
// argument without a colon is ignored.
void CommandExecution::GiveBackExtension(const std::string& argument)
{
    std::string::size_type colon = argument.find(':');
    if (colon == std::string::npos)
        return;
    const std::string extension = argument.substr(0, colon);
    RIDez::RegKey key(JoinPath("HKEY_LOCAL_MACHINE\\Software\\Classes", extension), RIDez::ErrorMode::Recording);
    if (key.SetString(std::string(), argument.substr(colon + 1), false))
        m_log.Write(UninstText::Reassociating(extension), Severity::Information);
}

void CommandExecution::GiveBackToEarlierOwner(const std::string& argument)
{
    // A program removed in the meantime has no ProgID left to point to: the
    // extension then stays removed.
    const std::string progId = argument.substr(argument.find(':') + 1);
    RIDez::UniqueRegKey owner;
    // Without a colon npos + 1 wraps to 0 and progId would be the whole argument, so the colon is
    // tested separately. The key is opened only to see that the ProgID still exists; the handle
    // closes itself.
    if (argument.find(':') == std::string::npos || progId.empty() ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, JoinPath("Software\\Classes", progId).c_str(), 0, KEY_QUERY_VALUE,
                      owner.put()) != ERROR_SUCCESS)
        return;
    GiveBackExtension(argument);
}

// An argument that cannot be split into directory and descriptor is skipped without a log line.
void CommandExecution::GiveBackDirectoryAcl(const std::string& argument)
{
    std::string directory;
    std::string descriptorText;
    if (!DirectoryAclUndo::SplitArgument(argument, directory, descriptorText))
        return;
    const std::string prefix = UninstText::Prefix(UninstText::RestoringDirectoryAcl, directory);
    try {
        // The descriptor text is converted before Restore is entered, so a text that cannot be
        // read leaves the directory's access list untouched.
        DirectoryAclUndo::Restore(directory, RIDez::FileDaclFromText(descriptorText));
        m_log.Write(UninstText::Succeeded(prefix), Severity::Information);
    } catch (const std::exception& error) {
        m_log.Write(UninstText::Failed(prefix, error.what()), Severity::Error);
    }
}

void RunExecNowCommands(UninstParam& commands, bool unattended)
{
    std::vector<UninstCommand>& entries = commands.Entries();
    for (size_t i = 0; i < entries.size();) {
        if (entries[i].kind != ExecNow) {
            ++i;
            continue;
        }
        std::string commandLine = entries[i].argument + (unattended ? " -unat" : "");
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        // A preparatory command that cannot run must not keep the
        // uninstallation from happening.
        WithoutThrowing("RunExecNowCommands",
                        [&] { RunProcess(commandLine, true, true, ChildLifetime::OutlivesRun); });
    }
}
