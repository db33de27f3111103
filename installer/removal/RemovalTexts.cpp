/*
 * Builds the removal's progress line and failure texts as plain strings; nothing here keeps state
 * or writes output, so showing them is left to the caller.
 */
#include "installer/removal/RemovalTexts.h"

#include "ZeDezOva/WinErrorText.h"

namespace RemovalText {

std::string Uninstalling(const std::string& site, const std::string& version)
{
    return "Uninstalling the existing " + site + " " + version + " installation";
}

std::string TemporaryPathFailed(DWORD errorCode)
{
    return "Getting temporary path failed: GetTemporaryPath() failed: " + WinErrorText(errorCode);
}

std::string CopyFailed(const char* reason)
{
    // A null reason adds nothing: appending a null pointer to a std::string would be undefined.
    return std::string("Copying uninstaller to temporary path failed: ") + (reason ? reason : "");
}

std::string LaunchFailed(const char* reason) { return std::string("Launching uninstaller failed: ") + (reason ? reason : ""); }

std::string ResultFailed(DWORD result)
{
    std::string text = "Uninstaller failed with error code " + std::to_string(result);
    // Other results keep the bare number.
    if (result == 12)
        text += ": Loading uninstallation information failed";
    else if (result == 13)
        text += ": Uninstallation failed partally or completely";
    return text;
}

}  // namespace RemovalText
