#include "installer/InstallationSequence.h"

#include "ZeDezOva/Exceptions.h"
#include "actions/FileAction.h"
#include "actions/InstallDirectory.h"
#include "actions/RunProcess.h"
#include "installer/Completion.h"
#include "installer/common/Console.h"
#include "installer/CurrentSite.h"
#include "installer/common/FrontEndTexts.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/Paths.h"
#include "installer/common/Product.h"
#include "installer/QuoteArgument.h"
#include "installer/SiteName.h"
#include "payload/ResourceIds.h"
#include "payload/WriteFilesFromLzmaStream.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

namespace {

constexpr char ResourceSharingCommand[] = "\"-shareResWith=Quellmere\"";

}  // namespace

std::string InitialUninstallParams(const std::string& site)
{
    return site == BaseSiteName ? ResourceSharingCommand : "";
}

std::string ServerInstallCommandLine(const std::string& settingsFile)
{
    std::string commandLine = "\"" + g_settings.mainExePath + "\" -install";
    if (g_settings.force)
        commandLine += " -force";
    if (g_settings.interactive)
        commandLine += " -interactive";
    if (!settingsFile.empty())
        commandLine += " -settingsFile=" + QuoteArgument(settingsFile);
    return commandLine;
}

void RunInstallationSteps(const std::string& settingsFile)
{
    // Step 6.
    if (!g_settings.interactive && !g_settings.acceptEULA) {
        WriteErrorText(MissingEulaText());
        throw SilentExit(140);
    }

    // Step 7.
    InstallDirectory installDirectory;
    installDirectory.CheckFileSystem();

    // Step 9.
    SetCurrentSite(SiteFromDirectory(BaseSiteName, g_settings.installDir));

    // Step 11: the resource-sharing command stands first for the default site.
    g_settings.uninstallParams = InitialUninstallParams(CurrentSite());

    // Step 12.
    g_settings.mainExePath = JoinPath(g_settings.installDir, MainExeName);
    g_settings.uninstallerPath = JoinPath(g_settings.installDir, UninstallerName);

    // Steps 13 to 15.
    installDirectory.Create();
    WriteFilesFromLzmaStream packageFiles;
    packageFiles.WriteFiles(IDR_PAYLOAD, g_settings.installDir);
    FileAction uninstallerFile(IDR_UNINSTALLER, std::string());

    // Step 22: the server completes its own set-up; it reports on our console.
    DWORD serverResult = RunProcess(ServerInstallCommandLine(settingsFile), true, false);
    if (serverResult != 0)
        throw SilentExit(serverResult);

    // Step 23.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);

    // Step 24.
    ReportCompletion();

    // Step 25: from here on nothing can undo the installation.
    uninstallerFile.Commit();
    packageFiles.Commit();
    installDirectory.Commit();
}
