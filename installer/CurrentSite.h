// The site this run installs. It is derived once from the installation
// directory and read by the actions that name things after the site.
#pragma once

#include <string>

void SetCurrentSite(const std::string& site);
const std::string& CurrentSite();
