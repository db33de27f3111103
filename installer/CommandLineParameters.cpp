#include "installer/CommandLineParameters.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/common/CmdLine.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FrontEndTexts.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/Product.h"
#include "installer/common/RunLog.h"
#include "shared/TargetLocationChecks.h"
#include "shared/SiteName.h"
#include "rudaz/LongPath.h"
#include "rudaz/Paths.h"

namespace {

// The options that say how a run reports, not what it installs; they are
// read first and leave the mode alone, so the window logs too.
void ReadDeploymentOptions(CmdLine& cmdLine, InstallSettings& settings)
{
    std::string logFile;
    if (cmdLine.GetParam("log", logFile, true))
        RunLog::Instance().SetExplicitFile(logFile);
    settings.restartExitCode = cmdLine.HasSwitch("restartExitCode", true);
}

bool HasUnreadOption(const CmdLine& cmdLine)
{
    for (size_t index : cmdLine.OptionsInNameOrder())
        if (!cmdLine.Entries()[index].consumed)
            return true;
    return false;
}

}  // namespace

void DecideMode(CmdLine& cmdLine, InstallSettings& settings)
{
    settings.cmdLine = &cmdLine;
    ReadDeploymentOptions(cmdLine, settings);
    // A misspelt option or a stray word still means unattended mode, where it is reported.
    settings.interactive = !(cmdLine.PositionalCount() > 1 || HasUnreadOption(cmdLine));
    RunLog::Instance().SetMode(settings.interactive ? "interactive" : "unattended");
}

std::string ParseInstallParameters(InstallSettings& settings, const std::string& baseSite)
{
    CmdLine& cmdLine = *settings.cmdLine;
    // Help wins over every parameter error.
    if (cmdLine.IsHelpRequested())
        throw SilentExit(ExitCode::HelpRequested);

    settings.force = cmdLine.HasSwitch("force", true);
    settings.noRollback = cmdLine.HasSwitch("noRollback", true);
    settings.acceptEULA = cmdLine.HasSwitch("acceptEULA", true);

    std::string installDir;
    // One form of the directory from here on, before the site is derived
    // from it and before anything is created: C:\x\Ostrane-Lab\. and, when
    // it exists, C:\x\OSTRAN~1 are the site Ostrane-Lab, and a rollback
    // removes exactly what was created.
    if (cmdLine.GetParam("installDir", installDir, true)) {
        if (!installDir.empty())
            installDir = TypedDirectoryOrEnd(installDir, TypedOn::CommandLine);
        settings.installDir = installDir;
    }

    std::string site;
    if (!baseSite.empty())
        cmdLine.GetParam("site", site, true);

    if (!site.empty() && !installDir.empty()) {
        if (!SameSiteName(SiteFromDirectory(baseSite, installDir), site))
            throw CmdLine::Err(MismatchingDirectoryAndSiteText());
    } else if (site.empty() && installDir.empty()) {
        throw CmdLine::Err(MissingDirectoryText(!baseSite.empty()));
    }
    // A site without a directory: the driver resolves the site's directory next.
    return site;
}

UnattendedParameters ReadUnattendedParameters(InstallSettings& settings)
{
    UnattendedParameters parameters;
    parameters.site = ParseInstallParameters(settings, BaseSiteName);
    settings.cmdLine->GetParam("settings", parameters.settingsFile, true);
    settings.cmdLine->CheckAllUsed(false);
    return parameters;
}
