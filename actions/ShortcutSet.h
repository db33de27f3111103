// The shortcuts of a site: the control panel and the uninstaller in the
// site's start-menu folder, and the control panel once more among the
// administrative tools when Windows has such a folder.
#pragma once

#include "actions/ShortcutAction.h"

#include <memory>
#include <string>

// Contract: the constructor creates the links in the order control panel,
// uninstall, administrative tools (the first two only when startMenuFolder
// is not empty, the last only when adminToolsFolder is not empty). When one of them ends the run, the links made before it are
// undone before the failure travels on. Commit commits every member;
// destruction destroys them in the order they were made, each undoing itself.
class ShortcutSet {
public:
    // site names the links and is the uninstaller's argument; installDir and
    // uninstallerPath locate the programs.
    ShortcutSet(const std::string& startMenuFolder, const std::string& adminToolsFolder, const std::string& site,
                const std::string& installDir, const std::string& uninstallerPath);
    ~ShortcutSet() { DestroyMembers(); }
    ShortcutSet(const ShortcutSet&) = delete;
    ShortcutSet& operator=(const ShortcutSet&) = delete;

    void Commit();
    bool IsCommitted() const { return m_committed; }

private:
    void DestroyMembers() noexcept;

    std::unique_ptr<ShortcutAction> m_controlPanel;
    std::unique_ptr<ShortcutAction> m_uninstall;
    std::unique_ptr<ShortcutAction> m_adminTools;
    bool m_committed = false;
};

// The parameters of the set's three links, in the order they are made.
ShortcutParameters ControlPanelShortcut(const std::string& startMenuFolder, const std::string& site,
                                        const std::string& installDir);
ShortcutParameters UninstallShortcut(const std::string& startMenuFolder, const std::string& site,
                                     const std::string& installDir, const std::string& uninstallerPath);
ShortcutParameters AdminToolsShortcut(const std::string& adminToolsFolder, const std::string& site,
                                      const std::string& installDir);
