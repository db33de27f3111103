// The file-level procedures shared by the file action and the payload
// writer: the existing-file policy and removal during rollback.
#include "actions/InstalledFile.h"
#include "ZeDezOva/WinErrorText.h"
#include "installer/common/InstallSettings.h"
#include "tests/unit/actions/ActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

class InstalledFileTest : public ActionTest {};

TEST_F(InstalledFileTest, ExistingFilePolicyInUnattendedMode)
{
    std::string path = Scratch("Ostrane.exe");
    struct Case {
        bool force;
        long exitCode;
        std::string line;
    } cases[] = {
        // without -force the run ends with 104 and only the aborting line
        {false, 104, "Target file '" + path + "' already exists, aborting"},
        // with -force one warning line and the caller goes on
        {true, -1, "Warning: '" + path + "' already exists, will be overwritten"},
    };
    for (const Case& c : cases) {
        g_settings.force = c.force;
        StdoutCapture out;
        EXPECT_EQ(ExitCodeOf([&] { ConfirmOverwrite(path); }), c.exitCode) << "force " << c.force;
        EXPECT_EQ(out.Lines(), Lines{c.line}) << "force " << c.force;
    }
}

TEST_F(InstalledFileTest, RemovingAFileDeletesIt)
{
    std::string path = Scratch("plain.txt");
    WriteWholeFile(path, "x");
    StdoutCapture out;
    RemoveInstalledFile(path);
    EXPECT_EQ(out.Lines(), Lines{"Rollback: removing previously created " + path});
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(InstalledFileTest, FileInUseIsQueuedForDeletionAtRestart)
{
    PendingDeletionsGuard pending;
    std::string path = Scratch("locked.dll");
    WriteWholeFile(path, "x");
    // No sharing at all: the deletion must fail as it does for a running
    // program's file.
    RIDez::UniqueFile lock(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    Lines lines;
    {
        StdoutCapture out;
        RemoveInstalledFile(path);
        lines = out.Lines();
    }
    lock.reset();
    EXPECT_EQ(lines, (Lines{"Rollback: removing previously created " + path,
                            "File deletion failed: " + WinErrorText(ERROR_SHARING_VIOLATION),
                            "Scheduling file deletion on reboot"}));
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(path));
}

}  // namespace
