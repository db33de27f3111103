#include "uninst/Uninstaller.h"

#include "uninst/CommandExecution.h"
#include "uninst/InterruptedInstallation.h"
#include "uninst/Relocation.h"
#include "uninst/StoppedUninstallation.h"
#include "uninst/ResultChannel.h"
#include "uninst/StandaloneRelocation.h"
#include "uninst/UninstTexts.h"
#include "uninst/UninstWindow.h"
#include "uninst/UninstallerLock.h"
#include "uninst/EntryValues.h"
#include "installer/common/UninstallEntry.h"

#include "actions/RebootDelete.h"
#include "actions/RestartRequired.h"
#include "installer/common/Console.h"
#include "installer/common/ConsoleInterruption.h"
#include "installer/common/RunLog.h"
#include "rudaz/Handles.h"
#include "shared/UninstallerCopySweep.h"


Uninstaller::Uninstaller(const UninstOptions& options) : m_options(options), m_log(options.unattended)
{
    m_log.SetCaption(UninstText::DefaultCaption);
}

bool Uninstaller::Load()
{
    if (m_loaded)
        return true;
    if (m_options.productName.empty() || m_options.handleRefused) {
        m_result = UninstNoProductName;
        return false;
    }
    std::string displayName;
    std::string params;
    if (!ReadEntryValue(m_options.productName, UninstallEntry::DisplayName, displayName)) {
        m_notInstalled = !EntryExists(m_options.productName);
        m_result = UninstBadInformation;
        return false;
    }
    m_log.SetCaption(displayName);
    UninstParam commands;
    if (!ReadEntryValue(m_options.productName, UninstallEntry::UninstallParam, params) || !commands.ParseParams(params)) {
        m_result = UninstBadInformation;
        return false;
    }
    UndoCommands::NoteUnrecognized(commands.Unrecognized(), "the Uninstall entry of " + m_options.productName);
    DeferOwnEntryDeletion(commands, m_options.productName);
    m_commands = commands;
    m_loadedCommands = commands;
    if (m_result == UninstNoProductName || m_result == UninstBadInformation)
        m_result = UninstCompleted;
    m_loaded = true;
    return true;
}

void Uninstaller::RunExecNow() { RunExecNowCommands(m_commands, m_options.unattended); }

bool Uninstaller::Prepare()
{
    // A killed installation of this site is cleaned up before anything else;
    // an installation that starts the uninstaller has done it already, and
    // what it keeps of the site meanwhile is its own. (The copy of a
    // registered uninstaller started on its own has a result channel too,
    // but from its own starter.) Without a site there is no journal of one:
    // an empty name would read the records' own key.
    const bool partOfInstallation =
        (m_options.resultBlock || m_options.doneEvent) && !m_options.takeLock && !m_options.standalone;
    const JournalCleanup journal = partOfInstallation || m_options.productName.empty()
                                       ? JournalCleanup::None
                                       : CleanUpInterruptedInstallation(m_options.productName, m_log);
    if (journal == JournalCleanup::Unreadable || journal == JournalCleanup::Stopped) {
        EndWithRestartSignal(UninstJournalNotCleanedUp);
        return false;
    }
    // The site is back as it was before the killed run: removing it as well
    // is a decision of its own.
    if (journal == JournalCleanup::Restored) {
        m_log.Write(UninstText::PreviousInstallationRestored(m_options.productName), Severity::Information);
        EndWithRestartSignal(UninstPreviousSiteRestored);
        return false;
    }
    // What the killed run had registered, its entry too, is gone with it.
    if (journal == JournalCleanup::CleanedUp && !Load()) {
        m_log.Write(UninstText::Completed, Severity::Information);
        EndWithRestartSignal(UninstCompleted);
        return false;
    }
    Load();
    RunExecNow();
    return true;
}

void Uninstaller::WriteStatusLines(bool windowOpen)
{
    if (m_loaded) {
        m_log.Write(UninstText::InformationLoaded, Severity::Information);
        if (windowOpen)
            m_log.Write(UninstText::PressRemove, Severity::Information);
        return;
    }
    WriteLoadFailure();
    if (!m_options.unattended)
        m_log.Write(UninstText::Usage, Severity::Information);
}

void Uninstaller::WriteLoadFailure()
{
    if (m_notInstalled)
        m_log.Write(UninstText::NotInstalled(m_options.productName), Severity::Error);
    else
        m_log.Write(UninstText::InformationMissing, Severity::Error);
}

void Uninstaller::Execute()
{
    CommandExecution execution(m_commands, m_log, m_options.productName);
    DWORD result = execution.Run();
    if (execution.Interrupted()) {
        bool kept = KeepRemainingCommands(m_options.productName, RemainingParams(m_loadedCommands, m_commands));
        m_log.Write(kept ? UninstText::InterruptedKept : UninstText::InterruptedNotKept, Severity::Error);
    }
    EndWithRestartSignal(result);
    InterlockedExchange(&m_running, 0);
}

void Uninstaller::EndWithRestartSignal(DWORD result)
{
    // While the window is still open, so that the line is one of its rows.
    const std::string restartLine = SignalRestartRequired(m_options.productName);
    if (!restartLine.empty())
        m_log.Write(restartLine, Severity::Information);
    m_result = ExitCodeWithRestart(result, m_options.restartExitCode);
}

void Uninstaller::Remove()
{
    m_loaded = false;
    m_notInstalled = false;
    if (Load()) {
        Execute();
        return;
    }
    WriteLoadFailure();
    InterlockedExchange(&m_running, 0);
}

namespace {

DWORD RefuseWhileAnotherRunGoesOn(Uninstaller& uninstaller)
{
    uninstaller.Log().Write(UninstText::AnotherRunGoesOn, Severity::Error);
    return UninstAnotherRunGoesOn;
}

}  // namespace

std::string OwnModulePath()
{
    const DWORD size = 265;
    char buffer[size];
    DWORD length = GetModuleFileNameA(nullptr, buffer, size);
    return length == 0 || length >= size ? std::string() : std::string(buffer, length);
}

DWORD RunUninstallerProgram(const UninstOptions& options, const std::string& ownPath)
{
    SetRestartSignalSite(options.productName);
    // Its starter has queued it already, before it started it.
    if (options.deleteSelf && !ownPath.empty())
        ScheduleDeleteOnRebootOnce(ownPath);
    // Started from the list of installed programs, the uninstaller talks
    // through its window and boxes only; a console would just flash up.
    if (!options.unattended)
        FreeConsole();
    else
        ConsoleInterruption::Install(ConsoleInterruption::Policy::Observe);

    Uninstaller uninstaller(options);
    // Started by an installation that replaces the site, the uninstaller is
    // part of that installation, which holds the lock and waits for it.
    const bool partOfInstallation = options.resultBlock || options.doneEvent;
    UninstallerLock lock(options);
    if (!options.waitFor && !lock.TakeForChange())
        return RefuseWhileAnotherRunGoesOn(uninstaller);
    // Under the lock, before this run makes a copy of its own. The copies
    // leave it to the run that started them; an installation sweeps at its
    // end.
    if (!partOfInstallation && !options.deleteSelf)
        SweepLeftoverUninstallerCopies();
    const bool relocate = !options.handleRefused && RelocationNeeded(options.productName, ownPath);
    if (options.waitFor) {
        // The copy reads the entry at once; only the work waits until the
        // first process has ended and no longer holds its file.
        if (!relocate)
            uninstaller.Load();
        WaitForSingleObject(options.waitFor, INFINITE);
        CloseHandle(options.waitFor);
        if (options.unattended)
            Sleep(500);
        // A relocated copy takes the lock over from the process that has
        // just ended.
        if (!lock.TakeForChange())
            return RefuseWhileAnotherRunGoesOn(uninstaller);
    }
    if (relocate && partOfInstallation && RelocateToTemporaryCopy(ownPath, options))
        return UninstHandedToCopy;
    if (relocate && !partOfInstallation) {
        // The window's copy takes the lock itself whenever it changes
        // something; an unattended run keeps it for its copy.
        DWORD copyResult = UninstStopped;
        if (UninstallThroughWaitedCopy(ownPath, options, lock, copyResult))
            return copyResult;
        if (!lock.TakeForChange())
            return RefuseWhileAnotherRunGoesOn(uninstaller);
    }

    if (!options.unattended) {
        ShowUninstallerWindow(uninstaller, lock);
        return uninstaller.Result();
    }
    if (uninstaller.Prepare()) {
        uninstaller.WriteStatusLines(false);
        if (uninstaller.Loaded())
            uninstaller.Execute();
    }
    return uninstaller.Result();
}

void BeginUninstallerLog(const UninstOptions& options)
{
    RunLog& log = RunLog::Instance();
    log.SetMode(options.unattended ? "unattended" : "window");
    log.SetExplicitFile(options.logFile);
    log.SetSite(options.productName);
}

DWORD EndUninstallerRun(const UninstOptions& options, DWORD result)
{
    const std::string logPath = RunLog::Instance().Finish(result);
    if (result != UninstHandedToCopy)
        PublishResult(options.resultBlock, options.doneEvent, result);
    const bool reportsThroughChannel = options.resultBlock || options.doneEvent;
    if (options.unattended && !reportsThroughChannel && !logPath.empty()) {
        WriteConsoleOnlyLine(RunLogText::LogFileLine(logPath));
    }
    // Our own programs read the channel's numbers, the exit code included;
    // whoever else started the run gets the code deployment tools know.
    return reportsThroughChannel ? result : UninstExitCode(result);
}
