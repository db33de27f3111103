#include "uninst/UninstTexts.h"

#include "shared/UninstParam.h"

#include "ZeDezOva/WinErrorText.h"

#include <cstdio>

namespace UninstText {

std::string NotInstalled(const std::string& site)
{
    return "The site " + site + " is not installed on this computer.";
}

// The verb constants end with the opening quote and this adds the closing one and a blank.
// DeletingFile with C:\x gives "Deleting file 'C:\x' ", which Succeeded completes to "Deleting
// file 'C:\x' succeeded."
std::string Prefix(const char* verb, const std::string& argument) { return verb + argument + "' "; }

std::string Succeeded(const std::string& prefix) { return prefix + "succeeded."; }

std::string Failed(const std::string& prefix, const std::string& description)
{
    return prefix + "failed: " + description;
}

std::string ServiceUnregistered(const std::string& path)
{
    return "Unregistering service '" + path + "' succeeded.";
}

std::string ServiceExitCode(const std::string& path, DWORD exitCode)
{
    char code[16];
    // Padded to eight hex digits, so exit code 5 reads 0x00000005; eight digits and the terminator
    // fit the 16 bytes.
    std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(exitCode));
    return "Unregistering service '" + path + "' failed: Error code 0x" + code + " received.";
}

std::string ServiceFailed(const std::string& path, const std::string& reason)
{
    // The full stop is added here, so the reason has to come without one; ServerFailed below
    // appends its reason as it is.
    return "Unregistering service '" + path + "' failed: " + reason + ".";
}

std::string ServerUnregistered(const std::string& path) { return "Unregistering server '" + path + "' succeeded."; }

std::string ServerFailed(const std::string& path, const std::string& reason)
{
    return "Unregistering server '" + path + "' failed: " + reason;
}

// The service comes first and the program second; both are strings, so swapped arguments would
// compile and give a wrong line.
std::string ServiceDeletedDirectly(const std::string& service, const std::string& program)
{
    return "Deleting service '" + service + "' of the missing program '" + program + "' succeeded.";
}

std::string NoServiceNamesProgram(const std::string& program)
{
    return "Unregistering service '" + program + "' skipped: the program is missing and no service names it.";
}

std::string ServerClassDeletedDirectly(const std::string& classKey, const std::string& server)
{
    return "Deleting registry key '" + classKey + "' of the missing server '" + server + "' succeeded.";
}

std::string NoClassNamesServer(const std::string& server)
{
    return "Unregistering server '" + server + "' skipped: the server is missing and no class names it.";
}

std::string DirectRemovalFailed(const std::string& program, const std::string& reason)
{
    return "Removing what names the missing '" + program + "' failed: " + reason;
}

std::string EntryKept(const std::string& keyText)
{
    return "Keeping registry key '" + keyText + "': the site can be removed again once the failures above are mended.";
}

std::string UninstallerKept(const std::string& path)
{
    return "Keeping file '" + path + "': the kept registry key starts it.";
}

std::string ServerRegisteredFor(const std::string& path, const std::string& site)
{
    return "Registering server '" + path + "' of the site '" + site + "' succeeded.";
}

std::string ServerRegistrationFailedFor(const std::string& path, const std::string& site, const std::string& reason)
{
    return "Registering server '" + path + "' of the site '" + site + "' failed: " + reason;
}

// Takes the bare verb and not a Prefix result, because "on reboot" has to stand between the
// closing quote and the outcome.
std::string ScheduledOnReboot(const char* verb, const std::string& path)
{
    return verb + path + "' on reboot succeeded.";
}

std::string SchedulingOnRebootFailed(const char* verb, const std::string& path, DWORD errorCode)
{
    return verb + path + "' on reboot failed: " + WinErrorText(errorCode);
}

std::string SkippedShared(DWORD kind, const std::string& argument)
{
    const char* what = nullptr;
    // DelRegValue and DelRegKey keep this ending; the other kinds handled below replace it
    // together with the beginning. DelFile with C:\a.dll gives "Skipping file deletion 'C:\a.dll':
    // The specified file is also used by the other products."
    const char* usedBy = "': The specified registry value is also used by the other products.";
    switch (kind) {
    case DelFile:
        what = "Skipping file deletion '";
        usedBy = "': The specified file is also used by the other products.";
        break;
    case DelDir:
        what = "Skipping directory deletion '";
        usedBy = "': The specified directory is also used by the other products.";
        break;
    case UnregSvc:
        what = "Skipping unregistring service '";
        usedBy = "': The specified service is also used by the other products.";
        break;
    case UnregSvr:
        what = "Skipping unregistring server '";
        usedBy = "': The specified server is also used by the other products.";
        break;
    case DelRegValue:
        what = "Skipping registry value removal '";
        break;
    case DelRegKey:
        what = "Skipping registry key removal '";
        break;
    default:
        // Returning here also keeps the null pointer in what out of the concatenation below. A
        // caller has to test for the empty text before it writes a line.
        return std::string();
    }
    return what + argument + usedBy;
}

std::string Reassociating(const std::string& extension) { return "Reassociating extension '" + extension + "'."; }

std::string FailedUnexpectedlyWith(const char* what)
{
    // A null pointer must not reach the string's operator+, so it counts as an empty description
    // and the line ends after the colon.
    return std::string("Uninstall failed unexpectedly: ") + (what ? what : "");
}

std::string CleaningUpInterrupted(const std::string& site)
{
    return "Cleaning up an interrupted installation of " + site;
}

std::string FinishingInterruptedRemoval(const std::string& site)
{
    return "Finishing an interrupted uninstallation of " + site;
}

std::string JournalUnreadable(const std::string& site, const std::string& reason)
{
    // The reason stands in parentheses in mid-sentence and so needs no capital or full stop, as in
    // JournalDoesNotParse: "cannot be read (the journal does not parse); it is left as it is,
    // aborting".
    return "The journal of an interrupted installation of " + site + " cannot be read (" + reason +
           "); it is left as it is, aborting";
}

std::string PreviousInstallationRestored(const std::string& site)
{
    return "The interrupted installation of " + site +
           " replaced an earlier one, which is restored; run the uninstaller again to remove it.";
}

std::string JournalKept(const std::string& site)
{
    return "The interrupted installation of " + site + " cannot be cleaned up completely; its journal is kept, aborting";
}

}  // namespace UninstText
