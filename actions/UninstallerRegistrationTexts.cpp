/*
 * Fixed texts are constants, and those that carry a reason are built by functions that append it
 * unchanged, so the caller must pick the console or the plain form of the reason.
 */
#include "actions/UninstallerRegistrationTexts.h"

namespace UninstallerRegistrationTexts {

// The extern declarations in the included header give these constants external linkage; without
// them a namespace-level const would be private to this file.
const char* const Registering = "Registering uninstaller";
const char* const Caption = "Uninstaller Registration Failed";
const char* const Question = "\nDo you want to continue with the installation anyway?";
const char* const CancelReason = "uninstaller registration failed";
const char* const RollbackUnregistering = "Rollback: unregistering uninstaller";
const char* const UnregistrationFailedCaption = "Uninstaller Unregistration Failed";

std::string FailedBox(const std::string& reason)
{
    return "Warning: uninstaller registration failed.\nReason: " + reason;
}

// Starts in lower case because it continues a line after "Warning: ", whereas FailedAbort opens
// its own line with a capital.
std::string FailedWarning(const std::string& consoleReason)
{
    return "uninstaller registration failed: " + consoleReason;
}

std::string FailedAbort(const std::string& consoleReason) { return "Uninstaller registration failed: " + consoleReason; }

std::string UnregistrationFailedLine(const std::string& consoleErrorText)
{
    return "Uninstaller unregistration failed: " + consoleErrorText;
}

std::string UnregistrationFailedBox(const std::string& errorText)
{
    return "Unable to unregister previously registered uninstaller.\nReason: " + errorText;
}

}  // namespace UninstallerRegistrationTexts
