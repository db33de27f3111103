// Cleaning up after a test that installs a site for real: everything the
// installer registers for a site is removed again, whatever the run left.
// Raw Win32 calls, so that the cleanup does not lean on the code under test.
#pragma once

#include <string>

// Removes the site's Uninstall entry (a missing one is fine).
void RemoveSiteRegistrations(const std::string& site);
