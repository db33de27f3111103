#include "installer/Driver.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/ScopeExit.h"
#include "ZeDezOva/StructuredException.h"
#include "actions/EarlyPayloadDecoding.h"
#include "installer/common/CmdLine.h"
#include "installer/common/ConsoleInterruption.h"
#include "installer/CommandLineParameters.h"
#include "installer/EnvironmentChecks.h"
#include "installer/ExclusiveRun.h"
#include "installer/common/FrontEndTexts.h"
#include "installer/common/InstallationLock.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/RunLog.h"
#include "installer/common/Console.h"
#include "installer/common/Product.h"
#include "installer/InstallationSequence.h"
#include "installer/InstallerFileGate.h"
#include "installer/InstallProgress.h"
#include "installer/InteractiveRun.h"
#include "installer/RunEnding.h"
#include "installer/ShellAhead.h"
#include "shared/SiteName.h"
#include "shared/UninstallerCopySweep.h"
#include "shared/TargetLocationChecks.h"
#include "installer/TopLevel.h"
#include "installer/sites/InstallationTarget.h"
#include "payload/ResourceIds.h"
#include "rudaz/LongPath.h"
#include "rudaz/Paths.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Everything that is created here lives until the installation ends, so an
// exception unwinds the install actions newest first before the top level
// reports it.
void RunInstallation()
{
    // Faults as exceptions: from here on processor faults and failed
    // allocations are exceptions.
    InstallStructuredExceptionTranslator();
    InstallOutOfMemoryHandler();

    // The mode: the command line decides whether the window opens.
    CmdLine cmdLine(GetCommandLineW(), CmdLine::InstallerFlags);
    DecideMode(cmdLine, g_settings);

    // The unattended parameters: help, then missing or mismatching ones,
    // then leftovers.
    UnattendedParameters parameters;
    if (!g_settings.interactive)
        parameters = ReadUnattendedParameters(g_settings);
    // A run that has come this far installs unless a check refuses it.
    EarlyPayloadDecoding earlyPayload;
    ShellAhead shell;
    if (!g_settings.interactive)
        earlyPayload.Start(IDR_PAYLOAD);
    // The site names the log; the window's choice is known only after it.
    if (!g_settings.interactive)
        RunLog::Instance().SetSite(!parameters.site.empty() ? parameters.site
                                                            : SiteFromDirectory(BaseSiteName, g_settings.installDir));
    // The shell's load holds the loader's lock, which the log's header and
    // the check's first call need too: begun after the log, it goes on while
    // the check reads and sums the file, which needs no lock.
    if (!g_settings.interactive)
        shell.Start();

    // A damaged installer file ends the run before anything is written; the
    // early decoding runs beside the check, and what it decodes is written
    // only later.
    RefuseDamagedInstaller();

    // One installation at a time on this machine, held until the rollback or
    // the commit is done; a second one ends here, having changed nothing.
    // An interactive run takes it once Install is pressed: a window left
    // open must not refuse every other run on the machine.
    InstallationLock lock;
    if (!g_settings.interactive)
        TakeInstallationLockOrEnd(lock);

    // The directory of a -site alone. The site is always derived from its
    // directory again, so a -site that is no site name ("Lab") would install
    // the default site under that name: refused like any other mistyped
    // parameter.
    if (!parameters.site.empty() && g_settings.installDir.empty()) {
        shell.WaitForFolders();
        const std::string siteDirectory = DirectoryForSite(parameters.site);
        if (!FormWithinLimit(siteDirectory, g_settings.installDir))
            throw CmdLine::Err(SitePathTooLongText(parameters.site, siteDirectory, MaxDirectoryPathLength));
        const std::string site = SiteFromDirectory(BaseSiteName, g_settings.installDir);
        if (!SameSiteName(site, parameters.site))
            throw CmdLine::Err(InvalidSiteText(parameters.site));
        // The name alone makes these paths; too long a name is a mistyped parameter.
        OverlongPath overlong;
        if (FindOverlongSitePath(g_settings.installDir, site, overlong))
            throw CmdLine::Err(SitePathTooLongText(parameters.site, overlong.path, overlong.limit));
    }

    // The environment: an administrator, and a Windows the product runs on.
    CheckAdministrator();
    CheckWindowsVersion();

    // The window, in interactive mode: the site, its directory and the options.
    std::vector<InstalledSite> installedSites;
    bool runControlPanel = true;
    if (g_settings.interactive) {
        RunInstallerWindow(installedSites, runControlPanel);
        earlyPayload.Start(IDR_PAYLOAD);
        RunLog::Instance().SetSite(SiteFromDirectory(BaseSiteName, g_settings.installDir));
        TakeInstallationLockOrEnd(lock);
    }
    // Open from here to the completion box, and through a rollback.
    InstallProgress progress;
    // At the end, whatever the outcome, still under the lock: the copies of
    // the uninstaller that earlier runs left, and this run's own once the
    // old site's removal has ended. Off the way to the first written file.
    ScopeExit sweepAtEnd([] { SweepLeftoverUninstallerCopies(); });

    // From here on a console control event rolls the run back.
    ConsoleInterruption::Install(ConsoleInterruption::Policy::StopAtSafePoint);
    shell.WaitForFolders();
    RunInstallationSteps(parameters.settingsFile);

    // The control panel: after the commit, so it finds a finished installation.
    if (g_settings.interactive && runControlPanel)
        StartControlPanel();
}

}  // namespace

int RunInstaller()
{
    RunLog::Instance().Begin("install", "installer", WriteConsoleOnlyLine);
    const DWORD exitCode = static_cast<DWORD>(RunWithTopLevelHandlers(RunInstallation));
    return static_cast<int>(EndInstallerRun(exitCode));
}
