// Every message text and caption of the actions that register a site with
// Windows (shortcuts, file association, service, COM server), in one place:
// scripts and users read them, so they are compared byte for byte. Texts
// for the console take paths that have already passed through ToConsoleText;
// box texts take the ANSI ones. Some spellings are odd on purpose: they are
// what administrators' scripts already match.
#pragma once

#include <string>

namespace RegistrationTexts {

extern const char* const ContinueQuestion;  // "\nDo you want to continue with the installation anyway?"

// Shortcuts.
extern const char* const ShortcutFailedCaption;
extern const char* const ShortcutFailedCancelReason;
extern const char* const ShortcutRemovalFailedCaption;
extern const char* const SaveFailed;  // the reason when IPersistFile::Save fails
extern const char* const SchedulingShortcut;
extern const char* const SchedulingShortcutFailed;
std::string CreatingShortcut(const std::string& consolePath);
std::string ShortcutFailedBox(const std::string& path, const std::string& reason);
// Follows "Warning: " on the -force line.
std::string ShortcutFailedWarning(const std::string& consolePath, const std::string& reason);
// Followed by ", aborting".
std::string ShortcutFailedAbort(const std::string& consolePath, const std::string& reason);
std::string RollbackShortcut(const std::string& consolePath);
std::string ShortcutDeletionFailed(const std::string& consoleErrorText);
std::string ShortcutDeletionFailedBox(const std::string& path, const std::string& errorText);

// File association.
extern const char* const AssociationFailedCaption;
extern const char* const AssociationFailedCancelReason;
std::string RegisteringAssociation(const std::string& consoleExtension);
std::string ReplacingAssociation(const std::string& consoleExtension, const std::string& displayProgId);
std::string AssociationFailedBox(const std::string& extension, const std::string& reason);
std::string AssociationFailedWarning(const std::string& consoleExtension, const std::string& consoleReason);
std::string AssociationFailedAbort(const std::string& consoleExtension, const std::string& consoleReason);
std::string RollbackAssociation(const std::string& consoleExtension);
// restoring: a previous ProgID was written back, else the key was removed.
std::string AssociationRollbackFailed(bool restoring, const std::string& consoleReason);
std::string AssociationRollbackFailedBox(bool restoring, const std::string& extension, const std::string& reason);
const char* AssociationRollbackFailedCaption(bool restoring);

// Service registration.
extern const char* const ServiceFailedCaption;
extern const char* const ServiceFailedCancelReason;
extern const char* const ServiceFailedQuestion;  // ends in a line break of its own
extern const char* const ServiceRemovalFailedCaption;
std::string RegisteringService(const std::string& consolePath);
// "Error code 0x0000000a received": a registration run's exit code.
std::string ExitCodeReason(unsigned long exitCode);
std::string ServiceFailedBox(const std::string& path, const std::string& reason);
std::string ServiceFailedWarning(const std::string& consolePath, const std::string& consoleReason);
std::string ServiceFailedAbort(const std::string& consolePath, const std::string& consoleReason);
std::string RollbackService(const std::string& consolePath);
std::string ServiceRollbackFailed(const std::string& consoleReason);
std::string ServiceRollbackFailedBox(const std::string& path, const std::string& reason);

// COM server registration.
extern const char* const ServerFailedCaption;
extern const char* const ServerFailedCancelReason;
extern const char* const ServerRemovalFailedCaption;
std::string RegisteringServer(const std::string& consolePath);
std::string ServerFailedBox(const std::string& path, const std::string& reason);
std::string ServerFailedWarning(const std::string& consolePath, const std::string& reason);
std::string ServerFailedAbort(const std::string& consolePath, const std::string& reason);
std::string RollbackServer(const std::string& consolePath);
std::string ServerRollbackFailed(const std::string& consoleReason);
std::string ServerRollbackFailedBox(const std::string& path, const std::string& reason);

}  // namespace RegistrationTexts
