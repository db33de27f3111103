// The uninstaller's command list: what the install actions recorded in the
// site's "UninstallParam" value, parsed into (kind, argument) entries. The
// kind number is also the order of execution, so the list is worked off
// kind by kind whatever order the string had.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

enum CommandKind : DWORD {
    ExecNow = 1,
    ShareResWith = 2,
    UnregSvc = 3,
    UnregSvr = 4,
    DelMainFile = 5,
    DelRegValue = 6,
    DelRegKey = 7,
    DelFile = 8,
    DelDir = 9,
    SchdlDelFile = 10,
    SchdlDelDir = 11,
    RstFileAssoc = 12,
    // The extension's owner before the installation: given back after the
    // product's own keys are gone.
    PrevFileAssoc = 13,
    // Only in the journal of a running installation, never in an Uninstall
    // entry: the access list an existing directory had before the run gave
    // it the product's own.
    RstDirAcl = 14,
    // Never in a string: added while a sibling's list is read, to give an
    // extension back to the sibling's ProgID.
    Reassociate = 100,
    // Never in a string: the "-delRegKey" of the site's own Uninstall entry,
    // moved behind everything else, so that an uninstallation stopped on the
    // way still has its entry to be run again from.
    DelOwnEntry = 101,
};

struct UninstCommand {
    DWORD kind = 0;
    std::string argument;
    // A sibling product lists the same resource: it is left alone.
    bool shared = false;
};

class UninstParam {
public:
    // Appends the commands of text. Names not in the kind table are dropped.
    // False when the text does not parse; the list is then left as it was.
    bool ParseParams(const std::string& text);

    void Append(DWORD kind, const std::string& argument);
    std::vector<UninstCommand>& Entries() { return m_entries; }
    const std::vector<UninstCommand>& Entries() const { return m_entries; }
    bool Empty() const { return m_entries.empty(); }

private:
    std::vector<UninstCommand> m_entries;
};

// The kind of a command name such as "-delFile" (case-insensitive); 0 when
// the name is not one of the table's.
DWORD CommandKindOf(const std::wstring& name);

// The command as the installer writes it, with its leading blank:
// ' "-delFile=C:\x"'. DelOwnEntry is written as the "-delRegKey" it came
// from; kinds that never stand in a string give an empty text.
std::string CommandText(const UninstCommand& command);
