#include "installer/common/UndoCommands.h"

#include <cwchar>

namespace UndoCommands {

namespace {

bool SameName(const std::wstring& nameWithDash, const char* name)
{
    // The table's names are ASCII: widened byte by byte.
    std::wstring spelt(L"-");
    for (const char* c = name; *c != '\0'; ++c)
        spelt += static_cast<wchar_t>(*c);
    return _wcsicmp(nameWithDash.c_str(), spelt.c_str()) == 0;
}

}  // namespace

CommandKind KindOf(const std::wstring& nameWithDash)
{
    for (const Spelling& entry : Table) {
        if (SameName(nameWithDash, entry.name))
            return entry.kind;
    }
    return UnknownKind;
}

CommandKind WrittenKind(CommandKind kind)
{
    switch (kind) {
    case DelOwnEntry:
        return DelRegKey;
    case DelOwnUninstaller:
        return DelFile;
    case DelOwnDirectory:
        return DelDir;
    default:
        return kind;
    }
}

std::string Text(CommandKind kind, const std::string& argument)
{
    const CommandKind written = WrittenKind(kind);
    for (const Spelling& entry : Table) {
        if (entry.kind == written)
            return std::string(" \"-") + entry.name + "=" + argument + "\"";
    }
    return std::string();
}

}  // namespace UndoCommands
