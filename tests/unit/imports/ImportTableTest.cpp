// Every shipped program must start on Windows NT 4.0, whose loader refuses a
// program that imports a function it does not export. Wine offers every
// function whatever version it is told to pretend, so running the programs
// proves nothing: their import tables are checked against the list instead.
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/unit/imports/AllowedImports.h"
#include "tests/unit/imports/LazyImportList.h"
#include "tests/unit/imports/PeImports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What is wrong with one import, or an empty text.
std::string ImportProblem(const PeImport& import)
{
    const AllowedImport* entry = FindAllowedImport(import.dll, import.function);
    if (entry == nullptr)
        return "not in the list of allowed imports";
    if (entry->oldest > WindowsRelease::NT40)
        return std::string("needs ") + ReleaseName(entry->oldest);
    return "";
}

std::vector<std::string> ProblemsOf(const std::vector<PeImport>& imports)
{
    std::vector<std::string> problems;
    for (const PeImport& import : imports) {
        std::string problem = ImportProblem(import);
        if (!problem.empty())
            problems.push_back(import.dll + "!" + import.function + (import.delayed ? " (delay-loaded)" : "") +
                               ": " + problem);
    }
    return problems;
}

std::vector<std::string> ProblemsOf(const std::string& path)
{
    return ProblemsOf(ReadPeImports(ReadFileBytes(path)));
}

// The installer, the uninstaller and every program file staged into the
// payload, whatever its name.
std::vector<std::string> ShippedPrograms()
{
    std::vector<std::string> programs = {BuildPath("OstraneInstaller.exe"), BuildPath("uninst.exe")};
    for (const std::string& name : ListFiles(BuildPath("package-stage"))) {
        std::string path = BuildPath("package-stage\\" + name);
        if (LooksLikePeImage(ReadFileBytes(path)))
            programs.push_back(path);
    }
    return programs;
}

std::string OwnProgramPath()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

}  // namespace

TEST(ShippedPrograms, ImportOnlyWhatWindowsNT4Exports)
{
    std::vector<std::string> programs = ShippedPrograms();
    // The five package programs besides the installer and the uninstaller.
    ASSERT_GE(programs.size(), 7u);
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        std::vector<PeImport> imports = ReadPeImports(ReadFileBytes(program));
        // A reader that found nothing would pass everything.
        EXPECT_TRUE(std::any_of(imports.begin(), imports.end(), [](const PeImport& i) {
            return lstrcmpiA(i.dll.c_str(), "kernel32.dll") == 0 && i.function == "GetProcAddress";
        }));
        std::vector<std::string> problems = ProblemsOf(program);
        EXPECT_EQ(std::vector<std::string>{}, problems);
    }
}

TEST(ShippedPrograms, BindOnFirstUseOnlyWhatWindowsNT4Exports)
{
    // The programs' import tables do not name these functions, but NT 4.0
    // must still have each: binding one it lacks would fail the run.
    for (const std::vector<PeImport>* lazy : {&InstallerLazyImports(), &UninstallerLazyImports()}) {
        ASSERT_FALSE(lazy->empty());
        EXPECT_EQ(std::vector<std::string>{}, ProblemsOf(*lazy));
    }
}

TEST(ShippedPrograms, InstallerAndUninstallerImportOnlyKnownSystemLibraries)
{
    // Windows takes a known system library from the system directory
    // whatever the search order; any other library that a program imports
    // is looked for in the program's own folder first. The installer runs
    // from wherever it was downloaded to, the uninstaller's copy from the
    // temporary directory, both with administrator rights. These are the
    // libraries every Windows from XP on lists as known (the "KnownDLLs"
    // of the session manager, which Wine does not keep).
    const char* const known[] = {"advapi32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll",
                                 "ole32.dll",    "oleaut32.dll", "rpcrt4.dll", "shell32.dll", "user32.dll"};
    for (const char* program : {"OstraneInstaller.exe", "uninst.exe"}) {
        SCOPED_TRACE(program);
        std::vector<std::string> unknown;
        for (const PeImport& import : ReadPeImports(ReadFileBytes(BuildPath(program)))) {
            bool isKnown = false;
            for (const char* library : known)
                isKnown = isKnown || lstrcmpiA(import.dll.c_str(), library) == 0;
            if (!isKnown && std::find(unknown.begin(), unknown.end(), import.dll) == unknown.end())
                unknown.push_back(import.dll);
        }
        EXPECT_EQ(std::vector<std::string>{}, unknown);
    }
}

TEST(ShippedPrograms, CheckCatchesWhatTheTestRuntimeImports)
{
    // The test programs are built with the POSIX-thread runtime, which
    // imports a Vista function: the check must see it.
    std::vector<std::string> problems = ProblemsOf(OwnProgramPath());
    EXPECT_NE(std::find(problems.begin(), problems.end(), "KERNEL32.dll!GetTickCount64: needs Windows Vista"),
              problems.end())
        << testing::PrintToString(problems);
}

TEST(PeImportReader, RefusesWhatIsNoImage)
{
    const std::vector<std::vector<uint8_t>> damaged = {
        {},                                 // empty
        {'M', 'Z'},                         // a header cut short
        std::vector<uint8_t>(512, 0),       // no signature
    };
    for (const std::vector<uint8_t>& bytes : damaged) {
        EXPECT_FALSE(LooksLikePeImage(bytes));
        EXPECT_THROW(ReadPeImports(bytes), PeFormatError);
    }
}
