// The Windows folders the installer places things in. Their location depends
// on the Windows version, the user and the shell, so each query tries the
// shell first (when it is new enough), then the registry, then a fixed last
// resort. None of them fails; nothing is cached.
#pragma once

#include <windows.h>

#include <string>

namespace RIDez {

class DllLoader;

std::string ProgramFilesFolder();      // last resort "C:\Program Files"
std::string ProgramsFolder();          // the current user's start-menu Programs; may be empty
std::string CommonProgramsFolder();    // all users' Programs; else ProgramsFolder()
std::string CommonAdminToolsFolder();  // all users' Administrative Tools; may be empty
// As GetTempPathA reports it (trailing backslash); empty when that fails.
std::string TempFolder();

// The shell step's lookup of SHGetSpecialFolderPathA in the loaded shell32;
// throws DllLoader::Err when the entry point is missing. A test points it at
// a stand-in for a shell that lacks the function.
using ShellFolderPathLookup = FARPROC (*)(const DllLoader& shell32);
extern ShellFolderPathLookup g_shellFolderPathLookup;

}  // namespace RIDez
