// Every text of the uninstaller registration, in one place: scripts and users
// read them, so they are compared byte for byte. A "console text" has
// already passed through ToConsoleText.
#pragma once

#include <string>

namespace UninstallerRegistrationTexts {

extern const char* const Registering;
extern const char* const Caption;
extern const char* const Question;
extern const char* const CancelReason;
extern const char* const RollbackUnregistering;
extern const char* const UnregistrationFailedCaption;

std::string FailedBox(const std::string& reason);
// After "Warning: ".
std::string FailedWarning(const std::string& consoleReason);
// Before ", aborting".
std::string FailedAbort(const std::string& consoleReason);
std::string UnregistrationFailedLine(const std::string& consoleErrorText);
std::string UnregistrationFailedBox(const std::string& errorText);

}  // namespace UninstallerRegistrationTexts
