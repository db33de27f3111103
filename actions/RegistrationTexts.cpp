/*
 * Puts together the wording for creating and rolling back shortcuts, file associations, services
 * and servers. Nothing here prints, converts or keeps state: the caller passes its values in and
 * sends the returned text on. Console arguments must already be in the console's code page, since
 * they are joined in byte for byte; box texts take the ANSI form.
 */
#include "actions/RegistrationTexts.h"

#include <cstdio>

namespace RegistrationTexts {

// The leading line break lets this follow directly on a box text that ends without one, such as
// ShortcutFailedBox's.
const char* const ContinueQuestion = "\nDo you want to continue with the installation anyway?";

const char* const ShortcutFailedCaption = "Creating Shortcut Failed";
const char* const ShortcutFailedCancelReason = "creating shortcut failed";
const char* const ShortcutRemovalFailedCaption = "Shortcut Removal Failed";
const char* const SaveFailed = "IPersistFile::Save() failed";
const char* const SchedulingShortcut = "Scheduling remove shortcut on reboot";
const char* const SchedulingShortcutFailed = "Scheduling remove shortcut failed";

std::string CreatingShortcut(const std::string& consolePath) { return "Creating shortcut " + consolePath; }

// Adds the closing period itself, so the reason comes without one: SaveFailed gives "Reason:
// IPersistFile::Save() failed."
std::string ShortcutFailedBox(const std::string& path, const std::string& reason)
{
    return "Warning: creating shortcut '" + path + "' failed.\nReason: " + reason + ".";
}

// Starts in lower case, so it can follow a prefix on the same line; ShortcutFailedAbort is the
// same sentence standing alone.
std::string ShortcutFailedWarning(const std::string& consolePath, const std::string& reason)
{
    return "creating shortcut '" + consolePath + "' failed: " + reason;
}

std::string ShortcutFailedAbort(const std::string& consolePath, const std::string& reason)
{
    return "Creating shortcut '" + consolePath + "' failed: " + reason;
}

std::string RollbackShortcut(const std::string& consolePath)
{
    return "Rollback: removing previously created shortcut " + consolePath;
}

std::string ShortcutDeletionFailed(const std::string& consoleErrorText)
{
    return "Shortcut deletion failed: " + consoleErrorText;
}

// The last sentence announces a queued removal, so this box fits only where the caller goes on to
// schedule one.
std::string ShortcutDeletionFailedBox(const std::string& path, const std::string& errorText)
{
    return "Unable to remove previously created '" + path + "'.\nReason: " + errorText + "\n" +
           "The shortcut will be scheduled for removal on reboot.";
}

const char* const AssociationFailedCaption = "Registering File Association Failed";
const char* const AssociationFailedCancelReason = "registering file association failed";

std::string RegisteringAssociation(const std::string& consoleExtension)
{
    return "Registering file association for extension '" + consoleExtension + "'";
}

// Brings its own "Warning: ", unlike AssociationFailedWarning. The ProgID goes in as given;
// DisplayProgId makes the readable form beforehand.
std::string ReplacingAssociation(const std::string& consoleExtension, const std::string& displayProgId)
{
    return "Warning: Replacing file association for extension '" + consoleExtension +
           "' currently associated with " + displayProgId;
}

std::string AssociationFailedBox(const std::string& extension, const std::string& reason)
{
    return "Warning: registering file associaton for extension '" + extension + "' failed.\nReason: " + reason +
           ".";
}

std::string AssociationFailedWarning(const std::string& consoleExtension, const std::string& consoleReason)
{
    return "registering file association for extension '" + consoleExtension + "' failed. Reason: " +
           consoleReason;
}

std::string AssociationFailedAbort(const std::string& consoleExtension, const std::string& consoleReason)
{
    return "Registering file association for extension '" + consoleExtension + "' failed. Reason: " +
           consoleReason;
}

std::string RollbackAssociation(const std::string& consoleExtension)
{
    return "Rollback: removing previously created file association for extension " + consoleExtension;
}

std::string AssociationRollbackFailed(bool restoring, const std::string& consoleReason)
{
    // The std::string is needed: both branches are plain character pointers, which + cannot join
    // to a literal. With restoring true and the reason "denied" the line reads "Restoring file
    // association failed: denied".
    return std::string(restoring ? "Restoring" : "Removing") + " file association failed: " + consoleReason;
}

// Pass the same restoring value here as for the caption and the console line, or the messages
// about one failure contradict each other.
std::string AssociationRollbackFailedBox(bool restoring, const std::string& extension, const std::string& reason)
{
    return std::string("Unable to ") + (restoring ? "restore" : "remove previoisly created") +
           " file association for extenstion '" + extension + "'.\nReason: " + reason;
}

// Both results are literals, so the pointer stays valid for the whole run.
const char* AssociationRollbackFailedCaption(bool restoring)
{
    return restoring ? "Restoring File Association Failed" : "Removing File Association Failed";
}

const char* const ServiceFailedCaption = "Service Registration Failed";
const char* const ServiceFailedCancelReason = "service registration failed";
const char* const ServiceFailedQuestion = "\nDo you want to continue with the installation anyway?\n";
const char* const ServiceRemovalFailedCaption = "Unregistering Service Failed";

std::string RegisteringService(const std::string& consolePath) { return "Registering service " + consolePath; }

std::string ExitCodeReason(unsigned long exitCode)
{
    // Eight hex digits and the terminator take 9 of the 16 bytes, as unsigned long has 32 bits on
    // Windows. Zeros pad short codes: 5 becomes "Error code 0x00000005 received".
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08lx", exitCode);
    return std::string("Error code 0x") + digits + " received";
}

// Has no "Reason: " label: the reason gets a line of its own, where a whole sentence such as
// ExitCodeReason's can stand.
std::string ServiceFailedBox(const std::string& path, const std::string& reason)
{
    return "Warning: service '" + path + "' registration failed.\n" + reason;
}

std::string ServiceFailedWarning(const std::string& consolePath, const std::string& consoleReason)
{
    return "service " + consolePath + " registration failed: " + consoleReason;
}

std::string ServiceFailedAbort(const std::string& consolePath, const std::string& consoleReason)
{
    return "Service " + consolePath + " registration failed: " + consoleReason;
}

std::string RollbackService(const std::string& consolePath)
{
    return "Rollback: unregistering previously registered service " + consolePath;
}

std::string ServiceRollbackFailed(const std::string& consoleReason)
{
    return "Unregistering service failed: " + consoleReason;
}

// Closes the reason with a period and a line break, which ServiceFailedBox does not, so a reason
// that already ends in a period would show two.
std::string ServiceRollbackFailedBox(const std::string& path, const std::string& reason)
{
    return "Unable to unregister previously registered service '" + path + "'.\n" + reason + ".\n";
}

const char* const ServerFailedCaption = "Server Registration Failed";
const char* const ServerFailedCancelReason = "server registration failed";
const char* const ServerRemovalFailedCaption = "Unregistering Server Failed";

std::string RegisteringServer(const std::string& consolePath) { return "Registering server " + consolePath; }

// Here the label is part of the text and nothing follows the reason, so the reason's own
// punctuation ends the box.
std::string ServerFailedBox(const std::string& path, const std::string& reason)
{
    return "Warning: server '" + path + "' registration failed.\nReason: " + reason;
}

std::string ServerFailedWarning(const std::string& consolePath, const std::string& reason)
{
    return "server " + consolePath + " registration failed: " + reason;
}

std::string ServerFailedAbort(const std::string& consolePath, const std::string& reason)
{
    return "Server " + consolePath + " registration failed: " + reason;
}

std::string RollbackServer(const std::string& consolePath)
{
    return "Rollback: unregistering previously registered server " + consolePath;
}

std::string ServerRollbackFailed(const std::string& consoleReason)
{
    return "Unregister server failed: " + consoleReason;
}

std::string ServerRollbackFailedBox(const std::string& path, const std::string& reason)
{
    return "Unable to unregister previously registered server '" + path + "'.\nReason: " + reason;
}

}  // namespace RegistrationTexts
