#include "uninst/RemainingSiteServer.h"

#include "uninst/EntryValues.h"
#include "shared/UninstParam.h"

#include "installer/common/Product.h"
#include "installer/common/UninstallEntry.h"
#include "shared/InstalledSites.h"
#include "rudaz/Handles.h"

#include <windows.h>

namespace {

// When the entry was written: its installation, for entries only the
// installer writes. Zero when it cannot be read.
ULONGLONG EntryWriteTime(const std::string& site)
{
    RIDez::UniqueRegKey key;
    FILETIME written = {};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(site).c_str(), 0, KEY_QUERY_VALUE, key.put()) !=
            ERROR_SUCCESS ||
        RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, &written) != ERROR_SUCCESS)
        return 0;
    // The high half must be shifted up so that times compare as one number: high 1, low 0 gives
    // 4294967296, above high 0, low 4294967295.
    return (static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
}

std::string ExistingServerOf(const std::string& site)
{
    std::string text;
    UninstParam commands;
    if (!ReadEntryValue(site, UninstallEntry::UninstallParam, text) || !commands.ParseParams(text))
        return std::string();
    // The first command whose file exists wins; one naming a missing file is passed over.
    for (const UninstCommand& command : commands.Entries()) {
        if (command.kind == UnregSvr && GetFileAttributesA(command.argument.c_str()) != INVALID_FILE_ATTRIBUTES)
            return command.argument;
    }
    return std::string();
}

}  // namespace

RemainingServer NewestRemainingServer(const std::string& removedSite)
{
    RemainingServer newest;
    ULONGLONG newestTime = 0;
    for (const InstalledSite& site : ListInstalledSites(BaseSiteName)) {
        if (lstrcmpiA(site.name.c_str(), removedSite.c_str()) == 0)
            continue;
        const std::string dll = ExistingServerOf(site.name);
        const ULONGLONG written = EntryWriteTime(site.name);
        // The first site with a DLL is taken even at time 0, and a tie goes to the later one
        // listed: times 5, 0, 5 choose the third.
        if (dll.empty() || (!newest.site.empty() && written < newestTime))
            continue;
        newest = RemainingServer{site.name, dll};
        newestTime = written;
    }
    return newest;
}
