// The registered uninstaller started as an installer starts it (unattended,
// with the result channel): it hands the work to a copy of itself in the
// temporary directory, which removes the whole site, its own registered file
// included, and reports through the channel.
#include "tests/e2e/uninst/UninstFixture.h"

#include "ZeDezOva/WinErrorText.h"
#include "installer/common/Product.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The folder of a copy, and whether it is one the uninstaller made for it:
// "Tessaro Uninstall" in the temporary directory, or that and four digits.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

bool IsCopyFolder(const std::string& folder, const std::string& temporary)
{
    const std::string stem = temporary + UninstallerFolderName;
    if (folder == stem)
        return true;
    if (folder.size() != stem.size() + 4 || folder.compare(0, stem.size(), stem) != 0)
        return false;
    for (std::string::size_type i = stem.size(); i < folder.size(); ++i) {
        if (folder[i] < '0' || folder[i] > '9')
            return false;
    }
    return true;
}

using UninstRelocation = UninstFixture;

TEST_F(UninstRelocation, RegisteredCopyHandsOverAndTheCopyRemovesTheWholeSite)
{
    InstallSite({"a.cfg", "b.dat"});
    ResultChannel channel;

    ProcessOutput result = RunCapture(UninstallString() + " -unat" + channel.Arguments());

    // The first process only starts the copy; the copy reports the real result.
    EXPECT_EQ(1u, result.exitCode);
    EXPECT_EQ(0u, channel.WaitForResult(60000));
    EXPECT_EQ(RemovalLines({"a.cfg", "b.dat"}), SplitLines(result.out));
    EXPECT_EQ("", result.err);
    EXPECT_FALSE(DirectoryExists(SiteDir()));
    HKEY entry = nullptr;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, EntryKey().c_str(), 0, KEY_READ, &entry));
    // The copy cannot delete itself: it is left to the next restart.
    // It ran from a folder of its own, which goes at the restart with it.
    std::vector<std::string> copies = NewTemporaryCopies();
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(FolderOf(copies[0]) + "\\uninst.exe", copies[0]);
    EXPECT_TRUE(IsCopyFolder(FolderOf(copies[0]), TemporaryDirectory())) << copies[0];
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(copies[0])) << copies[0];
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(FolderOf(copies[0]))) << copies[0];
}

// The registered path is taken as written: a command-line reader folded the
// doubled backslashes of "\\?\" (and of every "\\srv\share"), so such a
// site's uninstaller never knew it ran from its own directory and stayed
// behind in it.
TEST_F(UninstRelocation, RegisteredLongPathFormHandsOverAsWell)
{
    InstallSite({"a.cfg"});
    const std::string registered = "\"\\\\?\\" + SiteFile("uninst.exe") + "\" " + UninstSite + " ";
    SetEntryValue("UninstallString", registered);
    ResultChannel channel;

    ProcessOutput result = RunCapture(registered + "-unat" + channel.Arguments());

    EXPECT_EQ(1u, result.exitCode);
    EXPECT_EQ(0u, channel.WaitForResult(60000));
    EXPECT_FALSE(DirectoryExists(SiteDir()));
    EXPECT_EQ(1u, NewTemporaryCopies().size());
}

TEST_F(UninstRelocation, AFolderAlreadyThereIsNeverTheCopysFolder)
{
    // Whoever made a folder under the copy's folder name may have filled it
    // (a library the copy would load, a program in the copy's place).
    InstallSite({});
    const std::string taken = TemporaryDirectory() + UninstallerFolderName;
    const bool ours = !DirectoryExists(taken);
    if (ours) {
        ASSERT_TRUE(CreateDirectoryA(taken.c_str(), nullptr));
        WriteWholeFile(taken + "\\uninst.exe", "planted");
    }
    ResultChannel channel;

    ProcessOutput result = RunCapture(UninstallString() + " -unat" + channel.Arguments());

    EXPECT_EQ(1u, result.exitCode);
    EXPECT_EQ(0u, channel.WaitForResult(60000));
    std::vector<std::string> copies = NewTemporaryCopies();
    if (ours) {
        copies.erase(std::remove(copies.begin(), copies.end(), taken + "\\uninst.exe"), copies.end());
        EXPECT_EQ("planted", ReadWholeFile(taken + "\\uninst.exe"));
        DeleteFileA((taken + "\\uninst.exe").c_str());
        RemoveDirectoryA(taken.c_str());
    }
    ASSERT_EQ(1u, copies.size());
    EXPECT_NE(taken, FolderOf(copies[0]));
    EXPECT_TRUE(IsCopyFolder(FolderOf(copies[0]), TemporaryDirectory())) << copies[0];
}

TEST_F(UninstRelocation, LockedMainFileStopsTheCopyWithResult13)
{
    InstallSite({"a.cfg"});
    RIDez::UniqueFile held(
        CreateFileA(SiteFile("Ostrane.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    ResultChannel channel;

    ProcessOutput result = RunCapture(UninstallString() + " -unat" + channel.Arguments());

    EXPECT_EQ(1u, result.exitCode);
    EXPECT_EQ(13u, channel.WaitForResult(60000));
    std::vector<std::string> lines = SplitLines(result.out);
    ASSERT_EQ(3u, lines.size()) << result.out;
    EXPECT_EQ("ERROR: Deleting main file '" + SiteFile("Ostrane.exe") +
                  "' failed: DeleteFileA() failed: Windows error: 32: " + WinErrorMessage(ERROR_SHARING_VIOLATION),
              lines[1]);
    EXPECT_EQ("ERROR: Uninstallation is canceled: The main file cannot be deleted.", lines[2]);
    // Nothing after the main file was touched.
    EXPECT_TRUE(FileExists(SiteFile("a.cfg")));
    EXPECT_TRUE(FileExists(SiteFile("uninst.exe")));
}

TEST_F(UninstRelocation, StartedFromElsewhereItWorksInPlaceAndReturnsTheResult)
{
    InstallSite({"a.cfg"});
    // Not the registered path: nothing to relocate, and no copy is made.
    const std::string other = std::string(UninstScratch) + "\\other-uninst.exe";
    ASSERT_TRUE(CopyFileA(BuildPath("uninst.exe").c_str(), other.c_str(), FALSE));
    ResultChannel channel;

    ProcessOutput result = RunCapture(Quoted(other) + " " + UninstSite + " -unat" + channel.Arguments());

    EXPECT_EQ(0u, result.exitCode);
    EXPECT_EQ(0u, channel.WaitForResult(0));
    EXPECT_EQ(RemovalLines({"a.cfg"}), SplitLines(result.out));
    EXPECT_TRUE(NewTemporaryCopies().empty());
}

// A copy that cannot be started leaves the work to the registered
// uninstaller itself, and the copy it made is not left behind. Here the
// temporary directory is so deep that the copy's path is longer than a
// program's path may be: the copy is made, but cannot be started.
TEST_F(UninstRelocation, CopyThatCannotStartLeavesTheWorkInPlaceAndIsDeleted)
{
    InstallSite({"a.cfg"});
    // 236 characters: the copy's folder still fits, the copy's path does not.
    std::string temporary = UninstScratch;
    while (temporary.size() < 236) {
        temporary += "\\" + std::string(std::min<size_t>(40, 235 - temporary.size()), 't');
        ASSERT_TRUE(CreateDirectoryA(temporary.c_str(), nullptr)) << temporary;
    }
    struct TemporaryDirectoryAs {
        explicit TemporaryDirectoryAs(const std::string& path)
        {
            SetEnvironmentVariableA("TEMP", path.c_str());
            SetEnvironmentVariableA("TMP", path.c_str());
        }
        ~TemporaryDirectoryAs()
        {
            SetEnvironmentVariableA("TEMP", original.c_str());
            SetEnvironmentVariableA("TMP", original.c_str());
        }
        std::string original = UninstallerCopies::TemporaryDirectory();
    } deep(temporary);
    // A copy left behind is out of reach of the fixture's ANSI calls.
    struct RemoveLeftCopy {
        std::wstring folder;
        ~RemoveLeftCopy()
        {
            DeleteFileW((folder + L"\\uninst.exe").c_str());
            RemoveDirectoryW(folder.c_str());
        }
    } removeLeftCopy{L"\\\\?\\" + std::wstring(temporary.begin(), temporary.end()) + L"\\Tessaro Uninstall"};
    ResultChannel channel;
    // The log in the temporary directory could not be written either.
    const std::string log = std::string(" \"-log=") + UninstScratch + "\\removal.log\"";

    ProcessOutput result = RunCapture(UninstallString() + " -unat" + channel.Arguments() + log);

    EXPECT_EQ(0u, result.exitCode) << result.out;
    EXPECT_EQ(0u, channel.WaitForResult(0));
    // In place, the uninstaller cannot delete its own file: it and the
    // directory are left to the restart.
    const std::string uninstaller = SiteFile("uninst.exe");
    EXPECT_EQ(std::vector<std::string>({
                  "Installation information loaded succesfully.",
                  "Deleting main file '" + SiteFile("Ostrane.exe") + "' succeeded.",
                  "Deleting file '" + SiteFile("a.cfg") + "' succeeded.",
                  "Deleting registry key '" + EntryKeyText() + "' succeeded.",
                  "Warning: Deleting file '" + uninstaller + "' failed: DeleteFileA() failed: Windows error: 5: " +
                      WinErrorMessage(ERROR_ACCESS_DENIED),
                  "Scheduling delete file '" + uninstaller + "' on reboot succeeded.",
                  "Warning: Removing directory '" + SiteDir() +
                      "' failed: RemoveDirectoryA() failed: Windows error: 145: " +
                      WinErrorMessage(ERROR_DIR_NOT_EMPTY),
                  "Scheduling remove directory '" + SiteDir() + "' on reboot succeeded.",
                  "Uninstall completed.",
                  "A restart of the computer is required to complete the removal of " + std::string(UninstSite) + ".",
              }),
              SplitLines(result.out));
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(uninstaller));
    // Nothing of the copy is left in the temporary directory.
    EXPECT_EQ(std::vector<std::string>{}, ListFiles(temporary));
    EXPECT_FALSE(DirectoryExists(temporary + "\\" + UninstallerFolderName));
}

}  // namespace

namespace {

// "-execNow" commands run before anything else, unattended with " -unat"
// appended; one that cannot start or that fails keeps nothing from happening.
TEST_F(UninstRelocation, ExecNowCommandsRunFirstAndTheirFailuresAreIgnored)
{
    InstallSite({"a.cfg"});
    const std::string prepare = std::string(UninstScratch) + "\\prepare.exe";
    ASSERT_TRUE(CopyFileA(BuildPath("OstraneDouble.exe").c_str(), prepare.c_str(), FALSE));
    WriteWholeFile(std::string(UninstScratch) + "\\prepare.exitcodes", "unat=5\n");
    const std::string other = std::string(UninstScratch) + "\\other-uninst.exe";
    ASSERT_TRUE(CopyFileA(BuildPath("uninst.exe").c_str(), other.c_str(), FALSE));
    SetEntryValue("UninstallParam", "-execNow=" + std::string(UninstScratch) + "\\missing.exe -execNow=" + prepare +
                                        ReadRegistryString(HKEY_LOCAL_MACHINE, EntryKey(), "UninstallParam"));

    ProcessOutput result = RunCapture(Quoted(other) + " " + UninstSite + " -unat");

    EXPECT_EQ(0u, result.exitCode) << result.out;
    EXPECT_EQ(RemovalLines({"a.cfg"}), SplitLines(result.out));
    EXPECT_EQ(prepare + " -unat\r\n", ReadWholeFile(std::string(UninstScratch) + "\\prepare.cmdline"));
}

}  // namespace
