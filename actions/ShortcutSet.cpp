#include "actions/ShortcutSet.h"

#include "installer/common/Product.h"
#include "installer/common/UninstallEntry.h"
#include "rudaz/Paths.h"

namespace {

// Shared by the start-menu and the administrative-tools link, so both carry the same file name:
// site "Main" gives "Main Control Panel.lnk".
std::string ControlPanelLinkName(const std::string& site) { return site + " Control Panel.lnk"; }

}  // namespace

ShortcutParameters ControlPanelShortcut(const std::string& startMenuFolder, const std::string& site,
                                        const std::string& installDir)
{
    ShortcutParameters p;
    p.linkPath = JoinPath(startMenuFolder, ControlPanelLinkName(site));
    p.target = JoinPath(installDir, ControlPanelName);
    p.workingDirectory = installDir;
    p.description = std::string(MakerPrefix) + site + " " + ProductVersion + " Control Panel";
    return p;
}

ShortcutParameters UninstallShortcut(const std::string& startMenuFolder, const std::string& site,
                                     const std::string& installDir, const std::string& uninstallerPath)
{
    ShortcutParameters p;
    p.linkPath = JoinPath(startMenuFolder, "Uninstall " + site + ".lnk");
    p.target = uninstallerPath;
    // Built by the same helper as the uninstall command in the registry, so both ways of starting
    // the uninstaller name the site identically.
    p.arguments = UninstallEntry::SiteArgument(site);
    p.workingDirectory = installDir;
    p.description = std::string("Uninstall ") + ProductName + " " + ProductVersion;
    return p;
}

ShortcutParameters AdminToolsShortcut(const std::string& adminToolsFolder, const std::string& site,
                                      const std::string& installDir)
{
    ShortcutParameters p;
    p.linkPath = JoinPath(adminToolsFolder, ControlPanelLinkName(site));
    p.target = JoinPath(installDir, ControlPanelName);
    p.workingDirectory = installDir;
    // Among the administrative tools the product is named, not the site.
    p.description = std::string(ProductName) + " " + ProductVersion + " Control Panel";
    return p;
}

ShortcutSet::ShortcutSet(const std::string& startMenuFolder, const std::string& adminToolsFolder,
                         const std::string& site, const std::string& installDir,
                         const std::string& uninstallerPath)
{
    try {
        if (!startMenuFolder.empty()) {
            m_controlPanel.reset(new ShortcutAction(ControlPanelShortcut(startMenuFolder, site, installDir)));
            m_uninstall.reset(
                new ShortcutAction(UninstallShortcut(startMenuFolder, site, installDir, uninstallerPath)));
        }
        if (!adminToolsFolder.empty())
            m_adminTools.reset(new ShortcutAction(AdminToolsShortcut(adminToolsFolder, site, installDir)));
    } catch (...) {
        // The destructor will not run for a set that was never made.
        DestroyMembers();
        throw;
    }
}

void ShortcutSet::Commit()
{
    m_committed = true;
    for (ShortcutAction* member : {m_controlPanel.get(), m_uninstall.get(), m_adminTools.get()})
        if (member)
            member->Commit();
}

// Explicit resets give creation order, whereas the language would destroy the members in reverse.
// Each reset leaves a null pointer, so the implicit member destruction that follows cannot undo a
// link twice.
void ShortcutSet::DestroyMembers() noexcept
{
    m_controlPanel.reset();
    m_uninstall.reset();
    m_adminTools.reset();
}
