/*
 * Exercises RIDez::DllLoader against real Windows libraries: loading, freeing, error texts,
 * failures that may return null, and the check against a second load. The process's own module
 * table, read through GetModuleHandleA, shows whether a library is really held or gone. ErrText
 * turns a thrown Err into its message so that table rows can compare it with an expected string.
 * The fixture places a library beside the program to tell the normal search from the one limited
 * to the system directory.
 */
#include "rudaz/DllLoader.h"

#include "ZeDezOva/WinErrorText.h"
#include "tests/unit/errors/AssertionCapture.h"

#include <gtest/gtest.h>

using RIDez::DllLoader;

namespace {

// The text of the DllLoader::Err that f throws, or a test failure.
template <typename Function>
std::string ErrText(Function f)
{
    // Only DllLoader::Err is turned into text; another exception type passes through and fails the
    // test by itself.
    try {
        f();
    } catch (const DllLoader::Err& e) {
        return e.what();
    }
    ADD_FAILURE() << "no DllLoader::Err";
    return std::string();
}

std::string ProgramDirectory()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string directory(path);
    return directory.substr(0, directory.rfind('\\'));
}

std::string SystemDirectory()
{
    char path[MAX_PATH] = {};
    GetSystemDirectoryA(path, sizeof path);
    return path;
}

// A library that exists beside the test program only: a copy of a small
// system library under a name of its own.
class LibraryBesideProgram : public ::testing::Test {
protected:
    static constexpr const char* kName = "OstraneLocalOnly.dll";
    void SetUp() override
    {
        // The path is stored before the copy is tried, because TearDown runs even when the
        // assertion below fails and needs it to delete the file.
        m_path = ProgramDirectory() + "\\" + kName;
        // FALSE lets the copy overwrite one left behind by an interrupted run.
        ASSERT_TRUE(CopyFileA((SystemDirectory() + "\\msimg32.dll").c_str(), m_path.c_str(), FALSE))
            << GetLastError();
    }
    void TearDown() override { DeleteFileA(m_path.c_str()); }

    std::string m_path;
};

}  // namespace

TEST(DllLoader, LoadsHoldsAndFreesALibrary)
{
    // Windows counts references to a module. If someone else held this library, it would stay
    // loaded after Free and the null checks below would fail.
    ASSERT_EQ(GetModuleHandleA("msimg32.dll"), nullptr) << "the test needs a library nobody else loaded";
    {
        DllLoader loader("msimg32.dll");
        ASSERT_NE(loader.Handle(), nullptr);
        EXPECT_EQ(GetModuleHandleA("msimg32.dll"), loader.Handle());
        EXPECT_NE(loader.Proc("AlphaBlend"), nullptr);
        // Free must do two things: give up the module and clear the handle. The cleared handle is
        // what allows the Load that follows.
        loader.Free();
        EXPECT_EQ(loader.Handle(), nullptr);
        EXPECT_EQ(GetModuleHandleA("msimg32.dll"), nullptr);
        // An emptied loader takes a library again, here from the system directory.
        EXPECT_NE(loader.Load(true, "msimg32.dll"), nullptr);
    }
    // The library loaded last was not freed by hand, so its absence here is the destructor's work.
    EXPECT_EQ(GetModuleHandleA("msimg32.dll"), nullptr) << "the destructor frees the library";
}

TEST(DllLoader, FailuresNameTheOperationAndTheWindowsError)
{
    struct Row {
        const char* what;
        // A plain function pointer, so that each failing call runs when the loop reaches its row
        // and not while the table is being built.
        std::string (*text)();
        std::string expected;
    };
    const Row rows[] = {
        // a library that is nowhere
        {"missing library",
         [] { return ErrText([] { DllLoader loader("NoSuchLibrary.dll"); }); },
         "LoadLibrary(NoSuchLibrary.dll) failed. " + WinErrorText(ERROR_MOD_NOT_FOUND)},
        // the same from the system directory: the full path is named
        {"missing system library",
         [] { return ErrText([] { DllLoader loader(true, "NoSuchLibrary.dll"); }); },
         "LoadLibrary(" + SystemDirectory() + "\\NoSuchLibrary.dll) failed. " + WinErrorText(ERROR_MOD_NOT_FOUND)},
        // an entry point the library does not export
        {"missing entry point",
         [] { return ErrText([] { DllLoader::GetProc(GetModuleHandleA("kernel32.dll"), "NoSuchEntryPoint"); }); },
         "GetProcAddress(NoSuchEntryPoint) failed. " + WinErrorText(ERROR_PROC_NOT_FOUND)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.text(), row.expected) << row.what;
}

TEST(DllLoader, AllowedFailuresReturnNull)
{
    // The final true in each call below makes a failure return null where the tests above get an
    // Err.
    DllLoader loader;
    EXPECT_EQ(loader.Load("NoSuchLibrary.dll", true), nullptr);
    EXPECT_EQ(loader.Load(true, "NoSuchLibrary.dll", true), nullptr);  // still empty: no check fails
    EXPECT_EQ(DllLoader::LoadFromSystemDirectory("NoSuchLibrary.dll", true), nullptr);
    EXPECT_EQ(DllLoader::GetProc(GetModuleHandleA("kernel32.dll"), "NoSuchEntryPoint", true), nullptr);
    EXPECT_EQ(loader.Handle(), nullptr);
}

TEST(DllLoader, ErrIsAnAException)
{
    DllLoader::Err err("GetSystemDirectory()", ERROR_ACCESS_DENIED);
    // The text is read through the base class, as a handler that catches AException would read it.
    const AException& base = err;
    EXPECT_EQ(std::string(base.what()), "GetSystemDirectory() failed. " + WinErrorText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(err.ErrorCode(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(LibraryBesideProgram, FoundByNormalSearchButNotInTheSystemDirectory)
{
    {
        // The inner scope unloads the library before the second search begins and before TearDown
        // deletes its file.
        DllLoader normal(kName);
        EXPECT_NE(normal.Handle(), nullptr);
    }
    DllLoader system;
    EXPECT_EQ(system.Load(true, kName, true), nullptr);
    // The last error still belongs to the failed load, and it shows that the file was not found
    // rather than found and refused.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(DllLoader, LoadingIntoAFullLoaderFailsTheCheck)
{
    struct Row {
        const char* what;
        void (*loadTwice)();
        unsigned line;
    };
    // In both rows kernel32.dll already fills the loader, so the second Load meets a set m_hDll.
    // The number is the source line that the assertion text must name.
    const Row rows[] = {
        {"by name", [] { DllLoader loader("kernel32.dll"); loader.Load("user32.dll"); }, 7},
        {"from system directory", [] { DllLoader loader("kernel32.dll"); loader.Load(true, "user32.dll"); }, 14},
    };
    for (const Row& row : rows) {
        // The load runs on a separate thread because the failed check ends the thread it happens
        // on; the exit code compared below proves that it did.
        CapturedAssertion captured = RunOnCheckedThread(row.loadTwice);
        EXPECT_TRUE(captured.boxShown) << row.what;
        EXPECT_EQ(captured.text, ExpectedAssertionText("!m_hDll", "rudaz/DllLoader", row.line)) << row.what;
        EXPECT_EQ(captured.threadExitCode, AssertionExitCode) << row.what;
    }
}
