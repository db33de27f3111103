// Functions bound on first use: the call that binds gets its arguments and
// result through the stub untouched, later calls go straight to the
// function, and a missing library or function surfaces as the DllLoader::Err
// of the failed step at the caller, through the stub's frame.
#include "rudaz/LazyImport.h"

#include "ZeDezOva/WinErrorText.h"
#include "rudaz/DllLoader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

// Test-only names, declared without dllimport: calls go through the
// functions' own symbols, as taking their address does.
extern "C" int WINAPI OstraneMissingFunction(int first, int second);
extern "C" void WINAPI OstraneFunctionOfMissingLibrary();

RIDEZ_LAZY_LIBRARY(kernel32, "kernel32.dll", SystemDirectory)
RIDEZ_LAZY_LIBRARY(missing, "ostrane-missing.dll", SystemDirectory)
// Called through its import pointer, like every function the headers declare.
RIDEZ_LAZY_IMPORT(kernel32, MulDiv, 12)
RIDEZ_LAZY_IMPORT(kernel32, OstraneMissingFunction, 8)
RIDEZ_LAZY_IMPORT(missing, OstraneFunctionOfMissingLibrary, 0)

namespace {

// The DllLoader::Err that f throws, as its text and code, or a failure.
template <typename Function>
std::pair<std::string, DWORD> ErrOf(Function f)
{
    try {
        f();
    } catch (const RIDez::DllLoader::Err& e) {
        return {e.what(), e.ErrorCode()};
    }
    ADD_FAILURE() << "no DllLoader::Err";
    return {};
}

std::string SystemDirectory()
{
    char path[MAX_PATH] = {};
    GetSystemDirectoryA(path, sizeof path);
    return path;
}

}  // namespace

TEST(LazyImport, BindsOnTheFirstCallAndForwardsItsArgumentsAndResult)
{
    FARPROC real = GetProcAddress(GetModuleHandleA("kernel32.dll"), "MulDiv");
    EXPECT_NE(real, reinterpret_cast<FARPROC>(MulDivLazyImport.address));
    // Three arguments in order, and the result: a stub that disturbed the
    // stack would swap or lose them, or crash on the way back.
    EXPECT_EQ(14, MulDiv(7, 6, 3));
    EXPECT_EQ(real, reinterpret_cast<FARPROC>(MulDivLazyImport.address));
    EXPECT_EQ(-25, MulDiv(10, -5, 2));
}

TEST(LazyImport, AMissingFunctionOrLibraryThrowsAtTheCallerEveryTime)
{
    const std::string missingFunction = "GetProcAddress(OstraneMissingFunction) failed. ";
    const std::string missingLibrary = "LoadLibrary(" + SystemDirectory() + "\\ostrane-missing.dll) failed. ";
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        auto function = ErrOf([] { OstraneMissingFunction(1, 2); });
        EXPECT_EQ(missingFunction + WinErrorText(ERROR_PROC_NOT_FOUND), function.first);
        EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), function.second);
        auto library = ErrOf([] { OstraneFunctionOfMissingLibrary(); });
        EXPECT_EQ(missingLibrary + WinErrorText(ERROR_MOD_NOT_FOUND), library.first);
        EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), library.second);
    }
}
