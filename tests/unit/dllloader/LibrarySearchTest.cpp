// After RestrictLibrarySearch a library that sits beside the program is no
// longer found by name, and one that the system has still is. The planted
// library has a name of its own, so Wine has no copy that it would prefer.
#include "rudaz/DllLoader.h"
#include "rudaz/LibrarySearch.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::string OwnFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string own = path;
    return own.substr(0, own.rfind('\\'));
}

// Puts the search back as a program starts with it, for the tests after.
struct SearchRestorer {
    ~SearchRestorer()
    {
        HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
        auto setDefault = reinterpret_cast<BOOL(WINAPI*)(DWORD)>(
            reinterpret_cast<void*>(GetProcAddress(kernel32, "SetDefaultDllDirectories")));
        if (setDefault != nullptr)
            setDefault(0x00001000);  // LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
        SetDllDirectoryA(nullptr);
    }
};

}  // namespace

TEST(LibrarySearch, RestrictedSearchSkipsTheProgramsFolder)
{
    const std::string planted = OwnFolder() + "\\ostrane-search-probe.dll";
    ASSERT_TRUE(CopyFileA(BuildPath("tests/planted.dll").c_str(), planted.c_str(), FALSE));
    // Found beside the program before, as the search order says...
    HMODULE before = LoadLibraryA("ostrane-search-probe.dll");
    ASSERT_NE(before, nullptr) << "the folder's library is not found at all";
    FreeLibrary(before);

    SearchRestorer restorer;
    RIDez::RestrictLibrarySearch();

    // ...and not after, while the system's libraries still are.
    HMODULE after = LoadLibraryA("ostrane-search-probe.dll");
    EXPECT_EQ(after, nullptr);
    if (after != nullptr)
        FreeLibrary(after);
    HMODULE system = LoadLibraryA("version.dll");
    EXPECT_NE(system, nullptr);
    if (system != nullptr)
        FreeLibrary(system);
    DeleteFileA(planted.c_str());
    DeleteFileA((planted + ".loaded").c_str());
}

TEST(LibrarySearch, NamesNoManifestRedirectsComeFromTheSystemDirectory)
{
    // The test program has no manifest: nothing redirects the common
    // controls, so they come from the system directory by full path.
    EXPECT_FALSE(RIDez::DllLoader::IsRedirectedSideBySide("comctl32.dll"));
    HMODULE module = RIDez::DllLoader::LoadSideBySideOrFromSystemDirectory("comctl32.dll");
    ASSERT_NE(module, nullptr);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    EXPECT_EQ(0, lstrcmpiA(path, (std::string(system) + "\\comctl32.dll").c_str())) << path;
    FreeLibrary(module);
}
