#include "installer/common/FrontEndTexts.h"

#include "installer/common/Product.h"

std::wstring InvalidCommandOptionText(const std::wstring& word) { return L"Invalid command option: " + word + L"."; }

// The text always shows "-", also for an option given with "/".
std::wstring InvalidCommandParameterText(const std::wstring& name, bool hasValue, const std::wstring& value)
{
    // hasValue tells an empty value from a missing one: for the name x the text ends in "-x=."
    // with an empty value and in "-x." without one.
    return L"Invalid command parameter: -" + name + (hasValue ? L"=" + value : std::wstring()) + L".";
}

std::string UnrepresentableParameterText(const std::string& name, unsigned codePage)
{
    return "The '-" + name + "' parameter contains characters that the ANSI code page of this system (" +
           std::to_string(codePage) + ") cannot represent.";
}

std::string MismatchingDirectoryAndSiteText() { return "Mismatching '-installDir' and '-site' parameters."; }

std::string MissingDirectoryText(bool siteAllowed)
{
    // With siteAllowed false the middle part is empty and the text reads "Missing '-installDir'
    // parameter."
    return std::string("Missing '-installDir'") + (siteAllowed ? " or '-site'" : "") + " parameter.";
}

std::string InvalidSiteText(const std::string& site)
{
    return "Invalid '-site' parameter: " + site + " (a site is named \"" + BaseSiteName + "\" or \"" + BaseSiteName +
           "-<name>\").";
}

// A null what leaves the prefix alone, since a null pointer must not be appended.
std::string StdExceptionText(const char* what) { return std::string("std::exception caught: ") + (what ? what : ""); }

std::string UnrecognizedExceptionText() { return "Unrecognized exception caught"; }

// The literal maker and product name, also for named sites.
std::string CompletionLine() { return std::string("Tessaro Ostrane ") + ProductVersion + " installation completed."; }

std::string CompletionBoxText() { return CompletionLine() + "\n"; }

std::string CanceledByUserText(const char* reason)
{
    // The reason must not be null; ApplyFailurePolicy tests its cancelReason before it calls this.
    return std::string("Installation canceled by user (") + reason + ")";
}

std::string InterruptedLine() { return CanceledByUserText("interrupted") + ", rolling back"; }

std::string AnotherInstallationRunningLine()
{
    return std::string("Another installation or uninstallation of ") + ProductName +
           " is running on this computer, aborting";
}

std::string AnotherInstallationRunningBoxText()
{
    return std::string("Another installation or uninstallation of ") + ProductName +
           " is running on this computer.\nWait until it has ended, then run this installer again.";
}

std::string DamagedInstallerLine(const std::string& path, const std::string& reason)
{
    return "The installer file '" + path + "' is damaged and must be obtained again (" + reason + "), aborting";
}

std::string DamagedInstallerBoxText(const std::string& path, const std::string& reason)
{
    return "The installer file '" + path + "' is damaged and must be obtained again.\n(" + reason + ")";
}

std::string MissingEulaText()
{
    return "Missing -acceptEULA parameter to indicate your acceptance of the Ostrane End-User License Agreement. "
           "Please run this installer without parameters to read the EULA, then supply the -acceptEULA parameter "
           "for unattended installation.\n";
}

std::string SitePathTooLongText(const std::string& site, const std::string& path, size_t limit)
{
    // The limit is just printed here; the caller compares the path with it.
    return "The site '" + site + "' cannot be installed: the path '" + path + "' would be longer than the " +
           std::to_string(limit) + " characters that Windows accepts there.";
}
