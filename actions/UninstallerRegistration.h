// The install action that enters a site in the Windows list of installed
// programs: its Uninstall entry with the command line of its uninstaller and
// the uninstall parameter string the earlier actions built. It is the last
// action to append a command, so the string it stores is complete.
#pragma once

#include "actions/InstallAction.h"
#include "installer/common/RunContext.h"

#include <windows.h>

#include <string>

// Bytes as the list of installed programs counts them: KiB, rounded up.
DWORD SizeInKiB(unsigned long long bytes);

// Contract: construction deletes the site's old entry (so no value of an
// earlier registration survives), appends the "-delRegKey=" command of the
// entry, and writes the six values, then the standard ones that the list of
// installed programs reads (version, publisher, location, the installed
// size from installedBytes, no modify or repair, the quiet uninstall
// command, the web address); a failure goes through the failure
// policy (113) and leaves the action not done, so a partly written entry is
// never removed by a later rollback. Destruction of a done, uncommitted
// action deletes the entry again; that never throws.
class UninstallerRegistration final : public InstallAction {
public:
    UninstallerRegistration(const RunContext& run, const std::string& displayName, const std::string& version,
                            unsigned long long installedBytes = 0);
    ~UninstallerRegistration();

    const std::string& KeyPath() const { return m_keyPath; }

private:
    void Register(const RunContext& run, const std::string& displayName, const std::string& version,
                  unsigned long long installedBytes);
    void Undo() noexcept;

    std::string m_keyPath;  // below HKEY_LOCAL_MACHINE
    bool m_done = false;
};

// Told the name of each string value just before it is written; null in the
// product. A test makes the key refuse writes from a chosen value on, which
// no single access list can do to a key the action has just written to.
using EntryValueWriteHook = void (*)(const char* valueName);
extern EntryValueWriteHook g_entryValueWriteHook;
