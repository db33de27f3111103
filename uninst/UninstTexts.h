// The uninstaller's own texts and result codes, in one place: the log lines
// are read by administrators and by the installer that started it, so their
// wording is part of the interface and must not drift between call sites.
#pragma once

#include <windows.h>

#include <string>

namespace UninstText {
const char* const DefaultCaption = "Tessaro Uninstaller";
const char* const InformationLoaded = "Installation information loaded succesfully.";
const char* const PressRemove = "Press Remove button to start the uninstallation process.";
const char* const InformationMissing = "Uninstallation information is missing or corrupted.";
const char* const Usage = "Usage: Uninst ProductName";
const char* const Completed = "Uninstall completed.";
const char* const MainFileCanceled = "Uninstallation is canceled: The main file cannot be deleted.";
const char* const FailedUnexpectedly = "Uninstall failed unexpectedly.";
const char* const InterruptedKept =
    "Uninstallation interrupted: what was not removed yet stays registered; run the uninstaller again to "
    "complete the removal.";
const char* const InterruptedNotKept =
    "Uninstallation interrupted: what was not removed yet cannot be recorded in the site's Uninstall entry.";
const char* const WindowFailed = "The uninstaller window cannot be opened.";
const char* const CloseLabel = "Close";
const char* const AnotherRunGoesOn =
    "Another installation or uninstallation of Tessaro Ostrane is running on this computer; "
    "wait until it has ended, then run this uninstaller again.";

// "<verb>'<argument>' " : the prefix of a command's outcome line.
const char* const DeletingMainFile = "Deleting main file '";
const char* const DeletingRegistryValue = "Deleting registry value '";
const char* const DeletingRegistryKey = "Deleting registry key '";
const char* const DeletingFile = "Deleting file '";
const char* const StoppingService = "Stopping service '";
const char* const EndingProcessOf = "Ending the process of '";
const char* const RemovingDirectory = "Removing directory '";
const char* const SchedulingDeleteFile = "Scheduling delete file '";
const char* const SchedulingRemoveDirectory = "Scheduling remove directory '";
const char* const RestoringDirectoryAcl = "Restoring access list of directory '";

// No Uninstall entry for the site named on the command line.
std::string NotInstalled(const std::string& site);

std::string Prefix(const char* verb, const std::string& argument);
std::string Succeeded(const std::string& prefix);
std::string Failed(const std::string& prefix, const std::string& description);

std::string ServiceUnregistered(const std::string& path);
std::string ServiceExitCode(const std::string& path, DWORD exitCode);
std::string ServiceFailed(const std::string& path, const std::string& reason);
std::string ServerUnregistered(const std::string& path);
std::string ServerFailed(const std::string& path, const std::string& reason);
// The program is gone: what names it is removed directly.
std::string ServiceDeletedDirectly(const std::string& service, const std::string& program);
std::string NoServiceNamesProgram(const std::string& program);
std::string ServerClassDeletedDirectly(const std::string& classKey, const std::string& server);
std::string NoClassNamesServer(const std::string& server);
std::string DirectRemovalFailed(const std::string& program, const std::string& reason);
std::string EntryKept(const std::string& keyText);
// The program a kept entry starts, which must stay for it.
std::string UninstallerKept(const std::string& path);
// Another site's server registered again once the removed one took the class.
std::string ServerRegisteredFor(const std::string& path, const std::string& site);
std::string ServerRegistrationFailedFor(const std::string& path, const std::string& site, const std::string& reason);

std::string ScheduledOnReboot(const char* verb, const std::string& path);
std::string SchedulingOnRebootFailed(const char* verb, const std::string& path, DWORD errorCode);

// The skip line of a shared entry; empty for kinds that are dropped silently.
std::string SkippedShared(DWORD kind, const std::string& argument);
std::string Reassociating(const std::string& extension);
std::string FailedUnexpectedlyWith(const char* what);

// Cleaning up after a killed installation.
const char* const RollbackPrefix = "Rollback: ";
const char* const JournalDoesNotParse = "the journal does not parse";
std::string CleaningUpInterrupted(const std::string& site);
// Over the last steps of a removal that was killed before it could end them.
std::string FinishingInterruptedRemoval(const std::string& site);
std::string JournalUnreadable(const std::string& site, const std::string& reason);
std::string JournalKept(const std::string& site);
// The cleanup gave back the site that the killed installation replaced.
std::string PreviousInstallationRestored(const std::string& site);
}  // namespace UninstText

// Process exit codes and the value written to the "-result=" block.
enum UninstResult : DWORD {
    UninstCompleted = 0,
    UninstHandedToCopy = 1,
    UninstNoProductName = 11,
    UninstBadInformation = 12,
    UninstStopped = 13,
    // Another installation or uninstallation holds the machine's lock;
    // nothing was changed. The exit code of a run started by anyone but our
    // own programs is then UninstAnotherRunGoesOnExitCode.
    UninstAnotherRunGoesOn = 14,
    // The journal of an interrupted installation of the site cannot be read
    // or undone; it is left as it is and nothing else was done.
    UninstJournalNotCleanedUp = 15,
    // The cleanup of a killed replacement of the site gave back the site it
    // replaced; nothing else was done.
    UninstPreviousSiteRestored = 16,
};

// ERROR_INSTALL_ALREADY_RUNNING, which deployment tools retry by themselves.
inline constexpr DWORD UninstAnotherRunGoesOnExitCode = 1618;

// The exit code of a result for a starter that reads no result channel.
inline DWORD UninstExitCode(DWORD result)
{
    return result == UninstAnotherRunGoesOn ? UninstAnotherRunGoesOnExitCode : result;
}
