#include "shared/PreviousSite.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "actions/PathUtil.h"
#include "installer/common/Product.h"
#include "actions/RegistrationTexts.h"
#include "actions/RunProcess.h"
#include "actions/ServerRegistrationAction.h"
#include "installer/common/Console.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/InstallationJournal.h"
#include "rudaz/Paths.h"
#include "installer/common/UninstallEntry.h"
#include "shared/PreviousSiteTexts.h"
#include "shared/ServerClassLookup.h"
#include "shared/SiteService.h"
#include "shared/InstalledSites.h"
#include "shared/UninstallValues.h"
#include "rudaz/WinSecurity.h"
#include "shared/UninstParam.h"
#include "installer/common/Unthrowing.h"

#include <windows.h>
#include <shlobj.h>

#include <exception>

namespace {

std::string OldSiteDirectory(const std::string& site)
{
    std::string directory = ReadUninstallValue(site, UninstallEntry::InstallDir);
    if (directory.empty())
        directory = DirectoryFromUninstallString(ReadUninstallValue(site, UninstallEntry::UninstallString));
    return TrimTrailingBackslashes(directory);
}

// The registry key text and value name of a "-delRegValue" argument.
void SplitValueArgument(const std::string& argument, std::string& keyText, std::string& valueName)
{
    const size_t slash = LastBackslash(argument);
    keyText = slash == std::string::npos ? std::string() : argument.substr(0, slash);
    valueName = slash == std::string::npos ? argument : argument.substr(slash + 1);
}

std::string Reason(const std::string& exitReason) { return ToConsoleText(exitReason); }

void Reach(void (*stop)())
{
    if (stop)
        stop();
}

}  // namespace

namespace PreviousSiteStop {
void (*markedBeforeJournalEnd)() = nullptr;
void (*journalEndedBeforeRecordDeletion)() = nullptr;
void (*markedBeforeFolderDeletion)() = nullptr;
}  // namespace PreviousSiteStop

std::string HoldingFolderFor(const std::string& directory)
{
    const std::string trimmed = TrimTrailingBackslashes(directory);
    const size_t slash = LastBackslash(trimmed);
    const std::string leaf = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    return JoinPath(RIDez::GetVolumeRootPath(trimmed), "~" + leaf + ".kept");
}

PreviousSite::~PreviousSite()
{
    if (!m_files)
        return;
    if (g_settings.noRollback)
        Drop();
    else
        GiveBack();
}

void PreviousSite::Keep(const std::string& site, const std::string& version)
{
    m_site = site;
    m_version = version;
    try {
        KeepFromParameters(site);
        return;
    } catch (const std::exception& error) {
        if (m_files)
            m_files->Drop();
        m_files.reset();
        KeptSiteRecord::Delete(site);
        m_keys.clear();
        m_services.clear();
        m_servers.clear();
        ReportNotKept(error.what());
    }
}

void PreviousSite::KeepFromParameters(const std::string& site)
{
    // Commands that do not parse are not run by the uninstaller either: it
    // stops before removing anything, so there is nothing to keep.
    UninstParam commands;
    if (!commands.ParseParams(ReadUninstallValue(site, UninstallEntry::UninstallParam)))
        return;
    const std::string folder = KeptFiles::FreeHoldingFolder(HoldingFolderFor(OldSiteDirectory(site)));
    KeptSiteRecord::Begin(site, m_version, folder);
    m_files.reset(new KeptFiles(folder));
    // The entry first: an old version's parameters need not name it.
    m_keys.emplace_back("HKEY_LOCAL_MACHINE\\" + UninstallEntry::KeyPath(site));
    for (const UninstCommand& command : commands.Entries()) {
        switch (command.kind) {
        case UnregSvc: {
            KeptService service;
            service.executable = command.argument;
            const std::string name = SiteService::FindServiceOf(command.argument);
            service.running = !name.empty() && SiteService::IsRunning(name);
            service.startTypeKnown = !name.empty() && SiteService::StartTypeOf(name, service.startType);
            m_services.push_back(service);
            break;
        }
        case UnregSvr:
            m_servers.push_back(command.argument);
            break;
        case DelMainFile:
        case DelFile:
        case SchdlDelFile:
            m_files->KeepFile(command.argument);
            break;
        case DelDir:
        case SchdlDelDir:
            m_files->KeepDirectory(command.argument);
            break;
        case DelRegKey:
            m_keys.emplace_back(command.argument);
            break;
        case DelRegValue: {
            std::string keyText, valueName;
            SplitValueArgument(command.argument, keyText, valueName);
            m_keys.emplace_back(keyText, &valueName);
            break;
        }
        default:
            break;
        }
    }
    Record();
}

// All at once, after the last of it was kept: until the removal begins,
// nothing is missing that the record would have to name.
void PreviousSite::Record()
{
    KeptSite kept;
    kept.files = m_files->Files();
    kept.directories = m_files->Directories();
    for (const KeptRegistryKey& key : m_keys) {
        if (key.Exists() && key.HoldIn(KeptSiteRecord::HeldKeyText(m_site, kept.keys.size() + 1)))
            kept.keys.push_back(key.KeyText());
    }
    kept.services = m_services;
    kept.servers = m_servers;
    KeptSiteRecord::Complete(m_site, kept);
}

std::vector<std::string> PreviousSite::KeptPrograms() const
{
    std::vector<std::string> programs;
    if (!m_files)
        return programs;
    for (const KeptFiles::Kept& file : m_files->Files()) {
        const size_t slash = LastBackslash(file.original);
        const std::string leaf = slash == std::string::npos ? file.original : file.original.substr(slash + 1);
        if (lstrcmpiA(leaf.c_str(), MainExeName) == 0 || lstrcmpiA(leaf.c_str(), UninstallerName) == 0)
            programs.push_back(file.original);
    }
    return programs;
}

PreviousSite::Recorded PreviousSite::TakeOver(const std::string& site)
{
    KeptSite kept;
    if (!KeptSiteRecord::Read(site, kept))
        return Recorded::Nothing;
    std::vector<KeptRegistryKey> keys;
    for (size_t n = 1; n <= kept.keys.size(); ++n)
        keys.push_back(KeptRegistryKey::FromHeld(kept.keys[n - 1], KeptSiteRecord::HeldKeyText(site, n)));
    m_site = site;
    m_version = kept.version;
    m_files.reset(new KeptFiles(kept.holdingFolder, kept.files, kept.directories));
    m_keys = keys;
    m_services = kept.services;
    m_servers = kept.servers;
    return kept.dropping ? Recorded::ToDrop : Recorded::ToGiveBack;
}

void PreviousSite::GiveBack() noexcept
{
    if (!m_files)
        return;
    Restore();
    KeptSiteRecord::Delete(m_site);
}

void PreviousSite::Drop() noexcept
{
    if (!m_files)
        return;
    // Marked first: a run ended while it deletes must not have the next one
    // put back what this run chose to give up.
    KeptSiteRecord::MarkDropping(m_site);
    Reach(PreviousSiteStop::markedBeforeFolderDeletion);
    m_files->Drop();
    m_files.reset();
    KeptSiteRecord::Delete(m_site);
}

void PreviousSite::LeaveForLater() noexcept { m_files.reset(); }

void PreviousSite::ReportNotKept(const std::string& reason)
{
    const std::string text = PreviousSiteText::NotKept(m_site, m_version, reason);
    if (!g_settings.interactive) {
        WriteLine("Warning: " + ToConsoleText(text));
        return;
    }
    const StepFailure step{PreviousSiteText::Caption,          PreviousSiteText::Question,
                           PreviousSiteText::CancelReason,     "",
                           ExitCode::UninstallationFailed,     true,
                           true};
    ApplyFailurePolicy(step, FailureTexts{text, ToConsoleText(text), ToConsoleText(text)});
}

void PreviousSite::MarkCommitted() noexcept
{
    if (m_files)
        KeptSiteRecord::MarkDropping(m_site);
}

void PreviousSite::Commit(const std::string& newMainExePath) noexcept
{
    if (!m_files)
        return;
    // The mark commits the replacement: the journal may go only after it,
    // and the record only after the journal.
    MarkCommitted();
    Reach(PreviousSiteStop::markedBeforeJournalEnd);
    InstallationJournal::End();
    Reach(PreviousSiteStop::journalEndedBeforeRecordDeletion);
    m_files->Drop();
    m_files.reset();
    KeptSiteRecord::Delete(m_site);
    bool wasRunning = false;
    for (const KeptService& service : m_services)
        wasRunning = wasRunning || service.running;
    if (!wasRunning)
        return;
    // The installation is complete; nothing may turn it into a failure.
    WithoutThrowing("PreviousSite::Commit", [&] {
        const std::string name = SiteService::FindServiceOf(newMainExePath);
        const DWORD error = name.empty() ? static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST) : SiteService::Start(name);
        const std::string shownName = name.empty() ? ToConsoleText(newMainExePath) : name;
        if (error == 0)
            WriteLine(PreviousSiteText::ServiceStartedAgain(shownName));
        else
            WriteLine(PreviousSiteText::ServiceNotStarted(shownName, ToConsoleText(WinErrorText(error))));
    });
}

bool PreviousSite::AnythingRemoved() const
{
    if (m_files->AnythingMissing())
        return true;
    for (const KeptRegistryKey& key : m_keys)
        if (key.Exists() && !key.IsIntact())
            return true;
    for (const KeptService& service : m_services) {
        const std::string name = SiteService::FindServiceOf(service.executable);
        DWORD startType = 0;
        if (name.empty() || (service.running && !SiteService::IsRunning(name)) ||
            (service.startTypeKnown && SiteService::StartTypeOf(name, startType) && startType != service.startType))
            return true;
    }
    for (const std::string& server : m_servers)
        if (!IsServerRegistered(server))
            return true;
    return false;
}

void PreviousSite::Restore() noexcept
{
    WithoutThrowing("PreviousSite::Restore", [&] {
        if (AnythingRemoved())
            WriteLine(PreviousSiteText::Restoring(m_site, m_version));
        // A site found whole may still have deletions queued for the
        // restart, and the holding folder goes either way.
        m_files->Restore();
        for (const KeptRegistryKey& key : m_keys) {
            if (!key.Exists() || key.IsIntact())
                continue;
            WriteLine(PreviousSiteText::RestoringKey(ToConsoleText(key.KeyText())));
            std::string failure;
            if (!key.Restore(failure))
                WriteLine(PreviousSiteText::RestoreFailed(ToConsoleText(key.KeyText()), Reason(failure)));
        }
        RestoreRegistrations();
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    });
    m_files.reset();
}

// As the old installation made them: its server executable registers its
// service, its configuration server registers its class.
void PreviousSite::RestoreRegistrations() noexcept
{
    for (const KeptService& service : m_services) {
        const std::string consolePath = ToConsoleText(service.executable);
        try {
            if (SiteService::FindServiceOf(service.executable).empty()) {
                WriteLine(PreviousSiteText::RegisteringService(consolePath));
                const std::string command = "\"" + service.executable + "\" -service";
                const DWORD code = RunProcess(command, true, false);
                if (code != 0) {
                    LogFailedChild("the kept site's service registration", command, code);
                    WriteLine(PreviousSiteText::RestoreFailed(consolePath, RegistrationTexts::ExitCodeReason(code)));
                    continue;
                }
            }
        } catch (const std::exception& error) {
            WriteLine(PreviousSiteText::RestoreFailed(consolePath, Reason(error.what())));
            continue;
        }
        const std::string name = SiteService::FindServiceOf(service.executable);
        DWORD startType = 0;
        if (!name.empty() && service.startTypeKnown && SiteService::StartTypeOf(name, startType) &&
            startType != service.startType) {
            const DWORD error = SiteService::SetStartType(name, service.startType);
            if (error != 0)
                WriteLine(PreviousSiteText::RestoreFailed("service " + name, ToConsoleText(WinErrorText(error))));
        }
        if (!service.running || name.empty() || SiteService::IsRunning(name))
            continue;
        WriteLine(PreviousSiteText::StartingService(name));
        const DWORD error = SiteService::Start(name);
        if (error != 0)
            WriteLine(PreviousSiteText::RestoreFailed("service " + name, ToConsoleText(WinErrorText(error))));
    }
    for (const std::string& server : m_servers) {
        if (IsServerRegistered(server))
            continue;
        const std::string consolePath = ToConsoleText(server);
        WriteLine(PreviousSiteText::RegisteringServer(consolePath));
        try {
            CallServerEntry(server, "DllRegisterServer");
        } catch (const std::exception& error) {
            WriteLine(PreviousSiteText::RestoreFailed(consolePath, Reason(error.what())));
        }
    }
}
