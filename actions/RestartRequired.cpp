#include "actions/RestartRequired.h"

#include "actions/RebootDelete.h"
#include "rudaz/Handles.h"

#include <vector>

namespace {

std::vector<std::string>& QueuedPaths()
{
    static std::vector<std::string> paths;
    return paths;
}

}  // namespace

void NoteQueuedForRestart(const std::string& path) { QueuedPaths().push_back(path); }

bool RestartRequired() { return !QueuedPaths().empty(); }

std::string RestartRequiredValueName(const std::string& site) { return site.empty() ? std::string("Ostrane") : site; }

std::string RestartRequiredLine(const std::string& site)
{
    return "A restart of the computer is required to complete the removal of " +
           (site.empty() ? std::string("the files left behind") : site) + ".";
}

namespace {

// A later run that writes the site again takes back the deletions an
// earlier one queued; the site's value, which names the first of them, is
// then stale and goes, so that the registry never claims a restart that
// nothing waits for.
void ForgetRestartNoLongerOwed(const std::string& site)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RestartRequiredKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &opened) !=
        ERROR_SUCCESS)
        return;
    RIDez::UniqueRegKey key(opened);
    const std::string name = RestartRequiredValueName(site);
    char path[MAX_PATH + 1] = {};
    DWORD type = 0;
    DWORD size = MAX_PATH;
    if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(path), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return;
    if (!IsQueuedForDeleteOnReboot(path))
        RegDeleteValueA(key.get(), name.c_str());
}

const char MakerKey[] = "SOFTWARE\\Tessaro";

}  // namespace

std::string SignalRestartRequired(const std::string& site)
{
    if (!RestartRequired()) {
        if (AnyDeleteOnRebootCancelled())
            ForgetRestartNoLongerOwed(site);
        return std::string();
    }
    // A volatile key made where the maker's key is missing would make that
    // volatile too, and no lasting key (the journal of the next run) could be
    // made below it until the restart: the maker's key is made lasting first,
    // as the installation makes it.
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, MakerKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_QUERY_VALUE, nullptr,
                        &opened, nullptr) == ERROR_SUCCESS)
        RegCloseKey(opened);
    opened = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, RestartRequiredKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE,
                        nullptr, &opened, &disposition) == ERROR_SUCCESS) {
        RIDez::UniqueRegKey key(opened);
        // What waits for the restart: the first path queued, the others
        // are in the log.
        const std::string& first = QueuedPaths().front();
        RegSetValueExA(key.get(), RestartRequiredValueName(site).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(first.c_str()), static_cast<DWORD>(first.size() + 1));
    }
    return RestartRequiredLine(site);
}

DWORD ExitCodeWithRestart(DWORD exitCode, bool restartExitCodeWanted)
{
    return exitCode == 0 && restartExitCodeWanted && RestartRequired() ? RestartRequiredExitCode : exitCode;
}
