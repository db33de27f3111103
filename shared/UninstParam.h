// The uninstaller's command list: what the install actions recorded in the
// site's "UninstallParam" value, parsed into (kind, argument) entries. The
// kinds and their names are the one vocabulary of installer/common/
// UndoCommands.h; the kind number is also the order of execution, so the
// list is worked off kind by kind whatever order the string had.
#pragma once

#include "installer/common/UndoCommands.h"

#include <windows.h>

#include <string>
#include <vector>

struct UninstCommand {
    CommandKind kind = UnknownKind;
    std::string argument;
    // A sibling product lists the same resource: it is left alone.
    bool shared = false;
};

class UninstParam {
public:
    // Appends the commands of text. A command whose name no kind spells is
    // not carried out (a later version's, or damage): it is kept in
    // Unrecognized, in the form it had, for the caller to report.
    // False when the text does not parse; the list is then left as it was.
    bool ParseParams(const std::string& text);

    void Append(CommandKind kind, const std::string& argument);
    std::vector<UninstCommand>& Entries() { return m_entries; }
    const std::vector<UninstCommand>& Entries() const { return m_entries; }
    bool Empty() const { return m_entries.empty(); }
    // "-name=value" of every command read whose name is no kind's.
    const std::vector<std::string>& Unrecognized() const { return m_unrecognized; }

private:
    std::vector<UninstCommand> m_entries;
    std::vector<std::string> m_unrecognized;
};

// The command as the installer writes it (UndoCommands::Text).
inline std::string CommandText(const UninstCommand& command)
{
    return UndoCommands::Text(command.kind, command.argument);
}
