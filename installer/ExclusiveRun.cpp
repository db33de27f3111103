/*
 * Turns a failed try for the installation lock into the run's end.
 */
#include "installer/ExclusiveRun.h"

#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/FrontEndTexts.h"
#include "installer/common/InstallationLock.h"

void TakeInstallationLockOrEnd(InstallationLock& lock)
{
    // ReportFatal never returns, so coming back means `lock` is held.
    if (!lock.TryTake())
        ReportFatal(AnotherInstallationRunningCaption, AnotherInstallationRunningBoxText(),
                    AnotherInstallationRunningLine(), ExitCode::AnotherRunGoesOn);
}
