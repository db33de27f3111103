// The install action that writes one shell shortcut (.lnk file) through the
// shell's link object, records its "-delFile=" command and deletes the link
// again when the installation is rolled back.
#pragma once

#include "actions/InstallAction.h"

#include <string>

// What one shortcut starts and how it presents itself. Empty texts are not
// set on the link; an empty icon path means the target's own icon.
struct ShortcutParameters {
    std::string linkPath;
    std::string target;
    std::string arguments;
    std::string workingDirectory;
    std::string description;
    std::string iconPath;
    int iconIndex = 0;
};

// Contract: the constructor writes "Creating shortcut <path>" and saves the
// link. A link that cannot be made goes through the shortcut failure policy:
// with consent (Yes, or -force) the action exists uncreated and undoes
// nothing; otherwise SilentExit(105). Once saved, a deletion of the same path
// pending for the next restart is cancelled, so an earlier failed removal
// cannot take the new link. Undo deletes the link, or queues it for deletion
// at restart; it never throws and never asks.
class ShortcutAction final : public InstallAction {
public:
    explicit ShortcutAction(const ShortcutParameters& parameters);
    ~ShortcutAction();

    bool Created() const { return m_created; }
    const std::string& LinkPath() const { return m_linkPath; }

private:
    void Undo() noexcept;

    std::string m_linkPath;
    bool m_created = false;
};
