// Entry point of the installer program.
#include "installer/Driver.h"
#include "installer/InterruptedRunCleanup.h"
#include "rudaz/LibrarySearch.h"
#include "uninst/InterruptedInstallation.h"

namespace {

bool CleanUpWithTheUninstallersExecutor(const std::string& site)
{
    JournalCleanup result = CleanUpInterruptedInstallation(site);
    // Any result other than these three is reported to the installer as a failed cleanup.
    return result == JournalCleanup::None || result == JournalCleanup::CleanedUp || result == JournalCleanup::Restored;
}

}  // namespace

int main()
{
    // Both calls come before RunInstaller so that they are in effect for the whole run.
    RIDez::RestrictLibrarySearch();
    SetInterruptedRunCleanup(CleanUpWithTheUninstallersExecutor);
    return RunInstaller();
}
