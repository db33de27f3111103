#include "installer/InteractiveRun.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/sites/InstallationTarget.h"
#include "shared/InstalledSites.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/Product.h"
#include "rudaz/LongPath.h"
#include "rudaz/Paths.h"
#include "ui/InstallerWindow.h"

#include <windows.h>

#include <cstring>

namespace {

// CreateProcessA may write into its command line: a buffer of this size.
constexpr size_t ControlPanelBufferSize = 261;

}  // namespace

void RunInstallerWindow(std::vector<InstalledSite>& installedSites, bool& runControlPanel)
{
    installedSites = ListInstalledSites(BaseSiteName);
    g_settings.installDir = InteractiveDefaultDirectory(installedSites);
    InstallerWindowParams params{g_settings.acceptEULA, g_settings.installDir, runControlPanel, installedSites};
    if (OpenInstallerWindow(params) != 1)
        throw SilentExit(ExitCode::WindowClosed);
    // The window takes the location as typed; from here on it has the same
    // full form as a directory given on the command line.
    if (!g_settings.installDir.empty())
        g_settings.installDir = InstallationDirectoryForm(g_settings.installDir);
}

std::string ControlPanelCommandLine()
{
    return "\"" + JoinPath(g_settings.installDir, ControlPanelName) + "\" -FirstTime";
}

void StartControlPanel()
{
    const std::string commandLine = ControlPanelCommandLine();
    // A cut command line would start something else: a panel whose path does
    // not fit is simply not started.
    if (commandLine.size() >= ControlPanelBufferSize)
        return;
    char buffer[ControlPanelBufferSize] = {};
    std::memcpy(buffer, commandLine.c_str(), commandLine.size());
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(nullptr, buffer, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}
