// Every site registers the one class of the configuration server, and the
// last registration wins. When the removed site's server took the class
// with it, another site that stays installed would be left without it; the
// site installed most recently among those left registers its own server
// again, as it was before the removed site came.
#pragma once

#include <string>

struct RemainingServer {
    std::string site;  // empty when no other site has a server to offer
    std::string dll;
};

// The server DLL of the other installed site whose Uninstall entry was
// written last, as its own "-unregSvr=" command names it; a site whose DLL
// is gone offers none. removedSite is skipped (compared ignoring case).
RemainingServer NewestRemainingServer(const std::string& removedSite);
