/*
 * Composes the lines expected for registering a site and for rolling that back. Both directions
 * take their links from SiteLinkPaths and decide on the association through OwnsAssociation, so a
 * change there reaches the two together. The variant for the real server starts from the common
 * list and adds one line.
 */
#include "tests/support/RegistrationLines.h"

#include "package/ServiceName.h"
#include "tests/support/SiteRegistrations.h"

namespace {

// The comparison is exact and sensitive to case, so the association lines appear for this one site
// name only.
bool OwnsAssociation(const std::string& site) { return site == "Ostrane"; }

}  // namespace

std::vector<std::string> SiteLinkPaths(const std::string& site)
{
    const std::string folder = StartMenuFolderOf(site);
    std::vector<std::string> links{folder + "\\" + site + " Control Panel.lnk", folder + "\\Uninstall " + site + ".lnk"};
    const std::string admin = AdminToolsLinkOf(site);
    // An empty path means the site has no such link; the list then holds two links, not three.
    if (!admin.empty())
        links.push_back(admin);
    return links;
}

std::vector<std::string> CreatingShortcutLines(const std::string& site)
{
    std::vector<std::string> lines;
    for (const auto& link : SiteLinkPaths(site))
        lines.push_back("Creating shortcut " + link);
    return lines;
}

std::vector<std::string> ShortcutRollbackLines(const std::string& site)
{
    std::vector<std::string> lines;
    for (const auto& link : SiteLinkPaths(site))
        lines.push_back("Rollback: removing previously created shortcut " + link);
    // The folder comes last, after the links it holds.
    lines.push_back("Rollback: removing previously created " + StartMenuFolderOf(site));
    return lines;
}

std::vector<std::string> RegistrationLines(const std::string& dir, const std::string& site)
{
    std::vector<std::string> lines = CreatingShortcutLines(site);
    if (OwnsAssociation(site))
        lines.push_back(RegisteringAssociationLine);
    lines.push_back("Registering service " + dir + "\\Ostrane.exe");
    lines.push_back("Registering server " + dir + "\\OstraneCfgManip.dll");
    lines.push_back(RegisteringUninstallerLine);
    return lines;
}

std::vector<std::string> RealServerRegistrationLines(const std::string& dir, const std::string& site)
{
    // The list ends with service, server and uninstaller, so end() - 2 is the place right behind
    // the service line. Three links and the association make seven lines, and the new one gets
    // index 5.
    std::vector<std::string> lines = RegistrationLines(dir, site);
    // Before the COM server's and the uninstaller's lines.
    lines.insert(lines.end() - 2,
                 "Ostrane: service " + OstranePackage::ServiceNameForDirectory(dir) + " registered for " + dir);
    return lines;
}

std::vector<std::string> RegistrationRollbackLines(const std::string& dir, const std::string& site)
{
    // Rollback runs against the order of registration: uninstaller, server, service, association,
    // then shortcuts. The shortcuts among themselves keep the order in which they were created.
    std::vector<std::string> lines{UnregisteringUninstallerLine,
                                   "Rollback: unregistering previously registered server " + dir + "\\OstraneCfgManip.dll",
                                   "Rollback: unregistering previously registered service " + dir + "\\Ostrane.exe"};
    if (OwnsAssociation(site))
        lines.push_back(AssociationRollbackLine);
    for (const auto& line : ShortcutRollbackLines(site))
        lines.push_back(line);
    return lines;
}
