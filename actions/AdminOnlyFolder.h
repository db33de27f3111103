// A folder of a run's own that only the administrators and the system may
// write to, for a program of ours that must run from outside its installation
// directory (the uninstaller's copy). A library put beside a program is found
// before the system's copy; in a folder like this no other user can put one.
#pragma once

#include <windows.h>

#include <string>

// Creates "<parent>\<name>", or "<name>" + four digits when that name is
// taken, with the access list of FillAdministratorsOnlyAcl given at creation
// (protected from the parent's entries from Windows 2000 on), so that the
// folder is never open to anyone else, not even for a moment. A folder that
// exists already is never taken: whoever made it may have filled it. Windows
// 9x keeps no access lists: there the folder is merely new. Returns the
// folder without a trailing backslash, or empty when none could be made.
std::string CreateAdminOnlyFolder(const std::string& parent, const std::string& name);

// The call that creates the folder. Wine keeps no access list on a folder,
// so a test puts a recorder of the descriptor it is given behind it.
using CreateFolderCall = BOOL(WINAPI*)(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
extern CreateFolderCall g_createAdminOnlyFolderCall;
