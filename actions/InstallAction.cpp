/*
 * Checks for a console interruption as a step starts and decides whether its end reverts it.
 */
#include "actions/InstallAction.h"

#include "installer/common/ConsoleInterruption.h"
#include "installer/common/InstallSettings.h"

InstallAction::InstallAction() { ConsoleInterruption::StopIfRequested(); }

bool InstallAction::ShouldUndo(bool done) const
{
    return done && !m_committed && !g_settings.noRollback;
}
