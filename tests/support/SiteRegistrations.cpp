#include "tests/support/SiteRegistrations.h"

#include "installer/common/UninstallEntry.h"
#include "tests/support/TestRegistry.h"

#include <windows.h>

void RemoveSiteRegistrations(const std::string& site)
{
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(site));
}
