#include "installer/CurrentSite.h"

#include "actions/RestartRequired.h"

namespace {
std::string g_currentSite;
}

void SetCurrentSite(const std::string& site)
{
    g_currentSite = site;
    // What the run queues for the restart from now on is the site's.
    SetRestartSignalSite(site);
}

const std::string& CurrentSite() { return g_currentSite; }
