// The installer binds user32, shell32 and ole32 on first use instead of
// importing them: loading user32 at start costs a run that does no work
// (usage, a refused command line) as much again as the rest of its start
// under Wine. Whoever calls a new function of those libraries must bind it
// in installer/LazyImports.cpp, or this test names it.
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/unit/imports/PeImports.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

TEST(InstallerImports, NoLibraryThatOnlySomeRunsNeed)
{
    std::vector<PeImport> imports = ReadPeImports(ReadFileBytes(BuildPath("OstraneInstaller.exe")));
    ASSERT_FALSE(imports.empty());
    std::vector<std::string> bound;
    for (const PeImport& import : imports) {
        for (const char* library : {"user32.dll", "shell32.dll", "ole32.dll"}) {
            if (lstrcmpiA(import.dll.c_str(), library) == 0)
                bound.push_back(import.dll + "!" + import.function);
        }
    }
    EXPECT_EQ(std::vector<std::string>{}, bound);
}
