// Reading one value of a site's Uninstall entry. The listing and the removal
// of installed sites treat an entry they cannot read like a missing one, so
// the read never fails.
#pragma once

#include "installer/common/Product.h"

#include <string>

// The value (REG_SZ or REG_EXPAND_SZ, expanded) of HKEY_LOCAL_MACHINE
// <uninstallKey>\<site>, or empty when anything fails.
std::string ReadUninstallValue(const std::string& site, const std::string& valueName,
                               const std::string& uninstallKey = UninstallKey);
