// Planting libraries where a program that searches for them by name would
// find them first: the planted library writes "<file>.loaded" beside itself
// when a process loads it (tests/planting/PlantedLibrary.cpp). Wine prefers
// its own copy of a system library to any file, unless told "n,b" for it;
// LibraryOverrides tells it so for the programs a test starts, so that they
// search the way Windows does.
#pragma once

#include <string>
#include <vector>

// Copies the planted library into directory under the file name dll.
void PlantLibrary(const std::string& directory, const std::string& dll);
// True when a process loaded the library planted there.
bool PlantedLibraryWasLoaded(const std::string& directory, const std::string& dll);

// Runs the control program from directory: true when it loaded the library
// planted there as dll, which shows the planting works at all. The marker
// is removed again.
bool ProbeLoadsPlantedLibrary(const std::string& directory, const std::string& dll);

// Wine told to prefer a file to its own copy of each of dlls ("native,builtin")
// for each of the programs (file names, e.g. "uninst.exe"), through its
// per-program settings (HKCU\Software\Wine\AppDefaults\<program>\DllOverrides),
// for the lifetime of the object. (WINEDLLOVERRIDES would not do: Wine hands
// a started program the variable from the Unix environment, not from this
// process's.) The planting probe is always among the programs.
class LibraryOverrides {
public:
    LibraryOverrides(const std::vector<std::string>& programs, const std::vector<std::string>& dlls);
    ~LibraryOverrides();
    LibraryOverrides(const LibraryOverrides&) = delete;
    LibraryOverrides& operator=(const LibraryOverrides&) = delete;

private:
    std::vector<std::string> m_programs;
    std::vector<std::string> m_dlls;
};
