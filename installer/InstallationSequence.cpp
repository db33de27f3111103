#include "installer/InstallationSequence.h"

#include "ZeDezOva/Exceptions.h"
#include "actions/DirectoryAction.h"
#include "actions/FileAction.h"
#include "actions/FileAssociationAction.h"
#include "actions/InstallDirectory.h"
#include "actions/RunProcess.h"
#include "actions/ServerRegistrationAction.h"
#include "actions/ServiceRegistrationAction.h"
#include "actions/ShortcutSet.h"
#include "actions/UninstallParams.h"
#include "actions/UninstallerRegistration.h"
#include "actions/WriteFilesFromLzmaStream.h"
#include "installer/ActionList.h"
#include "installer/Completion.h"
#include "installer/common/Console.h"
#include "installer/common/ConsoleInterruption.h"
#include "installer/CurrentSite.h"
#include "installer/InstallProgress.h"
#include "installer/common/FrontEndTexts.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/InstallationJournal.h"
#include "installer/InterruptedRunCleanup.h"
#include "installer/common/Product.h"
#include "installer/common/RunContext.h"
#include "installer/QuoteArgument.h"
#include "shared/SiteName.h"
#include "shared/TargetLocationChecks.h"
#include "shared/PreviousSite.h"
#include "installer/sites/ExistingSiteStep.h"
#include "installer/sites/ProductKeyStep.h"
#include "installer/sites/SiteStepTexts.h"
#include "payload/ResourceIds.h"
#include "rudaz/Handles.h"
#include "rudaz/Paths.h"
#include "rudaz/SpecialFolders.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <vector>

namespace {

// The product whose resources the default site shares.
constexpr char ResourceSibling[] = "Quellmere";

// The settings-file association of the default site.
constexpr char SettingsExtension[] = ".osf";
constexpr char SettingsDescription[] = "Tessaro Ostrane settings file";
constexpr char ManageVerb[] = "Manage";

std::string SettingsProgId(const std::string& site)
{
    return std::string("Tessaro.") + site + "." + ProductVersion + ".Settings";
}

// A file's size, 0 when it cannot be found: FindFirstFileA answers on every
// Windows the installer runs on.
unsigned long long FileSize(const std::string& path)
{
    WIN32_FIND_DATAA data;
    RIDez::UniqueFind find(FindFirstFileA(path.c_str(), &data));
    return find ? (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow : 0;
}

// The site's folder in the start menu; empty when Windows knows no Programs
// folder, so that nothing is created relative to the current directory.
std::string StartMenuFolder(const std::string& site)
{
    std::string programs = RIDez::ProgramsFolder();
    return programs.empty() ? std::string() : JoinPath(programs, MakerPrefix + site);
}

// The steps of the installation that are undone, in the order they are done.
namespace StepName {
constexpr char Directory[] = "installation directory";
constexpr char PackageFiles[] = "package files";
constexpr char Uninstaller[] = "uninstaller";
constexpr char StartMenuFolder[] = "start-menu folder";
constexpr char Shortcuts[] = "shortcuts";
constexpr char Association[] = "settings-file association";
constexpr char Service[] = "service registration";
constexpr char ConfigServer[] = "configuration server registration";
constexpr char UninstallEntry[] = "Uninstall entry";
}  // namespace StepName

// Unattended, the agreement must have been accepted on the command line.
void RefuseWithoutAgreement()
{
    if (!g_settings.interactive && !g_settings.acceptEULA) {
        WriteErrorText(MissingEulaText());
        throw SilentExit(140);
    }
}

// The directory and its volume are checked before the product key, the
// first thing a run writes. Whether securing failed already, for the
// directory's step.
bool CheckTarget()
{
    const bool securingFailed = InstallDirectory::TargetChecked();
    RefuseUnusableTargetLocation(g_settings.installDir);
    return securingFailed;
}

// The site the directory names, from now on the run's.
std::string TakeSite()
{
    SetCurrentSite(SiteFromDirectory(BaseSiteName, g_settings.installDir));
    return CurrentSite();
}

// The resource-sharing command stands first for the default site.
void BeginJournal(const std::string& site)
{
    InstallationJournal::StartUninstallParams(InitialUninstallParams(site));
    InstallationJournal::Begin(site, InstallationJournal::UninstallParams());
}

void AssociateSettingsFiles(ActionList& steps, const RunContext& run)
{
    const std::string& site = run.site;
    const std::string settingsTool = JoinPath(run.installDir, SettingsToolName);
    const auto& association = steps.Add<FileAssociationAction>(
        StepName::Association, SettingsProgId(site), std::string(SettingsExtension), std::string(SettingsDescription),
        JoinPath(run.installDir, std::string(SettingsToolName) + ",3"),
        std::vector<ShellVerb>{ShellVerb{ManageVerb, "\"" + settingsTool + "\" \"%1\""}});
    // The uninstaller gives the extension back to whoever held it before.
    AppendUninstallCommand(RstFileAssoc, SettingsExtension + (":" + SettingsProgId(site)));
    // The program that held the extension before gets it back when the
    // site is removed. Earlier uninstallers drop the unknown command.
    const std::string& previous = association.PreviousProgId();
    if (association.Modified() && !previous.empty() && lstrcmpiA(previous.c_str(), SettingsProgId(site).c_str()) != 0)
        AppendUninstallCommand(PrevFileAssoc, SettingsExtension + (":" + previous));
}

// The server completes its own set-up; it reports on our console.
void RunServerSetup(const RunContext& run, const std::string& settingsFile)
{
    const std::string serverCommand = ServerInstallCommandLine(run.mainExePath, settingsFile);
    DWORD serverResult = RunProcess(serverCommand, true, false);
    // Stopped by the same console event as we were, its result says nothing.
    ConsoleInterruption::StopIfRequested();
    if (serverResult != 0) {
        LogFailedChild("the server's set-up", serverCommand, serverResult);
        throw SilentExit(serverResult);
    }
}

}  // namespace

std::string InitialUninstallParams(const std::string& site)
{
    // The string's first command: without the blank that separates it from
    // the ones before.
    return site == BaseSiteName ? UndoCommands::Text(ShareResWith, ResourceSibling).substr(1) : "";
}

std::string ServerInstallCommandLine(const std::string& mainExePath, const std::string& settingsFile)
{
    std::string commandLine = "\"" + mainExePath + "\" -install";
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
    RefuseWithoutAgreement();
    const bool securingFailed = CheckTarget();
    CreateProductKey();
    const std::string site = TakeSite();
    // What a killed installation of this site left behind goes first.
    CleanUpInterruptedRunOrEnd(site);

    ActionList steps;
    // Before any install action exists.
    HandleExistingInstallation(steps.ReplacedSite());
    BeginJournal(site);
    const RunContext run = MakeRunContext(g_settings.installDir, site);

    steps.Add<InstallDirectory>(StepName::Directory, securingFailed, steps.ReplacedSite().Directories());
    const auto& packageFiles = steps.Add<WriteFilesFromLzmaStream>(StepName::PackageFiles, WORD{IDR_PAYLOAD},
                                                                   run.installDir, InstallProgress::PackageDecoded);
    steps.Add<FileAction>(StepName::Uninstaller, WORD{IDR_UNINSTALLER}, run.uninstallerPath);
    // A folder of the user's start menu, so no access list of its own.
    const std::string startMenuFolder = StartMenuFolder(run.site);
    if (!startMenuFolder.empty())
        steps.Add<DirectoryAction>(StepName::StartMenuFolder, startMenuFolder);
    steps.Add<ShortcutSet>(StepName::Shortcuts, startMenuFolder, RIDez::CommonAdminToolsFolder(), run.site,
                           run.installDir, run.uninstallerPath);
    // Only the default site owns the settings-file association.
    if (run.defaultSite)
        AssociateSettingsFiles(steps, run);
    steps.Add<ServiceRegistrationAction>(StepName::Service, run.mainExePath);
    steps.Add<ServerRegistrationAction>(StepName::ConfigServer, JoinPath(run.installDir, ConfigServerName));
    // The last step to append to the uninstall parameter string.
    steps.Add<UninstallerRegistration>(StepName::UninstallEntry, run, SiteStepTexts::UninstallDisplayName(run.site),
                                       std::string(ProductVersion),
                                       packageFiles.BytesWritten() + FileSize(run.uninstallerPath));
    RunServerSetup(run, settingsFile);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);

    // A child that ended well may have ended of a console event that has
    // not reached us yet: this is the last moment to stop.
    ConsoleInterruption::AwaitLateEvent();
    ConsoleInterruption::StopIfRequested();

    // From here on nothing can undo the installation.
    steps.Commit(run.mainExePath, ReportCompletion);
}
