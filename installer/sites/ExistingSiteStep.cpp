#include "installer/sites/ExistingSiteStep.h"

#include "actions/PathUtil.h"
#include "installer/CurrentSite.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/Product.h"
#include "installer/sites/InstalledSites.h"
#include "installer/sites/SiteStepTexts.h"

void HandleExistingInstallation()
{
    std::vector<InstalledSite> installed = ListInstalledSites(BaseSiteName);
    const InstalledSite* site = FindInstalledSite(installed, CurrentSite());
    if (!site)
        return;
    ReportFatal(SiteStepTexts::SiteInstalledCaption,
                SiteStepTexts::SiteInstalledBox(site->name, site->version, site->installDir),
                SiteStepTexts::SiteInstalledLine(site->name, site->version, ToConsoleText(site->installDir)),
                ExitCode::UnexpectedError);
}
