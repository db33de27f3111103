#include "uninst/InterruptedInstallation.h"

#include "uninst/CommandExecution.h"
#include "uninst/CommandWork.h"
#include "uninst/UninstLog.h"
#include "uninst/UnfinishedRemoval.h"
#include "shared/UninstParam.h"
#include "uninst/UninstTexts.h"

#include "installer/common/InstallationJournal.h"
#include "shared/PreviousSite.h"
#include "shared/SiteProcesses.h"
#include "shared/SiteService.h"
#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Handles.h"
#include "rudaz/Registry.h"
#include "rudaz/WindowsInfo.h"

#include <windows.h>

#include <exception>
#include <stdexcept>

namespace {

const char* const ClassesKey = "HKEY_LOCAL_MACHINE\\Software\\Classes\\";

bool SplitAssociation(const std::string& argument, std::string& extension, std::string& progId)
{
    const std::string::size_type colon = argument.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == argument.size())
        return false;
    extension = argument.substr(0, colon);
    progId = argument.substr(colon + 1);
    return true;
}

// The extension's earlier owner is still registered and the extension does
// not name it now, or the cleanup is about to delete the extension's key.
bool ExtensionToGiveBack(const std::string& argument, const UninstParam& undone)
{
    std::string extension;
    std::string progId;
    if (!SplitAssociation(argument, extension, progId) || !KeyExists(ClassesKey + progId))
        return false;
    const std::string extensionKey = ClassesKey + extension;
    for (const UninstCommand& command : undone.Entries()) {
        if (command.kind == DelRegKey && lstrcmpiA(command.argument.c_str(), extensionKey.c_str()) == 0)
            return true;
    }
    std::string owner;
    RIDez::RegKey key(extensionKey, RIDez::ErrorMode::Recording);
    return !(key.QueryString("", true, owner) && lstrcmpiA(owner.c_str(), progId.c_str()) == 0);
}

// What of the journal is still there to undo. The killed run may have got
// no further than recording a step, and the machine may have been cleaned
// by hand since: a command for what is gone would only say so.
UninstParam WhatIsStillThere(const UninstParam& journal)
{
    UninstParam existing;
    for (const UninstCommand& command : journal.Entries()) {
        if (StillThere(command))
            existing.Append(command.kind, command.argument);
    }
    // Decided once the rest is known: whether the extension's key goes.
    for (const UninstCommand& command : journal.Entries()) {
        if (command.kind == PrevFileAssoc && ExtensionToGiveBack(command.argument, existing))
            existing.Append(command.kind, command.argument);
    }
    if (existing.Empty())
        return existing;
    // The sharing command only qualifies the others.
    UninstParam withSharing;
    for (const UninstCommand& command : journal.Entries()) {
        if (command.kind == ShareResWith)
            withSharing.Append(command.kind, command.argument);
    }
    for (const UninstCommand& command : existing.Entries())
        withSharing.Append(command.kind, command.argument);
    return withSharing;
}

const DWORD ProcessEndWaitMs = 5000;

// A service of the site that runs holds its program, which the cleanup is
// about to delete: the main file's deletion would stop the whole cleanup. A
// killed run may have registered and started it (its replacement restarts
// the service that ran before), or a child of the run may have, after its
// journal entry was written. So it is stopped first; the removal of its
// registration then runs as the journal says.
void StopRunningServices(const UninstParam& commands, UninstLog& log)
{
    for (const UninstCommand& command : commands.Entries()) {
        if (command.kind != UnregSvc && command.kind != DelMainFile)
            continue;
        const std::string name = SiteService::FindServiceOf(command.argument);
        if (name.empty() || !SiteService::IsRunning(name))
            continue;
        const std::string prefix = UninstText::Prefix(UninstText::StoppingService, name);
        const DWORD error = SiteService::Stop(name);
        if (error == 0)
            log.Write(UninstText::Succeeded(prefix), Severity::Information);
        else
            log.Write(UninstText::Failed(prefix, WinErrorText(error)), Severity::Warning);
    }
}

// What still runs the site's main program once its service is stopped is
// the killed run's: a child that never joined the run's job (the run was
// killed between starting it and putting it there), or, without jobs, one
// that simply goes on. It is ended, or the program could not be deleted.
void EndSiteProcesses(const std::vector<std::string>& programs, UninstLog& log)
{
    // NT 4.0 cannot list processes by program (Wine can, whatever version
    // it reports): there the programs are waited out instead.
    if (!WindowsInfo::Instance().AtLeast(Windows2000))
        return;
    for (const std::string& program : programs) {
        for (DWORD id : ProcessesRunning(program)) {
            const std::string prefix = UninstText::Prefix(UninstText::EndingProcessOf, program);
            RIDez::UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
            if (process && TerminateProcess(process.get(), ERROR_PROCESS_ABORTED)) {
                WaitForSingleObject(process.get(), ProcessEndWaitMs);
                log.Write(UninstText::Succeeded(prefix), Severity::Information);
            } else {
                log.Write(UninstText::Failed(prefix, WinErrorText(GetLastError())), Severity::Warning);
            }
        }
    }
}

const DWORD ProgramWaitMs = 30000;
const DWORD ProgramPollMs = 250;

// Whether some process still runs the program: its file cannot then be
// opened for writing.
bool ProgramInUse(const std::string& path)
{
    RIDez::UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    return !file && GetLastError() == ERROR_SHARING_VIOLATION;
}

// Without jobs (NT 4.0) a killed run's children go on and keep the site's
// programs running; the cleanup gives them a while to end before it tries
// to delete the programs, and then goes on whatever they do.
void WaitOutSitePrograms(const UninstParam& commands)
{
    if (WindowsInfo::Instance().AtLeast(Windows2000))
        return;
    for (const UninstCommand& command : commands.Entries()) {
        if (command.kind != DelMainFile)
            continue;
        for (DWORD waited = 0; waited < ProgramWaitMs && ProgramInUse(command.argument); waited += ProgramPollMs)
            Sleep(ProgramPollMs);
    }
}

}  // namespace

JournalCleanup CleanUpInterruptedInstallation(const std::string& site)
{
    return CleanUpInterruptedInstallation(site, UninstLog(true));
}

JournalCleanup CleanUpInterruptedInstallation(const std::string& site, UninstLog log)
{
    std::string text;
    UninstParam journal;
    bool journalFound = false;
    PreviousSite previous;
    PreviousSite::Recorded kept = PreviousSite::Recorded::Nothing;
    try {
        journalFound = InstallationJournal::Read(site, text);
        if (journalFound && !journal.ParseParams(text))
            throw std::runtime_error(UninstText::JournalDoesNotParse);
        UndoCommands::NoteUnrecognized(journal.Unrecognized(), "the installation journal of " + site);
        kept = previous.TakeOver(site);
    } catch (const std::exception& error) {
        log.Write(UninstText::JournalUnreadable(site, error.what()), Severity::Error);
        return JournalCleanup::Unreadable;
    }
    // A removal killed in its last steps is finished first: an installation
    // journal beside it would be of a later run, which starts from there.
    const bool removalFinished = UnfinishedRemoval::Finish(site, log);
    if (!journalFound && kept == PreviousSite::Recorded::Nothing)
        return removalFinished ? JournalCleanup::CleanedUp : JournalCleanup::None;
    // The run committed and was ended while it deleted what it had kept:
    // its installation stands, and only the deleting is left.
    if (kept == PreviousSite::Recorded::ToDrop) {
        InstallationJournal::Delete(site);
        previous.Drop();
        return JournalCleanup::CleanedUp;
    }
    UninstParam existing = WhatIsStillThere(journal);
    const bool restoring = kept == PreviousSite::Recorded::ToGiveBack && previous.AnythingRemoved();
    if (!existing.Empty() || restoring)
        log.Write(UninstText::CleaningUpInterrupted(site), Severity::Information);
    // The killed run's own programs first (its set-up or service run, the
    // replaced site's uninstaller), before anything of them is deleted or
    // put back.
    std::vector<std::string> programs = previous.KeptPrograms();
    for (const UninstCommand& command : existing.Entries())
        if (command.kind == DelMainFile)
            programs.push_back(command.argument);
    log.SetLinePrefix(UninstText::RollbackPrefix);
    if (!existing.Empty())
        StopRunningServices(existing, log);
    EndSiteProcesses(programs, log);
    log.SetLinePrefix(std::string());
    if (!existing.Empty()) {
        log.SetLinePrefix(UninstText::RollbackPrefix);
        WaitOutSitePrograms(existing);
        CommandExecution execution(existing, log, site, false);
        if (execution.Run() != UninstCompleted) {
            log.SetLinePrefix(std::string());
            log.Write(UninstText::JournalKept(site), Severity::Error);
            previous.LeaveForLater();
            return JournalCleanup::Stopped;
        }
    }
    InstallationJournal::Delete(site);
    // The site that the killed run replaced, after that run's own work is
    // undone: its lines begin with the rollback prefix of their own.
    previous.GiveBack();
    return restoring ? JournalCleanup::Restored : JournalCleanup::CleanedUp;
}
