#include "installer/removal/RemoveExistingInstallation.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "actions/AdminOnlyFolder.h"
#include "actions/ChildOutput.h"
#include "installer/CurrentSite.h"
#include "installer/InstallProgress.h"
#include "installer/common/Console.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/Product.h"
#include "installer/common/RunLog.h"
#include "installer/common/UninstallEntry.h"
#include "shared/PreviousSite.h"
#include "installer/removal/RemovalTexts.h"
#include "installer/removal/RunUninstaller.h"
#include "shared/UninstallValues.h"
#include "payload/ResourceIds.h"
#include "payload/ZlibExtract.h"
#include "rudaz/Paths.h"
#include "rudaz/SpecialFolders.h"
#include "shared/UninstParam.h"
#include "shared/UninstallerCopySweep.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

const int kCopyRetries = 10;

std::string RandomCopyName()
{
    // The longest name is 6 + 4 + 4 = 14 characters and a zero, so 20 is enough. The remainder by
    // 9999 gives 0 to 9998, which always fits four digits.
    char name[20];
    std::snprintf(name, sizeof name, "uninst%04d.exe", std::rand() % 9999);
    return name;
}

// About as many lines as the uninstaller writes: one for each of its
// commands, and its own before and after them.
int ExpectedRemovalLines(const std::string& site)
{
    UninstParam commands;
    commands.ParseParams(ReadUninstallValue(site, UninstallEntry::UninstallParam));
    return static_cast<int>(commands.Entries().size()) + 3;
}

// True when the uninstaller removed the site; otherwise the text of why not.
bool RunRemoval(const std::string& site, const std::string& version, const std::string& uninstallString,
                std::string& failure)
{
    try {
        const std::string command = NeedsOwnUninstaller(version)
                                        ? "\"" + CopyOwnUninstallerToTemp() + "\" \"" + site + "\""
                                        : uninstallString;
        WriteLine("");
        SYSTEMTIME started = {};
        GetLocalTime(&started);
        InstallProgress::RemovalStarted(ExpectedRemovalLines(site));
        DWORD result = RunUninstaller(command);
        InstallProgress::RemovalEnded();
        SYSTEMTIME ended = {};
        GetLocalTime(&ended);
        WriteLine("");
        // Its lines are in our log already; its own log may hold more.
        const std::string ownLog = FindDefaultLogOfRun(site, "uninstall", started, ended);
        if (!ownLog.empty())
            RunLog::Instance().Note(RunLogText::ChildLogLine(ownLog));
        if (result == 0)
            return true;
        LogFailedChild("the removal of the existing installation", command, result);
        failure = RemovalText::ResultFailed(result);
    } catch (const InstallError& error) {
        InstallProgress::RemovalEnded();
        failure = RemovalText::LaunchFailed(error.what());
    } catch (const std::exception& error) {
        InstallProgress::RemovalEnded();
        failure = error.what();
    }
    return false;
}

}  // namespace

void (*g_writeOwnUninstaller)(const std::string& path, unsigned short resourceId) = &ExtractZlibResource;

// At the first differing character the order is decided: "4.06" is below, "4.07" is equal and so
// not below, and "4.1" is not below because '1' sorts after '0'.
bool NeedsOwnUninstaller(const std::string& version) { return std::strcmp(version.c_str(), "4.07") < 0; }

std::string CopyOwnUninstallerToTemp()
{
    const std::string temporary = RIDez::TempFolder();
    if (temporary.empty())
        throw AException(RemovalText::TemporaryPathFailed(GetLastError()));
    // The uninstaller runs with this run's rights: not from the temporary
    // directory itself, where any user may put a library beside it or swap
    // the program before it starts.
    const std::string directory = CreateAdminOnlyFolder(temporary, UninstallerFolderName);
    if (directory.empty())
        throw AException(RemovalText::CopyFailed(FailedCallText("CreateDirectory()", GetLastError()).c_str()));
    std::srand(GetTickCount() ^ GetCurrentProcessId());
    std::string candidate = JoinPath(directory, UninstallerName);
    for (int retry = 0;; ++retry) {
        try {
            g_writeOwnUninstaller(candidate, IDR_UNINSTALLER);
            // Written and run under this run's lock, which every sweep of
            // leftover copies takes: no hold is needed until it has ended.
            QueueUninstallerCopyForRestart(candidate, directory);
            return candidate;
        } catch (const std::exception& error) {
            if (retry == kCopyRetries) {
                RemoveDirectoryA(directory.c_str());
                throw AException(RemovalText::CopyFailed(error.what()));
            }
        }
        candidate = JoinPath(directory, RandomCopyName());
    }
}

void RemoveExistingInstallation(PreviousSite& previous)
{
    const std::string& site = CurrentSite();
    const std::string version = ReadUninstallValue(site, UninstallEntry::Version);
    const std::string uninstallString = ReadUninstallValue(site, UninstallEntry::UninstallString);
    // Without both values there is nothing to run, so previous stays untouched.
    if (version.empty() || uninstallString.empty())
        return;
    WriteLine(RemovalText::Uninstalling(site, version));
    // Has to come before RunRemoval, because afterwards the uninstaller may have taken away what
    // is to be kept.
    previous.Keep(site, version);
    std::string failure;
    if (RunRemoval(site, version, uninstallString, failure))
        return;
    // The question begins with its own full stop, so one at the end of the failure text would be
    // doubled.
    if (!failure.empty() && failure.back() == '.')
        failure.pop_back();
    StepFailure step{RemovalText::Caption, RemovalText::Question, RemovalText::CancelReason, RemovalText::AbortSuffix,
                     ExitCode::UninstallationFailed, true, true};
    ApplyFailurePolicy(step, failure);
}
