/*
 * Derives the program paths and the default-site flag from directory and site; the comparison with
 * BaseSiteName is case-sensitive.
 */
#include "installer/common/RunContext.h"

#include "installer/common/Product.h"
#include "rudaz/Paths.h"

RunContext MakeRunContext(const std::string& installDir, const std::string& site)
{
    RunContext run;
    run.installDir = installDir;
    run.site = site;
    run.mainExePath = JoinPath(installDir, MainExeName);
    run.uninstallerPath = JoinPath(installDir, UninstallerName);
    run.defaultSite = site == BaseSiteName;
    return run;
}
