// Our programs run with administrator rights from folders that other users
// may write to (a downloads folder, the temporary folder). A library that
// Windows looks for by name would be taken from there first. So the first
// thing each program does is narrow the search to the system directory,
// with what the Windows it runs on offers; every library it loads itself is
// loaded by full path or through its manifest's redirection anyway, which
// also covers the Windows versions without these calls.
#pragma once

namespace RIDez {

// SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) where kernel32 has
// it (Windows 8, or 7 with its update), and SetDllDirectoryA("") where it
// exists (XP SP1 on), which takes the current directory out of the search.
// Both are looked up at run time; a missing one is skipped. Never fails.
void RestrictLibrarySearch();

}  // namespace RIDez
