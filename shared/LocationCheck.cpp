#include "shared/LocationCheck.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "actions/ActionTexts.h"
#include "actions/DirectoryAction.h"
#include "shared/TargetLocationChecks.h"
#include "rudaz/LongPath.h"
#include "rudaz/Paths.h"

#include <windows.h>

#include <cstring>

namespace {

// Where the names of a full path begin: after "C:", "\\", "\\?\", "\\?\C:"
// or "\\?\UNC\". The prefixes hold the only "?" and ":" a name may not.
size_t NamesStart(const std::string& path)
{
    size_t start = 0;
    if (path.compare(0, 8, "\\\\?\\UNC\\") == 0)
        return 8;
    if (path.compare(0, 4, "\\\\?\\") == 0)
        start = 4;
    else if (path.compare(0, 2, "\\\\") == 0)
        return 2;
    if (path.size() >= start + 2 && path[start + 1] == ':')
        start += 2;
    return start;
}

// A character Windows takes in no file or folder name.
bool HasCharacterOutsideNames(const std::string& path)
{
    for (size_t i = NamesStart(path); i < path.size(); i = NextCharOffset(path, i)) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // Only a single-byte character can be one of them: the second byte
        // of a double-byte character may be "|" in code page 932.
        if (NextCharOffset(path, i) != i + 1)
            continue;
        if (c < 0x20 || std::strchr("<>:\"|?*", c))
            return true;
    }
    return false;
}

// A drive letter that names no drive of this machine.
bool IsMissingDrive(const std::string& path)
{
    if (path.size() < 2 || path[1] != ':')
        return false;
    const char root[] = {path[0], ':', '\\', '\0'};
    return GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR;
}

// The directory the run would try to create first: the topmost one missing.
std::string FirstCreatedDirectory(const std::string& path)
{
    std::string directory = path;
    for (std::string parent = ParentDirectoryOf(directory);
         !parent.empty() && GetFileAttributesA(parent.c_str()) == INVALID_FILE_ATTRIBUTES;
         parent = ParentDirectoryOf(directory))
        directory = parent;
    return directory;
}

LocationRefusal CreationFails(const std::string& path, DWORD error)
{
    return {ActionTexts::DirectoryCreationFailedCaption,
            ActionTexts::CreateDirectoryFailed(FirstCreatedDirectory(path), WinErrorText(error))};
}

}  // namespace

std::optional<LocationRefusal> RefuseLocation(const std::string& typed)
{
    if (typed.empty())
        return CreationFails(typed, ERROR_PATH_NOT_FOUND);
    std::string full;
    try {
        const std::string unformed = TypedDirectoryProblem(typed, TypedOn::Window, full);
        if (!unformed.empty())
            return LocationRefusal{ActionTexts::InvalidTargetDirectoryCaption,
                                   ActionTexts::UnusableTargetBox(typed, unformed)};
    } catch (const SystemError& e) {
        return CreationFails(typed, e.ErrorCode());
    }
    // The run's own checks, with the run's own box.
    const std::string problem = TargetLocationProblem(full);
    if (!problem.empty())
        return LocationRefusal{ActionTexts::InvalidTargetDirectoryCaption,
                               ActionTexts::UnusableTargetBox(full, problem)};
    if (HasCharacterOutsideNames(full))
        return CreationFails(full, ERROR_INVALID_NAME);
    if (IsMissingDrive(full))
        return CreationFails(full, ERROR_PATH_NOT_FOUND);
    return std::nullopt;
}
