/*
 * Holds one cleanup function and turns its false result into the end of the run; with none set,
 * the run goes on.
 */
#include "installer/InterruptedRunCleanup.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/common/ExitCodes.h"

namespace {

InterruptedRunCleanup g_cleanup = nullptr;

}  // namespace

void SetInterruptedRunCleanup(InterruptedRunCleanup cleanup) { g_cleanup = cleanup; }

void CleanUpInterruptedRunOrEnd(const std::string& site)
{
    if (g_cleanup && !g_cleanup(site))
        throw SilentExit(ExitCode::JournalNotCleanedUp);
}
