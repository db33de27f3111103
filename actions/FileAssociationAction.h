// The install action that associates a file extension with a ProgID
// machine-wide (HKEY_LOCAL_MACHINE\SOFTWARE\Classes): the extension key names
// the ProgID, the ProgID carries the description, the icon and the shell
// verbs. An association another program held is announced and given back on
// rollback.
#pragma once

#include "actions/InstallAction.h"

#include <string>
#include <vector>

struct ShellVerb {
    std::string name;
    std::string command;
};

// Contract: the constructor writes the keys and, after each, its
// "-delRegKey=" command, every subkey's before its parent's (the uninstaller
// deletes one key at a time). A failed write goes through the association
// failure policy (exit code 112); once the extension key points to the ProgID
// the action is modified, even when a later write failed and the user went
// on; a run that the failure ends is given the extension back before it
// ends. Undo writes the previous ProgID back, or deletes the extension key
// without recursion; the ProgID's own keys stay. Undo never throws.
class FileAssociationAction final : public InstallAction {
public:
    FileAssociationAction(const std::string& progId, const std::string& extension,
                          const std::string& description, const std::string& icon,
                          const std::vector<ShellVerb>& verbs);
    ~FileAssociationAction();

    bool Modified() const { return m_modified; }
    const std::string& PreviousProgId() const { return m_previousProgId; }

private:
    void Register(const std::string& progId, const std::string& description, const std::string& icon,
                  const std::vector<ShellVerb>& verbs);
    void Undo() noexcept;

    std::string m_progIdKey;
    std::string m_extensionKey;
    std::string m_extension;
    bool m_modified = false;
    std::string m_previousProgId;
};

// The console form of a ProgID: "Tessaro.Ostrane.4.26.Settings" reads
// "Tessaro Ostrane 4.26 Settings" (first two periods and the last one become
// blanks); a ProgID with fewer than three periods is shown unchanged.
std::string DisplayProgId(const std::string& progId);
