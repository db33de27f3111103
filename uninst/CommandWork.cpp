/*
 * Pairs kinds of undo command with the CommandExecution method that carries them out and a test of
 * whether their object still exists. WorkOf finds the row in a constant table, and StillThere runs
 * that row's test on the command's argument. The tests only answer yes or no; an object that
 * cannot be queried counts as gone.
 */
#include "uninst/CommandWork.h"

#include "uninst/CommandExecution.h"

#include "actions/DirectoryAclUndo.h"
#include "rudaz/Registry.h"

#include <windows.h>

namespace {

bool FileExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A directory of that name counts as no file, and DirectoryExists is the exact opposite on
    // this bit.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ValueExists(const std::string& argument)
{
    std::string::size_type slash = argument.rfind('\\');
    // The last backslash parts the key from the value name: HKEY_LOCAL_MACHINE\Software\X\Path
    // asks for Path in HKEY_LOCAL_MACHINE\Software\X. A trailing backslash leaves an empty name,
    // which queries the key's default value.
    if (slash == std::string::npos)
        return false;
    RIDez::RegKey key(argument.substr(0, slash), RIDez::ErrorMode::Recording);
    // No type, data or size is requested, so a value of any type and length counts.
    return key.OpenKey(KEY_QUERY_VALUE) &&
           RegQueryValueExA(key.Handle(), argument.substr(slash + 1).c_str(), nullptr, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS;
}

bool DirectoryAclToGiveBack(const std::string& argument)
{
    std::string directory;
    std::string descriptorText;
    return DirectoryAclUndo::SplitArgument(argument, directory, descriptorText) && DirectoryExists(directory);
}

}  // namespace

bool KeyExists(const std::string& keyText)
{
    RIDez::RegKey key(keyText, RIDez::ErrorMode::Recording);
    return key.OpenKey(KEY_QUERY_VALUE);
}

const CommandWork& WorkOf(CommandKind kind)
{
    using E = CommandExecution;
    // DelOwnEntry shares its method with DelRegKey but has no test, so StillThere is false for it
    // even while the key exists.
    static const CommandWork rows[] = {
        {ShareResWith, &E::ShareResourcesWith, nullptr},
        {UnregSvc, &E::UnregisterService, FileExists},
        {UnregSvr, &E::UnregisterServer, FileExists},
        {DelMainFile, &E::DeleteMainFile, FileExists},
        {DelRegValue, &E::DeleteRegistryValue, ValueExists},
        {DelRegKey, &E::DeleteRegistryKey, KeyExists},
        {DelFile, &E::DeleteFileOrSchedule, FileExists},
        {DelDir, &E::RemoveDirectoryOrSchedule, DirectoryExists},
        {SchdlDelFile, &E::ScheduleFileDeletion, nullptr},
        {SchdlDelDir, &E::ScheduleDirectoryRemoval, nullptr},
        // Decided once the rest of the journal is known (WhatIsStillThere).
        {PrevFileAssoc, &E::GiveBackToEarlierOwner, nullptr},
        {RstDirAcl, &E::GiveBackDirectoryAcl, DirectoryAclToGiveBack},
        {Reassociate, &E::GiveBackExtension, nullptr},
        {DelOwnEntry, &E::DeleteRegistryKey, nullptr},
        {DelOwnUninstaller, &E::DeleteOwnUninstaller, nullptr},
        {DelOwnDirectory, &E::RemoveDirectoryOrSchedule, nullptr},
    };
    static const CommandWork none = {UnknownKind, nullptr, nullptr};
    for (const CommandWork& row : rows) {
        if (row.kind == kind)
            return row;
    }
    return none;
}

bool StillThere(const UninstCommand& command)
{
    const auto stillThere = WorkOf(command.kind).stillThere;
    return stillThere && stillThere(command.argument);
}
