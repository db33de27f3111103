/*
 * Forwards to the removal, keeping its callers apart from it.
 */
#include "installer/sites/ExistingSiteStep.h"

#include "installer/removal/RemoveExistingInstallation.h"

void HandleExistingInstallation(PreviousSite& previous) { RemoveExistingInstallation(previous); }
