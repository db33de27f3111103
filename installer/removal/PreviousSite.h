// What an installation keeps of the site it replaces, from just before the
// old site's removal until the new installation commits or fails. The old
// site's files are set aside (KeptFiles), the registry keys its uninstall
// parameters name and its Uninstall entry are read (KeptRegistryKey), and
// whether the service of its server executable was running is noted. A new
// installation that fails gives the old site back; one that commits drops
// what was kept and starts the service again that ran before.
#pragma once

#include "installer/removal/KeptFiles.h"
#include "installer/removal/KeptRegistryKey.h"

#include <memory>
#include <string>
#include <vector>

// Contract: Keep is called before the old site's uninstaller runs. When the
// site cannot be kept aside, it writes a warning line (and asks with a
// question box in interactive mode, whose No ends the run with 107) and the
// replacement goes on as if nothing were kept. Commit, after the new
// installation's commit, drops what was kept and starts the new site's
// service when the old one ran; its failure is a warning, never an error.
// The destructor of an uncommitted object that kept a site restores it
// (files, entry and keys, then the registrations through the old site's own
// programs, then the service's start), line by line and without throwing;
// with -noRollback it only drops what was kept. It must therefore be
// destroyed after every install action of the new installation.
class PreviousSite {
public:
    PreviousSite() = default;
    ~PreviousSite();
    PreviousSite(const PreviousSite&) = delete;
    PreviousSite& operator=(const PreviousSite&) = delete;

    void Keep(const std::string& site, const std::string& version);
    void Commit(const std::string& newMainExePath) noexcept;

    bool IsKept() const { return m_files != nullptr; }

private:
    struct KeptService {
        std::string executable;
        std::string name;  // empty when no service named it
        bool running = false;
        // An administrator may have made it start with Windows; its own
        // registration would make it start on demand again.
        bool startTypeKnown = false;
        DWORD startType = 0;
    };

    void KeepFromParameters(const std::string& site);
    // Whether the removal took anything: a removal that stopped before its
    // first step leaves nothing to restore, and no line says otherwise.
    bool AnythingRemoved() const;
    void Restore() noexcept;
    void RestoreRegistrations() noexcept;
    void ReportNotKept(const std::string& reason);

    std::string m_site;
    std::string m_version;
    std::unique_ptr<KeptFiles> m_files;
    std::vector<KeptRegistryKey> m_keys;
    std::vector<KeptService> m_services;
    std::vector<std::string> m_servers;
};

// The holding folder for the files of a site installed in directory:
// "~" + its last component + ".kept" in the root of its volume, where hard
// links reach and no directory the uninstaller removes holds it. Throws
// SystemError when the volume cannot be found.
std::string HoldingFolderFor(const std::string& directory);
