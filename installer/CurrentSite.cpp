/*
 * Holds one process-wide site name, empty until SetCurrentSite stores one.
 */
#include "installer/CurrentSite.h"

namespace {
std::string g_currentSite;
}

void SetCurrentSite(const std::string& site) { g_currentSite = site; }

const std::string& CurrentSite() { return g_currentSite; }
