#include "shared/TargetLocationChecks.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/TextConversion.h"
#include "actions/ActionTexts.h"
#include "actions/PathUtil.h"
#include "actions/ShortcutSet.h"
#include "shared/SiteName.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/Product.h"
#include "shared/InstalledSites.h"
#include "rudaz/LongPath.h"
#include "rudaz/Paths.h"
#include "rudaz/SpecialFolders.h"

#include <windows.h>

#include <exception>
#include <vector>

namespace {

// The limits count what the ANSI functions pass on: one wide character per
// character, whatever its bytes.
size_t CharacterCount(const std::string& path) { return CodePageToWide(path, CP_ACP).size(); }

std::string StartMenuFolderOf(const std::string& site)
{
    std::string programs = RIDez::ProgramsFolder();
    return programs.empty() ? std::string() : JoinPath(programs, MakerPrefix + site);
}

// Installed and given directories in one spelling: long names, no
// long-path prefix, letters in either case.
bool SameDirectory(const std::string& a, const std::string& b)
{
    return lstrcmpiA(WithoutLongPathPrefix(a).c_str(), WithoutLongPathPrefix(b).c_str()) == 0;
}

// An installed site of another name recorded in this directory; empty when none.
std::string OtherSiteIn(const std::string& directory, const std::string& site)
{
    for (const InstalledSite& installed : ListInstalledSites(BaseSiteName)) {
        if (SameSiteName(installed.name, site) || installed.installDir.empty())
            continue;
        try {
            // An entry may hold the short or the long-path form of its directory.
            if (SameDirectory(InstallationDirectoryForm(installed.installDir), directory))
                return installed.name;
        } catch (const std::exception&) {
            // A directory Windows cannot form is no directory we could install into.
        }
    }
    return std::string();
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsAbsolute(const std::string& typed)
{
    const bool driveRoot = typed.size() >= 3 && IsDriveLetter(typed[0]) && typed[1] == ':' && IsSeparator(typed[2]);
    const bool share = typed.size() >= 2 && IsSeparator(typed[0]) && IsSeparator(typed[1]);
    return driveRoot || share;
}

void Refuse(const std::string& directory, const std::string& reason)
{
    static const FatalFailure Unusable = {ActionTexts::InvalidTargetDirectoryCaption,
                                          ExitCode::DirectoryCreationFailedInteractive,
                                          ExitCode::DirectoryCreationFailedUnattended};
    ReportFatal(Unusable, ActionTexts::UnusableTargetBox(directory, reason),
                ActionTexts::UnusableTargetLine(ToConsoleText(directory), ToConsoleText(reason)));
}

}  // namespace

std::string TypedDirectoryProblem(const std::string& typed, TypedOn where, std::string& full)
{
    if (!IsAbsolute(typed)) {
        const bool rooted = !typed.empty() && IsSeparator(typed[0]);
        return rooted && where == TypedOn::CommandLine ? ActionTexts::NoDriveOnCommandLineReason
                                                       : ActionTexts::NotAbsoluteReason;
    }
    if (!FormWithinLimit(typed, full))
        return ActionTexts::PathTooLongReason(typed, MaxDirectoryPathLength);
    return std::string();
}

bool FormWithinLimit(const std::string& path, std::string& full)
{
    try {
        full = InstallationDirectoryForm(path);
        return true;
    } catch (const SystemError& error) {
        if (error.ErrorCode() != ERROR_FILENAME_EXCED_RANGE)
            throw;
        return false;
    }
}

std::string TypedDirectoryOrEnd(const std::string& typed, TypedOn where)
{
    std::string full;
    const std::string problem = TypedDirectoryProblem(typed, where, full);
    if (!problem.empty())
        Refuse(typed, problem);
    return full;
}

bool FindOverlongSitePath(const std::string& directory, const std::string& site, OverlongPath& found)
{
    std::vector<OverlongPath> paths = {{directory, MaxDirectoryPathLength}};
    for (const char* name :
         {MainExeName, UninstallerName, ControlPanelName, SettingsToolName, ConfigServerName, LongestPackageFileName})
        paths.push_back({JoinPath(directory, name), MaxFilePathLength});
    const std::string startMenuFolder = StartMenuFolderOf(site);
    if (!startMenuFolder.empty()) {
        paths.push_back({startMenuFolder, MaxDirectoryPathLength});
        paths.push_back({ControlPanelShortcut(startMenuFolder, site, directory).linkPath, MaxFilePathLength});
        paths.push_back({UninstallShortcut(startMenuFolder, site, directory, std::string()).linkPath,
                         MaxFilePathLength});
    }
    const std::string adminTools = RIDez::CommonAdminToolsFolder();
    if (!adminTools.empty())
        paths.push_back({AdminToolsShortcut(adminTools, site, directory).linkPath, MaxFilePathLength});
    for (const OverlongPath& candidate : paths) {
        if (CharacterCount(candidate.path) > candidate.limit) {
            found = candidate;
            return true;
        }
    }
    return false;
}

std::string TargetLocationProblem(const std::string& directory)
{
    if (IsRootOrDevicePath(directory))
        return ActionTexts::RootTargetReason;
    const std::string site = SiteFromDirectory(BaseSiteName, directory);
    OverlongPath overlong;
    if (FindOverlongSitePath(directory, site, overlong))
        return ActionTexts::PathTooLongReason(overlong.path, overlong.limit);
    const std::string other = OtherSiteIn(directory, site);
    if (!other.empty())
        return ActionTexts::TakenByOtherSiteReason(other);
    return std::string();
}

void RefuseUnusableTargetLocation(const std::string& directory)
{
    const std::string reason = TargetLocationProblem(directory);
    if (!reason.empty())
        Refuse(directory, reason);
}
