// The registered uninstaller started as an installer starts it (unattended,
// with the result channel): it hands the work to a copy of itself in the
// temporary directory, which removes the whole site, its own registered file
// included, and reports through the channel.
#include "tests/e2e/uninst/UninstFixture.h"

#include "ZeDezOva/WinErrorText.h"
#include "tests/support/TestFiles.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

bool IsFourDigitCopyName(const std::string& path)
{
    std::string name = path.substr(path.rfind('\\') + 1);
    if (name.size() != 14 || name.compare(0, 6, "uninst") != 0 || name.compare(10, 4, ".exe") != 0)
        return false;
    for (int i = 6; i < 10; ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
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
    std::vector<std::string> copies = NewTemporaryCopies();
    ASSERT_EQ(1u, copies.size());
    EXPECT_TRUE(copies[0] == TemporaryDirectory() + "uninst.exe" || IsFourDigitCopyName(copies[0])) << copies[0];
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(copies[0])) << copies[0];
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

TEST_F(UninstRelocation, TakenTemporaryNameGivesAFourDigitCopy)
{
    // Taken by a file in use or by one nobody holds: either way the file
    // that is there stays as it is.
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "not locked");
        InstallSite({});
        UninstallerCopies made;  // each round's own copy
        const std::string plain = TemporaryDirectory() + "uninst.exe";
        bool ours = !FileExists(plain);
        if (ours)
            WriteWholeFile(plain, "someone else's");
        const std::string before = ReadWholeFile(plain);
        RIDez::UniqueFile held;
        if (locked)
            held.reset(CreateFileA(plain.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ResultChannel channel;

        ProcessOutput result = RunCapture(UninstallString() + " -unat" + channel.Arguments());

        EXPECT_EQ(1u, result.exitCode);
        EXPECT_EQ(0u, channel.WaitForResult(60000));
        std::vector<std::string> copies = made.Fresh();
        if (ours)
            copies.erase(std::remove(copies.begin(), copies.end(), plain), copies.end());
        ASSERT_EQ(1u, copies.size());
        EXPECT_TRUE(IsFourDigitCopyName(copies[0])) << copies[0];
        held.reset();
        EXPECT_EQ(before, ReadWholeFile(plain));
        if (ours)
            DeleteFileA(plain.c_str());
    }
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

}  // namespace
