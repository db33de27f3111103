// The installer binds ole32 on first use instead of importing it: an
// unattended run needs it only for its shortcuts and the COM server, and a
// run that does no work (usage, a refused command line) would otherwise load
// ole32 with combase and rpcrt4 at start. Whoever calls a new ole32 function
// must bind it in installer/LazyImports.cpp, or this test names it.
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/unit/imports/PeImports.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

TEST(InstallerImports, NoOle32FunctionIsImported)
{
    std::vector<PeImport> imports = ReadPeImports(ReadFileBytes(BuildPath("OstraneInstaller.exe")));
    ASSERT_FALSE(imports.empty());
    std::vector<std::string> bound;
    for (const PeImport& import : imports) {
        if (lstrcmpiA(import.dll.c_str(), "ole32.dll") == 0)
            bound.push_back(import.dll + "!" + import.function);
    }
    EXPECT_EQ(std::vector<std::string>{}, bound);
}
