#include "actions/RestartRequired.h"

#include "actions/RebootDelete.h"
#include "rudaz/Handles.h"

#include <vector>

namespace {

struct QueuedPath {
    std::string path;
    // Empty for a path of the site itself.
    std::string holdingFolder;
};

struct QueuedByThisRun {
    std::string site;
    std::vector<QueuedPath> paths;
};

QueuedByThisRun& Queued()
{
    static QueuedByThisRun queued;
    return queued;
}

const char MakerKey[] = "SOFTWARE\\Tessaro";

void WriteValue(const std::string& site, const std::string& path)
{
    // A volatile key made where the maker's key is missing would make that
    // volatile too, and no lasting key (the journal of the next run) could be
    // made below it until the restart: the maker's key is made lasting first,
    // as the installation makes it.
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, MakerKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_QUERY_VALUE, nullptr,
                        &opened, nullptr) == ERROR_SUCCESS)
        RegCloseKey(opened);
    opened = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, RestartRequiredKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE,
                        nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return;
    RIDez::UniqueRegKey key(opened);
    RegSetValueExA(key.get(), RestartRequiredValueName(site).c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(path.c_str()), static_cast<DWORD>(path.size() + 1));
}

bool ReadValue(const std::string& site, std::string& path)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RestartRequiredKey, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return false;
    RIDez::UniqueRegKey key(opened);
    char buffer[MAX_PATH + 1] = {};
    DWORD type = 0;
    DWORD size = MAX_PATH;
    if (RegQueryValueExA(key.get(), RestartRequiredValueName(site).c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    path = buffer;
    return true;
}

// A later run that writes the site again, or this one, takes back
// deletions queued earlier; the site's value, which names the first of
// them, is then stale and goes, so that the registry never claims a restart
// that nothing waits for.
void ForgetRestartNoLongerOwed(const std::string& site)
{
    std::string path;
    if (!ReadValue(site, path) || IsQueuedForDeleteOnReboot(path))
        return;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RestartRequiredKey, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS)
        return;
    RIDez::UniqueRegKey key(opened);
    RegDeleteValueA(key.get(), RestartRequiredValueName(site).c_str());
    // The key holds only the sites' values: one left empty says nothing
    // either, and goes too.
    DWORD subkeys = 0;
    DWORD values = 0;
    if (RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr) == ERROR_SUCCESS &&
        subkeys == 0 && values == 0) {
        key.reset();
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, RestartRequiredKey);
    }
}

// The queued deletion is taken back first: the list names its paths by
// their short form, which a deleted path no longer has. When the path still
// cannot go, it is queued again, behind what was queued before it.
bool DeleteNow(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !CancelDeleteOnReboot(path))
        return false;
    const bool deleted = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryA(path.c_str()) != FALSE
                                                                 : DeleteFileA(path.c_str()) != FALSE;
    if (!deleted)
        ScheduleDeleteOnReboot(path);
    return deleted;
}

// The paths of this run still queued, in the order they were queued; what
// can go now (its holder has ended since) goes, and is no longer owed.
std::vector<QueuedPath> StillOwed()
{
    std::vector<QueuedPath> owed;
    for (const QueuedPath& queued : Queued().paths) {
        if (IsQueuedForDeleteOnReboot(queued.path) && !DeleteNow(queued.path))
            owed.push_back(queued);
    }
    return owed;
}

bool Queue(const std::string& path, const std::string& holdingFolder)
{
    if (!ScheduleDeleteOnReboot(path))
        return false;
    QueuedByThisRun& queued = Queued();
    queued.paths.push_back(QueuedPath{path, holdingFolder});
    // A value that names a deletion still queued stays as it is.
    std::string named;
    if (!queued.site.empty() && !(ReadValue(queued.site, named) && IsQueuedForDeleteOnReboot(named)))
        WriteValue(queued.site, path);
    return true;
}

// What the restart completes: the site's removal as soon as one path of the
// site itself waits, else the removal of the folder it was kept aside in.
std::string LineFor(const std::string& site, const std::vector<QueuedPath>& owed)
{
    for (const QueuedPath& queued : owed)
        if (queued.holdingFolder.empty())
            return RestartRequiredLine(site);
    return RestartRequiredForHoldingFolderLine(site, owed.front().holdingFolder);
}

}  // namespace

void SetRestartSignalSite(const std::string& site) { Queued().site = site; }

bool QueueForRestart(const std::string& path) { return Queue(path, std::string()); }

bool QueueHoldingFolderForRestart(const std::string& path, const std::string& holdingFolder)
{
    return Queue(path, holdingFolder);
}

bool RestartRequired() { return !StillOwed().empty(); }

std::string RestartRequiredValueName(const std::string& site) { return site.empty() ? std::string("Ostrane") : site; }

std::string RestartRequiredLine(const std::string& site)
{
    return "A restart of the computer is required to complete the removal of " +
           (site.empty() ? std::string("the files left behind") : site) + ".";
}

std::string RestartRequiredForHoldingFolderLine(const std::string& site, const std::string& holdingFolder)
{
    return "A restart of the computer is required to complete the removal of '" + holdingFolder + "', where " +
           (site.empty() ? std::string("the previous installation") : site) + " was kept aside during its replacement.";
}

std::string SignalRestartRequired(const std::string& site)
{
    const std::vector<QueuedPath> owed = StillOwed();
    if (owed.empty()) {
        // A run that neither queued nor took back anything has nothing to
        // revise (and loads no registry library for it: the usage text).
        if (!Queued().paths.empty() || AnyDeleteOnRebootCancelled())
            ForgetRestartNoLongerOwed(site);
        return std::string();
    }
    // What waits for the restart: the first path still queued, the others
    // are in the log.
    WriteValue(site, owed.front().path);
    return LineFor(site, owed);
}

DWORD ExitCodeWithRestart(DWORD exitCode, bool restartExitCodeWanted)
{
    return exitCode == 0 && restartExitCodeWanted && RestartRequired() ? RestartRequiredExitCode : exitCode;
}
