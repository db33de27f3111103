// The same failures in interactive mode: message boxes instead of abort
// lines, the exit codes of that mode, and the cancel lines of refused
// questions. Boxes are answered No (or OK) as they appear, and each one the
// step must show is checked whole. Where there is no display, Wine shows none
// and the run goes on as after a refusal; the tests then count as skipped.
#include "actions/DirectoryAction.h"
#include "actions/InstallDirectory.h"
#include "actions/InstalledFile.h"
#include "ZeDezOva/WinErrorText.h"
#include "installer/common/InstallSettings.h"
#include "rudaz/WinSecurity.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/unit/actions/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Lines = std::vector<std::string>;

DWORD NoPersistentAcls(const std::string&) { return FILE_CASE_PRESERVED_NAMES; }

class InteractiveModeTest : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        g_settings.interactive = true;
    }
    void TearDown() override
    {
        g_volumeFlagsQuery = RIDez::GetVolumeFlags;
        ActionTest::TearDown();
    }
};

TEST_F(InteractiveModeTest, FailuresShowTheirBoxAndEndWithTheInteractiveCode)
{
    const std::string file = Scratch("file");
    const std::string bad = Scratch("bad<name");
    const std::string securing = "Securing intallation directory failed: Access control is not supported by the "
                                 "underlaying file system.";
    const std::vector<int> ok{IDOK};
    const std::vector<int> yesNo{IDYES, IDNO};
    struct Case {
        const char* name;
        std::function<void()> step;
        long exitCode;
        Lines lines;
        BoxAnswerer::Box box;
    } cases[] = {
        // the target directory names a file: 103, not the unattended 101
        {"not a directory", [&] { DirectoryAction action(file); }, 103, {},
         {"Invalid Target Directory",
          "Unable to create target directory '" + file +
              "': The specified target path already exists and is not a directory.",
          MB_ICONERROR, ok, IDOK}},
        // the directory cannot be created: 101, not the unattended 102
        {"creation failed", [&] { DirectoryAction action(bad); }, 101, {},
         {"Directory Creation Failed",
          "Unable to create target directory '" + bad + "': " + WinErrorText(ERROR_INVALID_NAME), MB_ICONERROR, ok,
          IDOK}},
        // a drive root as the installation directory: 101, not the unattended 102
        {"drive root",
         [&] {
             g_settings.installDir = "C:\\";
             InstallDirectory directory;
             directory.CheckFileSystem();
         },
         101, {},
         {"Invalid Target Directory", "Unable to create target directory 'C:\\': The specified target path is the "
                                      "root of a drive or of a network share, or a device.",
          MB_ICONERROR, ok, IDOK}},
        // a refused overwrite: only the cancel line reaches the console
        {"file exists", [&] { ConfirmOverwrite(file); }, 104, {"Installation canceled by user (file already exists)"},
         {"Target File Exists",
          "Warning: '" + file +
              "' already exists.\nDo you want it to be overwritten?\nClicking 'Yes' will overwrite the file, "
              "clicking 'No' will abort the installation.",
          MB_ICONWARNING, yesNo, IDYES}},
        // a refused securing failure: the warning line comes before the box
        {"securing",
         [&] {
             g_settings.installDir = Scratch("Ostrane");
             g_volumeFlagsQuery = NoPersistentAcls;
             InstallDirectory directory;
             directory.CheckFileSystem();
         },
         108,
         {"Warning: " + securing, "Installation canceled by user (securing installation directory failure)"},
         // No is the default: Enter must not accept an unprotected directory
         {"Securing installation directory failure",
          securing + "\nDo you want to continue with the installation anyway?", MB_ICONWARNING, yesNo, IDNO}},
    };
    for (const Case& c : cases) {
        WriteWholeFile(file, "x");
        BoxAnswerer answerer;
        StdoutCapture out;
        long code = ExitCodeOf(c.step);
        Lines lines = out.Lines();
        EXPECT_EQ(code, c.exitCode) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
        SCOPED_TRACE(c.name);
        ExpectBoxesShown(answerer.Boxes(), {c.box});
    }
}

TEST_F(InteractiveModeTest, UndoFailuresShowABoxAndStillQueueTheDeletion)
{
    // Three failures: a directory that keeps a file nobody queued, a held
    // file, and the directory that holds only that queued file.
    PendingDeletionsGuard pending;
    const std::string kept = Scratch("busy");
    const std::string directory = Scratch("held");
    const std::string file = directory + "\\locked.dll";
    BoxAnswerer answerer;
    Lines lines;
    {
        StdoutCapture out;
        {
            DirectoryAction action(kept);
            WriteWholeFile(kept + "\\left-behind.txt", "x");
        }
        RIDez::UniqueFile lock;
        {
            DirectoryAction action(directory);
            WriteWholeFile(file, "x");
            lock.reset(CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(lock);
            RemoveInstalledFile(file);
        }
        lines = out.Lines();
    }
    EXPECT_EQ(lines, (Lines{"Rollback: removing previously created " + kept,
                            "Rollback: error removing directory: " + WinErrorText(ERROR_DIR_NOT_EMPTY),
                            "Rollback: Keeping directory '" + kept + "': it holds '" + kept +
                                "\\left-behind.txt', which is kept.",
                            "Rollback: removing previously created " + file,
                            "File deletion failed: " + WinErrorText(ERROR_SHARING_VIOLATION),
                            "Scheduling file deletion on reboot",
                            "Rollback: removing previously created " + directory,
                            "Rollback: error removing directory: " + WinErrorText(ERROR_DIR_NOT_EMPTY),
                            "Scheduling removing directory on reboot"}));
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(kept));
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(directory));
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(file));
    ExpectBoxesShown(answerer.Boxes(),
                     {{"Directory Deletion Failed",
                       "Unable to remove previously created '" + kept + "'.\nReason: " +
                           WinErrorText(ERROR_DIR_NOT_EMPTY) + "\nThe directory is kept: it holds '" + kept +
                           "\\left-behind.txt', which is kept.",
                       MB_ICONERROR, {IDOK}, IDOK},
                      {"File Deletion Failed",
                       "Unable to remove previously created '" + file + "'.\nReason: " +
                           WinErrorText(ERROR_SHARING_VIOLATION) + "\nThe file will be scheduled for deletion on reboot.",
                       MB_ICONERROR, {IDOK}, IDOK},
                      {"Directory Deletion Failed",
                       "Unable to remove previously created '" + directory + "'.\nReason: " +
                           WinErrorText(ERROR_DIR_NOT_EMPTY) + "\nThe directory will be scheduled for removal on reboot.",
                       MB_ICONERROR, {IDOK}, IDOK}});
    DeleteFileA((kept + "\\left-behind.txt").c_str());
    RemoveDirectoryA(kept.c_str());
}

}  // namespace
