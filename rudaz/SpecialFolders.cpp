#include "rudaz/SpecialFolders.h"

#include "rudaz/DllLoaderLibraries.h"
#include "rudaz/Paths.h"
#include "rudaz/Registry.h"
#include "rudaz/WindowsInfo.h"

#include <shlobj.h>

namespace RIDez {

namespace {

FARPROC LookUpShellFolderPath(const DllLoader& shell32) { return shell32.Proc("SHGetSpecialFolderPathA"); }

const char* const ShellFoldersKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const UserShellFoldersKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The shell's first load brings up the window system and costs far more
// than a query, and a run asks for several folders: once loaded, the library
// stays until the process ends. A load that fails is tried again next time.
const Shell32Loader& Shell32()
{
    static const Shell32Loader* const shell32 = new Shell32Loader;
    return *shell32;
}

// The shell knows best, but only from Internet Explorer 4.71 on does it
// offer the function; a shell32 without it, an older shell or a false answer
// all leave the question to the registry.
bool ShellFolder(int csidl, std::string& folder)
{
    try {
        const Shell32Loader& shell32 = Shell32();
        if (WindowsInfo::Instance().IEVersion() < IE4_71_1712)
            return false;
        using ShellFolderPathFn = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);
        auto getFolderPath = reinterpret_cast<ShellFolderPathFn>(
            reinterpret_cast<void*>(g_shellFolderPathLookup(shell32)));
        char path[MAX_PATH + 1] = {};
        if (!getFolderPath(nullptr, path, csidl, TRUE))
            return false;
        folder = path;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A string value, REG_EXPAND_SZ expanded; false on any failure.
bool RegistryFolder(HKEY root, const char* subkey, const char* value, std::string& folder)
{
    RegKey key(root, subkey, ErrorMode::Recording);
    return key.QueryString(value, true, folder);
}

}  // namespace

ShellFolderPathLookup g_shellFolderPathLookup = &LookUpShellFolderPath;

std::string ProgramFilesFolder()
{
    std::string folder;
    if (ShellFolder(CSIDL_PROGRAM_FILES, folder) ||
        RegistryFolder(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                       folder))
        return folder;
    return "C:\\Program Files";
}

std::string ProgramsFolder()
{
    std::string folder;
    if (ShellFolder(CSIDL_PROGRAMS, folder) ||
        RegistryFolder(HKEY_CURRENT_USER, ShellFoldersKey, "Programs", folder) ||
        RegistryFolder(HKEY_CURRENT_USER, UserShellFoldersKey, "Programs", folder))
        return folder;
    return std::string();
}

std::string CommonProgramsFolder()
{
    std::string folder;
    if (ShellFolder(CSIDL_COMMON_PROGRAMS, folder) ||
        RegistryFolder(HKEY_LOCAL_MACHINE, ShellFoldersKey, "Common Programs", folder))
        return folder;
    return ProgramsFolder();
}

std::string CommonAdminToolsFolder()
{
    std::string folder;
    if (ShellFolder(CSIDL_COMMON_ADMINTOOLS, folder) ||
        RegistryFolder(HKEY_LOCAL_MACHINE, ShellFoldersKey, "Common Administrative Tools", folder))
        return folder;
    // Without an answer, the folder's name is known only for the versions
    // that placed it inside the all-users Programs folder.
    std::string programs = CommonProgramsFolder();
    if (programs.empty())
        return std::string();
    VersionTriple version = WindowsInfo::Instance().Version();
    if (version == WindowsNT4)
        return JoinPath(programs, "Administrative Tools (Common)");
    if (version >= Windows2000 && version <= WindowsXP)
        return JoinPath(programs, "Administrative Tools");
    return std::string();
}

std::string TempFolder()
{
    char buffer[265] = {};
    DWORD length = GetTempPathA(sizeof buffer, buffer);
    // A longer path than the buffer holds leaves the buffer unfilled; that
    // counts as a failure rather than a cut-off path.
    if (length == 0 || length >= sizeof buffer)
        return std::string();
    return std::string(buffer, length);
}

}  // namespace RIDez
