// Which sites' uninstall parameters open with the resource-sharing command:
// the default site shares its resources with the sibling product, a named
// site never does, whatever its directory's letter case.
#include "installer/InstallationSequence.h"
#include "shared/SiteName.h"
#include "installer/common/Product.h"

#include <gtest/gtest.h>

namespace {

TEST(InitialUninstallParams, OnlyTheDefaultSiteSharesResources)
{
    const std::string sharing = "\"-shareResWith=Quellmere\"";
    const struct {
        const char* directory;
        std::string params;
    } cases[] = {
        // the default site's own directory
        {"C:\\Srv\\Ostrane", sharing},
        // any other directory name is the default site too
        {"D:\\Program Files\\Tessaro", sharing},
        // named sites, also in another letter case
        {"C:\\Srv\\Ostrane-Lab", ""},
        {"C:\\Srv\\OSTRANE-lab", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InitialUninstallParams(SiteFromDirectory(BaseSiteName, c.directory)), c.params) << c.directory;
}

}  // namespace
