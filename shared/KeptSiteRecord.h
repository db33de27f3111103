// The durable record of a site kept aside for its replacement, beside the
// replacing run's journal (the subkey of the journal's key named like the
// site): its version, the holding folder and what it holds, the keys whose
// values are copied into numbered subkeys of the record, the services and
// servers to register again. A run that is ended outright (a deployment
// tool's time-out, a power loss) anywhere between keeping the old site and
// committing leaves it for the next run, which gives the old site back from
// it. Every write is flushed at once.
//
// The mark "dropping" is the replacement's commit: from then on what was
// kept is only to be deleted, and the journal that the same run may still
// have left undoes nothing any more. The replacing run therefore sets it
// before it deletes its journal, and deletes the record only after that.
#pragma once

#include "shared/KeptFiles.h"

#include <windows.h>

#include <string>
#include <vector>

// The service of a kept site's server executable, as it was.
struct KeptService {
    std::string executable;
    bool running = false;
    // An administrator may have made it start with Windows; its own
    // registration would make it start on demand again.
    bool startTypeKnown = false;
    DWORD startType = 0;
};

struct KeptSite {
    std::string version;
    std::string holdingFolder;
    std::vector<KeptFiles::Kept> files;
    std::vector<std::string> directories;
    // Key texts; the values of the n-th (from 1) are in HeldKeyText(site, n).
    std::vector<std::string> keys;
    std::vector<KeptService> services;
    std::vector<std::string> servers;
    bool dropping = false;
};

// Writing is best effort, as the journal's is: a record that cannot be
// written only means that a killed run would not be undone.
namespace KeptSiteRecord {

// Starts the record of site, replacing an earlier one, before the holding
// folder is made: a run ended right after still names the folder it made.
void Begin(const std::string& site, const std::string& version, const std::string& holdingFolder);
// The key text under which the n-th kept key's values are held.
std::string HeldKeyText(const std::string& site, size_t n);
// Adds what was kept, once all of it is and before the removal begins.
void Complete(const std::string& site, const KeptSite& kept);
void MarkDropping(const std::string& site);
// False when site has no record; throws std::exception when one exists and
// cannot be read.
bool Read(const std::string& site, KeptSite& kept);
// The record with the values it holds.
void Delete(const std::string& site);

}  // namespace KeptSiteRecord
