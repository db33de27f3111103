#include "uninst/StoppedUninstallation.h"

#include "uninst/EntryValues.h"

#include "installer/common/UninstallEntry.h"
#include "rudaz/PathMatching.h"
#include "rudaz/Paths.h"
#include "rudaz/Registry.h"

namespace {

// Carried over from the loaded list whatever has run: they change nothing by
// themselves and only tell the next run what is shared.
// The preparatory commands ran at the start and run again at the next start.
bool KeptFromLoadedList(DWORD kind) { return kind == ExecNow || kind == ShareResWith || kind == RstFileAssoc; }

// directory holds path, at any depth: "C:\Srv" holds "C:\Srv\a\uninst.exe".
bool Holds(const std::string& directory, const std::string& path)
{
    if (directory.empty() || path.size() <= directory.size() + 1 || path[directory.size()] != '\\')
        return false;
    return SameText(directory, path.substr(0, directory.size()));
}

}  // namespace

void DeferOwnEntryDeletion(UninstParam& commands, const std::string& productName)
{
    const std::string ownKey = EntryKeyText(productName);
    for (UninstCommand& command : commands.Entries()) {
        if (command.kind == DelRegKey && SameText(command.argument, ownKey))
            command.kind = DelOwnEntry;
    }
}

void DeferOwnUninstallerDeletion(UninstParam& commands, const std::string& uninstaller)
{
    const std::string path = WithoutLongPathPrefix(uninstaller);
    if (path.empty())
        return;
    for (UninstCommand& command : commands.Entries()) {
        const std::string argument = WithoutLongPathPrefix(command.argument);
        if (command.kind == DelFile && SameText(argument, path))
            command.kind = DelOwnUninstaller;
        else if (command.kind == DelDir && Holds(argument, path))
            command.kind = DelOwnDirectory;
    }
}

std::string RemainingParams(const UninstParam& loaded, const UninstParam& remaining)
{
    std::string params;
    for (const UninstCommand& command : loaded.Entries()) {
        if (KeptFromLoadedList(command.kind))
            params += CommandText(command);
    }
    for (const UninstCommand& command : remaining.Entries()) {
        if (!KeptFromLoadedList(command.kind))
            params += CommandText(command);
    }
    return params;
}

bool KeepRemainingCommands(const std::string& productName, const std::string& params)
{
    RIDez::RegKey entry(EntryKeyText(productName), RIDez::ErrorMode::Recording);
    if (!entry.OpenKey(KEY_SET_VALUE))
        return false;
    return entry.SetValue(UninstallEntry::UninstallParam, REG_SZ, params.c_str(),
                          static_cast<DWORD>(params.size() + 1));
}
