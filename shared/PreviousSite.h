// What an installation keeps of the site it replaces, from just before the
// old site's removal until the new installation commits or fails. The old
// site's files are set aside (KeptFiles), the registry keys its uninstall
// parameters name and its Uninstall entry are read (KeptRegistryKey), and
// whether the service of its server executable was running is noted. A new
// installation that fails gives the old site back; one that commits drops
// what was kept and starts the service again that ran before. All of it is
// also recorded (KeptSiteRecord) before the removal begins, so that the
// cleanup after a run that was ended outright gives the old site back the
// same way.
#pragma once

#include "shared/KeptFiles.h"
#include "shared/KeptRegistryKey.h"
#include "shared/KeptSiteRecord.h"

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
// destroyed after every install action of the new installation, and after
// the run's journal is deleted: the installation's action list, which owns
// it, does so. Commit deletes the journal itself, between marking the record
// and deleting it.
//
// For the cleanup after a run that was ended outright, TakeOver adopts what
// the record of a site says (and throws std::exception when it cannot be
// read); GiveBack then restores as the destructor would, Drop finishes a
// commit that was cut short, and LeaveForLater leaves the record for the
// next run. Each of them deletes the record but LeaveForLater.
class PreviousSite {
public:
    enum class Recorded {
        Nothing,     // no record of the site
        ToGiveBack,  // the run that kept it did not commit
        ToDrop,      // it committed; its journal undoes nothing
    };

    PreviousSite() = default;
    ~PreviousSite();
    PreviousSite(const PreviousSite&) = delete;
    PreviousSite& operator=(const PreviousSite&) = delete;

    void Keep(const std::string& site, const std::string& version);
    void Commit(const std::string& newMainExePath) noexcept;
    // The durable half of Commit, for the moment the run has done every
    // step: a run ended after it only has what was kept dropped by the next.
    void MarkCommitted() noexcept;

    bool IsKept() const { return m_files != nullptr; }
    // The kept site's programs that a replacement starts and waits for (its
    // main program and its uninstaller); empty when nothing is kept.
    std::vector<std::string> KeptPrograms() const;
    // The directories of the kept site, which its installation recorded as
    // its own; empty when nothing is kept.
    std::vector<std::string> Directories() const
    {
        return m_files ? m_files->Directories() : std::vector<std::string>();
    }

    Recorded TakeOver(const std::string& site);
    // Whether the removal took anything: a removal that stopped before its
    // first step leaves nothing to restore, and no line says otherwise.
    bool AnythingRemoved() const;
    void GiveBack() noexcept;
    void Drop() noexcept;
    void LeaveForLater() noexcept;

private:
    void KeepFromParameters(const std::string& site);
    void Record();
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

// Stops for tests, null in the product: each is called at one instant
// between two durable writes of the commit or of the drop, where a test ends
// the process outright to see what the next run makes of what is left.
namespace PreviousSiteStop {
// The record is marked committed; the journal is still there (in the
// installation's list, which commits the two first, and in Commit).
extern void (*markedBeforeJournalEnd)();
// The journal is gone; the holding folder and the record are still there.
extern void (*journalEndedBeforeRecordDeletion)();
// -noRollback's drop: the record is marked; the holding folder is still there.
extern void (*markedBeforeFolderDeletion)();
}  // namespace PreviousSiteStop

// The holding folder for the files of a site installed in directory:
// "~" + its last component + ".kept" in the root of its volume, where hard
// links reach and no directory the uninstaller removes holds it. Throws
// SystemError when the volume cannot be found.
std::string HoldingFolderFor(const std::string& directory);
