// Reading the installed sites for the window until the site steps provide
// their own listing; same contract: never throws, damaged entries left out.
#pragma once

#include "installer/common/InstalledSite.h"

#include <string>
#include <vector>

std::vector<InstalledSite> ListInstalledSites(const std::string& baseSite);
std::string InteractiveDefaultDirectory(const std::vector<InstalledSite>& sites);
