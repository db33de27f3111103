// A copy written but not started yet is held against the sweep of another
// run, and can still be started while it is held.
#include "uninst/HeldCopy.h"

#include "installer/common/Product.h"
#include "rudaz/Handles.h"
#include "shared/UninstallerCopySweep.h"
#include "tests/support/PendingDeletions.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string TemporaryFolder()
{
    char buffer[MAX_PATH + 1] = {};
    GetTempPathA(sizeof buffer, buffer);
    return buffer;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(HeldCopy, KeepsTheSweepOffUntilReleasedAndTheCopyStillStarts)
{
    // The sweep takes back queued deletions of whatever it finds.
    PendingDeletionsGuard pending;
    const std::string folder = TemporaryFolder() + UninstallerFolderName + "0046";
    const std::string copy = folder + "\\uninst.exe";
    struct Remove {
        const std::string& copy;
        const std::string& folder;
        void operator()() const
        {
            DeleteFileA(copy.c_str());
            RemoveDirectoryA(folder.c_str());
        }
        ~Remove() { (*this)(); }
    } remove{copy, folder};
    remove();
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, sizeof system);
    ASSERT_TRUE(CopyFileA((std::string(system) + "\\hostname.exe").c_str(), copy.c_str(), FALSE));
    HeldCopy held(copy);

    SweepLeftoverUninstallerCopies();

    std::string commandLine = "\"" + copy + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                               &startup, &info))
        << GetLastError();
    RIDez::UniqueHandle process(info.hProcess);
    RIDez::UniqueHandle thread(info.hThread);
    // Running, it needs no hold: a deletion the hold let through would
    // happen now.
    held.Release();
    SweepLeftoverUninstallerCopies();
    EXPECT_TRUE(Exists(copy));
    TerminateProcess(process.get(), 0);
    WaitForSingleObject(process.get(), 10000);
    // Nor was it only marked for deletion, which the system carries out
    // once the last user has let it go (Wine even starts such a file).
    EXPECT_TRUE(Exists(copy));

    SweepLeftoverUninstallerCopies();

    EXPECT_FALSE(Exists(copy));
    EXPECT_FALSE(Exists(folder));
}

}  // namespace
