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
#include "installer/QuoteArgument.h"
#include "installer/SiteName.h"
#include "installer/TargetLocationChecks.h"
#include "installer/removal/PreviousSite.h"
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
#include <memory>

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

// The site's folder in the start menu; empty when Windows knows no Programs
// folder, so that nothing is created relative to the current directory.
// A file's size, 0 when it cannot be found: FindFirstFileA answers on every
// Windows the installer runs on.
unsigned long long FileSize(const std::string& path)
{
    WIN32_FIND_DATAA data;
    RIDez::UniqueFind find(FindFirstFileA(path.c_str(), &data));
    return find ? (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow : 0;
}

std::string StartMenuFolder(const std::string& site)
{
    std::string programs = RIDez::ProgramsFolder();
    return programs.empty() ? std::string() : JoinPath(programs, MakerPrefix + site);
}

}  // namespace

std::string InitialUninstallParams(const std::string& site)
{
    // The string's first command: without the blank that separates it from
    // the ones before.
    return site == BaseSiteName ? UndoCommands::Text(ShareResWith, ResourceSibling).substr(1) : "";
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

    // The replaced site, given back by its destructor when the run fails:
    // after every install action has been undone, the directory included.
    PreviousSite previousSite;

    // Deleted when the run ends, committed or rolled back; declared before
    // every action, so only after the last of them is undone.
    struct JournalOfThisRun {
        ~JournalOfThisRun() { InstallationJournal::End(); }
    } journalOfThisRun;

    // Step 7.
    InstallDirectory installDirectory;
    installDirectory.CheckFileSystem();
    // Before the product key, the first thing a run writes.
    RefuseUnusableTargetLocation(g_settings.installDir);

    // Step 8: never undone, so it may run before the site is known.
    CreateProductKey();

    // Step 9.
    SetCurrentSite(SiteFromDirectory(BaseSiteName, g_settings.installDir));
    const bool defaultSite = CurrentSite() == BaseSiteName;

    // What a killed installation of this site left behind goes first.
    CleanUpInterruptedRunOrEnd(CurrentSite());

    // Step 10: before any install action exists.
    HandleExistingInstallation(previousSite);

    // Step 11: the resource-sharing command stands first for the default site.
    g_settings.uninstallParams = InitialUninstallParams(CurrentSite());
    InstallationJournal::Begin(CurrentSite(), g_settings.uninstallParams);

    // Step 12.
    g_settings.mainExePath = JoinPath(g_settings.installDir, MainExeName);
    g_settings.uninstallerPath = JoinPath(g_settings.installDir, UninstallerName);

    // Steps 13 to 15.
    installDirectory.Create();
    WriteFilesFromLzmaStream packageFiles;
    packageFiles.SetProgressHook(InstallProgress::PackageDecoded);
    packageFiles.WriteFiles(IDR_PAYLOAD, g_settings.installDir);
    FileAction uninstallerFile(IDR_UNINSTALLER, std::string());

    // Step 16: a folder of the user's start menu, so no access list of its own.
    const std::string startMenuFolder = StartMenuFolder(CurrentSite());
    std::unique_ptr<DirectoryAction> startMenuFolderAction;
    if (!startMenuFolder.empty())
        startMenuFolderAction.reset(new DirectoryAction(startMenuFolder));

    // Step 17.
    ShortcutSet shortcuts(startMenuFolder, RIDez::CommonAdminToolsFolder(), CurrentSite(), g_settings.installDir,
                          g_settings.uninstallerPath);

    // Step 18: only the default site owns the settings-file association.
    std::unique_ptr<FileAssociationAction> association;
    if (defaultSite) {
        const std::string settingsTool = JoinPath(g_settings.installDir, SettingsToolName);
        association.reset(new FileAssociationAction(
            SettingsProgId(CurrentSite()), SettingsExtension, SettingsDescription,
            JoinPath(g_settings.installDir, std::string(SettingsToolName) + ",3"),
            {ShellVerb{ManageVerb, "\"" + settingsTool + "\" \"%1\""}}));
        // The uninstaller gives the extension back to whoever held it before.
        AppendUninstallCommand(RstFileAssoc, SettingsExtension + (":" + SettingsProgId(CurrentSite())));
        // The program that held the extension before gets it back when the
        // site is removed. Earlier uninstallers drop the unknown command.
        const std::string& previous = association->PreviousProgId();
        if (association->Modified() && !previous.empty() &&
            lstrcmpiA(previous.c_str(), SettingsProgId(CurrentSite()).c_str()) != 0)
            AppendUninstallCommand(PrevFileAssoc, SettingsExtension + (":" + previous));
    }

    // Step 19.
    ServiceRegistrationAction service(g_settings.mainExePath);

    // Step 20.
    ServerRegistrationAction configServer(JoinPath(g_settings.installDir, ConfigServerName));

    // Step 21: the last action to append to the uninstall parameter string.
    UninstallerRegistration uninstallerRegistration(
        CurrentSite(), SiteStepTexts::UninstallDisplayName(CurrentSite()), ProductVersion,
        packageFiles.BytesWritten() + FileSize(g_settings.uninstallerPath));

    // Step 22: the server completes its own set-up; its lines reach our
    // console through us.
    const std::string serverCommand = ServerInstallCommandLine(settingsFile);
    DWORD serverResult = RunProcess(serverCommand, true, false);
    // Ended by us for a console event, its result says nothing.
    ConsoleInterruption::StopIfRequested();
    if (serverResult != 0) {
        LogFailedChild("the server's set-up", serverCommand, serverResult);
        throw SilentExit(serverResult);
    }

    // Step 23.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);

    // The last moment to stop. No child shares our console, so an event
    // that comes later cannot have ended one: the installation is whole.
    ConsoleInterruption::StopIfRequested();

    // Every step is done: a run ended outright from here on (during the
    // completion box, say) is complete, and the next run must not undo it.
    previousSite.MarkCommitted();
    InstallationJournal::End();

    // Step 24.
    ReportCompletion();

    // Step 25: from here on nothing can undo the installation. The
    // registrations first: COM server, service, uninstaller, association,
    // shortcuts, start-menu folder; then the core actions.
    configServer.Commit();
    service.Commit();
    uninstallerRegistration.Commit();
    if (association)
        association->Commit();
    shortcuts.Commit();
    if (startMenuFolderAction)
        startMenuFolderAction->Commit();
    uninstallerFile.Commit();
    packageFiles.Commit();
    installDirectory.Commit();
    previousSite.Commit(g_settings.mainExePath);
    InstallationJournal::End();
}
