#include "actions/InstallAction.h"

#include "installer/common/InstallSettings.h"

bool InstallAction::ShouldUndo(bool done) const
{
    return done && !m_committed && !g_settings.noRollback;
}
