/*
 * Plants a library and learns from a marker file beside it whether some process loaded it. The
 * overrides must be in place before a program starts, and the probe then shows that a planted file
 * is picked up at all. The probe clears its marker, so a marker found later comes from a program
 * started afterwards.
 */
#include "tests/support/PlantedLibraries.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

std::string OverridesKey(const std::string& program)
{
    return "Software\\Wine\\AppDefaults\\" + program + "\\DllOverrides";
}

std::string MarkerOf(const std::string& directory, const std::string& dll) { return directory + "\\" + dll + ".loaded"; }

}  // namespace

void PlantLibrary(const std::string& directory, const std::string& dll)
{
    const std::string target = directory + "\\" + dll;
    EXPECT_TRUE(CopyFileA(BuildPath("tests/planted.dll").c_str(), target.c_str(), FALSE)) << target;
}

bool PlantedLibraryWasLoaded(const std::string& directory, const std::string& dll)
{
    return FileExists(MarkerOf(directory, dll));
}

bool ProbeLoadsPlantedLibrary(const std::string& directory, const std::string& dll)
{
    // The probe runs from a copy in this directory, because Windows searches a program's own
    // directory for libraries before the system ones.
    const std::string probe = directory + "\\plant_probe.exe";
    if (!CopyFileA(BuildPath("tests/plant_probe.exe").c_str(), probe.c_str(), FALSE))
        return false;
    ProcessOutput run = RunCapture(Quoted(probe) + " " + dll);
    // Both are required: the probe must end with 0 and the marker must exist.
    const bool loaded = run.exitCode == 0 && PlantedLibraryWasLoaded(directory, dll);
    // Left in place, the marker would make PlantedLibraryWasLoaded true for a program that loaded
    // nothing.
    DeleteFileA(MarkerOf(directory, dll).c_str());
    DeleteFileA(probe.c_str());
    return loaded;
}

LibraryOverrides::LibraryOverrides(const std::vector<std::string>& programs, const std::vector<std::string>& dlls)
    : m_programs(programs), m_dlls(dlls)
{
    // Added to the member and not to a local list, so that the destructor removes the probe's
    // settings too.
    m_programs.push_back("plant_probe.exe");
    for (const std::string& program : m_programs) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, OverridesKey(program).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot write Wine's settings for " << program;
            continue;
        }
        // For REG_SZ the size includes the terminating NUL: 14 characters and 1 make 15.
        for (const std::string& dll : m_dlls)
            RegSetValueExA(key, dll.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("native,builtin"), 15);
        RegCloseKey(key);
    }
}

LibraryOverrides::~LibraryOverrides()
{
    for (const std::string& program : m_programs) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, OverridesKey(program).c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            continue;
        for (const std::string& dll : m_dlls)
            RegDeleteValueA(key, dll.c_str());
        RegCloseKey(key);
    }
}
