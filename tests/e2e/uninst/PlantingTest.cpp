// The uninstaller runs with administrator rights from the site's directory
// and, relocated, from the temporary directory: no library planted in either
// place, nor in a folder made under the copy's folder name beforehand, is
// loaded, with or without its window. The planted common controls would be
// found first by a program that imported them or loaded them by name, the
// version library by the system libraries that a program imports, whose own
// imports are looked for beside the program before its main function runs.
// Wine takes its own copy of most system libraries whatever the search
// finds first, so that the uninstaller narrows the search, before anything
// else it does, is read from Wine's trace of the calls it makes.
#include "tests/e2e/uninst/UninstFixture.h"

#include "installer/common/Product.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/PlantedLibraries.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/TestWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char kCaption[] = "Tessaro Ostrane-UnE2E 4.26 (remove only)";
const char* const kLibraries[] = {"comctl32.dll", "version.dll"};
const std::vector<std::string> kOverrides = {"comctl32", "version"};

class UninstPlanting : public UninstFixture {
protected:
    void TearDown() override
    {
        UninstFixture::TearDown();
        for (const std::string& folder : {TemporaryDirectory(), TakenFolder()})
            for (const char* library : kLibraries) {
                DeleteFileA((folder + "\\" + library + ".loaded").c_str());
                DeleteFileA((folder + "\\" + library).c_str());
            }
        if (m_madeTakenFolder)
            RemoveDirectoryA(TakenFolder().c_str());
    }

    // A folder under the copy's folder name that someone made beforehand.
    static std::string TakenFolder() { return TemporaryDirectory() + UninstallerFolderName; }

    // The library in the site, in the temporary directory and in the taken
    // folder; the control shows that a program searching by name loads it.
    void PlantEverywhere()
    {
        m_madeTakenFolder = CreateDirectoryA(TakenFolder().c_str(), nullptr) != FALSE;
        for (const std::string& folder : {SiteDir(), TemporaryDirectory(), TakenFolder()})
            for (const char* library : kLibraries)
                PlantLibrary(folder, library);
        for (const char* library : kLibraries)
            ASSERT_TRUE(ProbeLoadsPlantedLibrary(SiteDir(), library)) << library << ": the planting itself does not work";
    }

    void ExpectNoneLoaded()
    {
        for (const std::string& folder : {SiteDir(), TemporaryDirectory(), TakenFolder()})
            for (const char* library : kLibraries)
                EXPECT_FALSE(PlantedLibraryWasLoaded(folder, library)) << folder << "\\" << library;
    }

    bool m_madeTakenFolder = false;
};

TEST_F(UninstPlanting, UnattendedRemovalLoadsNoPlantedLibrary)
{
    InstallSite({"a.cfg"});
    LibraryOverrides overrides({"uninst.exe"}, kOverrides);
    PlantEverywhere();
    ResultChannel channel;

    ProcessOutput result = RunCapture(UninstallString() + " -unat" + channel.Arguments());

    EXPECT_EQ(1u, result.exitCode) << result.out;
    EXPECT_EQ(0u, channel.WaitForResult(60000));
    ExpectNoneLoaded();
}

TEST_F(UninstPlanting, TheRelocatedWindowLoadsNoPlantedLibrary)
{
    if (!CanShowWindows())
        GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
    InstallSite({"a.cfg"});
    LibraryOverrides overrides({"uninst.exe"}, kOverrides);
    PlantEverywhere();
    ASSERT_TRUE(StartProgram(UninstallString()));

    // The copy's window, with its list of the common controls, works the
    // removal off; Close ends it.
    HWND window = WaitForWindow(0, "#32770", kCaption, 20000);
    ASSERT_NE(nullptr, window);
    DWORD copyId = 0;
    GetWindowThreadProcessId(window, &copyId);
    RIDez::UniqueHandle copy(OpenProcess(SYNCHRONIZE, FALSE, copyId));
    HWND close = GetDlgItem(window, IDCANCEL);
    PostMessageA(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
    for (int i = 0; i < 200 && !(WindowText(close) == "Close" && IsWindowEnabled(close)); ++i)
        Sleep(100);
    PostMessageA(close, BM_CLICK, 0, 0);
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(copy.get(), 20000));
    EXPECT_FALSE(FileExists(SiteFile("a.cfg")));
    ExpectNoneLoaded();
}

TEST_F(UninstPlanting, NarrowsTheLibrarySearchFirstOfAll)
{
    // Where ctest sends this program's Unix error output, which the
    // uninstaller inherits and Wine writes its trace to.
    char unixTrace[MAX_PATH] = {};
    if (GetEnvironmentVariableA("OSTRANE_TRACE_FILE", unixTrace, sizeof unixTrace) == 0)
        GTEST_SKIP() << "run by ctest (tests/run-suite.sh), which keeps this program's error output in a file";
    std::string trace = std::string("Z:") + unixTrace;
    std::replace(trace.begin(), trace.end(), '/', '\\');
    const size_t before = ReadWholeFile(trace).size();
    // Wine's relay trace of these calls only. The run log begins right
    // after the narrowing: its clock reading ends the program's start.
    const char debugKey[] = "Software\\Wine\\Debug";
    SetRegistryString(HKEY_CURRENT_USER, debugKey, "RelayInclude",
                      "SetDefaultDllDirectories;SetDllDirectoryA;GetLocalTime");
    char saved[256] = {};
    GetEnvironmentVariableA("WINEDEBUG", saved, sizeof saved);
    SetEnvironmentVariableA("WINEDEBUG", "+relay");
    RunCapture(Quoted(BuildPath("uninst.exe")) + " Ostrane-NotInstalled -unat \"-log=" + UninstScratch +
               "\\trace.log\"");
    SetEnvironmentVariableA("WINEDEBUG", saved);
    RIDez::UniqueRegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, debugKey, 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
        RegDeleteValueA(key.get(), "RelayInclude");

    // "0123:Call KERNEL32.SetDllDirectoryA(0049855b "") ret=0042c98c"
    const std::string traced = ReadWholeFile(trace).substr(before);
    std::vector<std::string> calls;
    for (const std::string& line : SplitLines(traced)) {
        const size_t call = line.find(":Call KERNEL32.");
        if (call != std::string::npos)
            calls.push_back(line.substr(call + 15, line.find(" ret=") - call - 15));
    }
    ASSERT_GE(calls.size(), 3u) << traced.substr(0, 2000);
    EXPECT_EQ("SetDefaultDllDirectories(00000800)", calls[0]);
    EXPECT_EQ(0u, calls[1].find("SetDllDirectoryA(")) << calls[1];
    EXPECT_EQ("\"\")", calls[1].substr(calls[1].size() - 3));
    EXPECT_EQ(0u, calls[2].find("GetLocalTime(")) << calls[2];
}

}  // namespace
