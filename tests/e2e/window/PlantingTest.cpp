// An installer started from a folder that anybody may write to (a downloads
// folder) loads no library planted there: the rich-edit library and the
// common controls its window needs come from the system directory and from
// its manifest's side-by-side common controls, and the drawing library that
// the system's themed controls load by name on their own, when they first
// paint, is one already loaded from the system directory.
#include "tests/e2e/window/InstallerSession.h"

#include "tests/support/BoxAnswerer.h"
#include "tests/support/PlantedLibraries.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

namespace {

const std::string Downloads = "C:\\OstranePlantingE2E";

TEST(InstallerPlanting, TheWindowLoadsNoLibraryPlantedBesideTheInstaller)
{
    if (!CanShowWindows())
        GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
    RemoveTree(Downloads);
    ASSERT_TRUE(CreateDirectoryA(Downloads.c_str(), nullptr));
    const std::string installer = Downloads + "\\OstraneInstaller.exe";
    ASSERT_TRUE(CopyFileA(BuildPath("OstraneInstaller.exe").c_str(), installer.c_str(), FALSE));
    const std::vector<std::string> libraries = {"riched20.dll", "comctl32.dll", "msimg32.dll"};
    for (const std::string& library : libraries)
        PlantLibrary(Downloads, library);
    LibraryOverrides overrides({"OstraneInstaller.exe"}, {"riched20", "comctl32", "msimg32"});
    for (const std::string& library : libraries)
        ASSERT_TRUE(ProbeLoadsPlantedLibrary(Downloads, library)) << library << ": the planting itself does not work";

    {
        InstallerSession run(installer);
        ASSERT_NE(run.Window(), nullptr);
        PostMessageA(run.Item(IDCANCEL), BM_CLICK, 0, 0);
        EXPECT_EQ(run.WaitForExit(), 202u) << run.Output();
    }
    for (const std::string& library : libraries)
        EXPECT_FALSE(PlantedLibraryWasLoaded(Downloads, library)) << library;
    RemoveTree(Downloads);
}

}  // namespace
