// Where a site goes when no directory was given for it: the directory an
// installed site of that name already has, else a folder of Program Files.
// Neither function changes anything or fails; an unreadable registry only
// leaves the Program Files answer.
#pragma once

#include "installer/common/InstalledSite.h"
#include "installer/common/Product.h"

#include <string>
#include <vector>

// The unattended -site without -installDir: the recorded directory of the
// installed site of that name (any letter case), else Program Files joined
// with the site as typed.
std::string DirectoryForSite(const std::string& site, const std::string& uninstallKey = UninstallKey);

// The location the installer window shows first, from the sites it lists:
// the default site's directory, else the first listed site's, else Program
// Files joined with the product name.
std::string InteractiveDefaultDirectory(const std::vector<InstalledSite>& installedSites);
