/*
 * Tests scheduling and cancelling a deletion through the Rename section of WININIT.INI. The last
 * test copies this program, has Wine report Windows 98 to the copy and runs the fixture's tests
 * there, then judges them by exit code and printed output. Inside the copy, each test fills the
 * section with PutRenameSection, calls the code under test and compares what RenameSection reads
 * back. The section is shared by the whole machine, so the fixture empties it before and after
 * each test.
 */
#include "actions/RebootDelete.h"

#include "rudaz/Handles.h"
#include "rudaz/WindowsInfo.h"
#include "tests/support/TestProcess.h"

#include "ScratchFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The Windows 9x mechanism runs for real in a copy of this program that Wine
// reports as Windows 98 (a per-program version setting). The copy runs only
// the Win9xRenameSection tests; in the normal run they skip themselves.

namespace {

const char kWininit[] = "WININIT.INI";
// Serves both as the size of the read buffer and as the limit from which the full-section test
// works out its sizes.
const DWORD kSectionBuffer = 0x7FFF;
const char kCopyName[] = "unit_rebootdelete_as_win98.exe";

using Entries = std::vector<std::string>;

Entries RenameSection()
{
    std::vector<char> block(kSectionBuffer, '\0');
    GetPrivateProfileSectionA("Rename", block.data(), kSectionBuffer, kWininit);
    Entries entries;
    // The block holds strings that each end with a zero, and an empty string ends the list. The
    // offset therefore moves by the length plus one.
    for (size_t offset = 0; offset < block.size() && block[offset] != '\0';) {
        entries.emplace_back(&block[offset]);
        offset += entries.back().size() + 1;
    }
    return entries;
}

// Replaces the whole section; an empty list leaves none. The assertion returns from this helper
// only, so a caller goes on after a failed write, with the failure recorded.
void PutRenameSection(const Entries& entries)
{
    WritePrivateProfileStringA("Rename", nullptr, nullptr, kWininit);
    if (entries.empty())
        return;
    std::string block;
    for (const std::string& entry : entries)
        block += entry + '\0';
    // This zero closes the list: two entries A and B give "A", zero, "B", zero, zero.
    block += '\0';
    ASSERT_TRUE(WritePrivateProfileSectionA("Rename", block.data(), kWininit));
}

std::string WininitPath()
{
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    return std::string(windows) + "\\" + kWininit;
}

// Entries of the given total size in bytes (each with its zero).
Entries Filler(size_t bytes)
{
    Entries entries;
    for (int n = 0; bytes > 0; ++n) {
        // Entries take 100 bytes until fewer than 200 are left, so for a large total the last one
        // has 100 to 199 bytes and its number is not cut off. With 250 bytes, the first takes 99 +
        // 1, and the second 149 + 1.
        size_t length = bytes >= 200 ? 99 : bytes - 1;  // the last one takes the rest
        std::string entry = "NUL=C:\\FILL\\" + std::to_string(n) + ".TXT";
        entry.resize(length, 'X');
        entries.push_back(entry);
        bytes -= length + 1;
    }
    return entries;
}

class Win9xRenameSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (WindowsInfo::Instance().Version().first != VER_PLATFORM_WIN32_WINDOWS)
            GTEST_SKIP() << "runs in the copy that Wine reports as Windows 98";
        PutRenameSection({});
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp skipped the test. Without this check the normal run would
        // clear a section it never set up.
        if (!IsSkipped())
            PutRenameSection({});
    }
};

}  // namespace

TEST_F(Win9xRenameSection, SchedulingAppendsTheShortPathOnce)
{
    ScratchFiles files("schedule");
    const std::string path = files.Create("a long file name.txt");
    const std::string line = "NUL=" + ExistingShortPath(path);
    PutRenameSection({"NUL=C:\\OTHER1.TXT", "NUL=C:\\OTHER2.TXT"});

    ASSERT_TRUE(ScheduleDeleteOnReboot(path));
    const Entries expected{"NUL=C:\\OTHER1.TXT", "NUL=C:\\OTHER2.TXT", line};
    EXPECT_EQ(RenameSection(), expected);

    // While nobody may write the file, an entry already there is still a
    // success: it is found, not written again.
    RIDez::UniqueFile lock(CreateFileA(WininitPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    // Proves that the lock really keeps writers out; otherwise the successes below would not show
    // that the entry was found without writing.
    ASSERT_EQ(CreateFileA(WininitPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_TRUE(ScheduleDeleteOnReboot(path));
    // the short spelling in other letters is the same entry
    std::string shortUpper = ExistingShortPath(path);
    CharUpperBuffA(&shortUpper[0], static_cast<DWORD>(shortUpper.size()));
    EXPECT_TRUE(ScheduleDeleteOnReboot(shortUpper));
    lock.reset();
    EXPECT_EQ(RenameSection(), expected);
}

TEST_F(Win9xRenameSection, CancellingDropsEveryEntryOfThePathAndKeepsTheOthersInOrder)
{
    ScratchFiles files("cancel");
    const std::string path = files.Create("a long file name.txt");
    const std::string line = "NUL=" + ExistingShortPath(path);
    std::string lower = line;
    CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
    // The path stands here twice, once in lower case, so a cancel that stops at the first match or
    // compares case would leave an entry behind.
    PutRenameSection({"NUL=C:\\B.TXT", line, "NUL=C:\\A.TXT", lower, "NUL=C:\\C.TXT"});

    EXPECT_TRUE(CancelDeleteOnReboot(path));
    const Entries expected{"NUL=C:\\B.TXT", "NUL=C:\\A.TXT", "NUL=C:\\C.TXT"};
    EXPECT_EQ(RenameSection(), expected);
    // nothing more to drop; a path that does not exist never matches
    EXPECT_FALSE(CancelDeleteOnReboot(path));
    EXPECT_FALSE(CancelDeleteOnReboot(files.Directory() + "\\missing.txt"));
    EXPECT_EQ(RenameSection(), expected);
}

TEST_F(Win9xRenameSection, AFullSectionFailsWithBufferOverflow)
{
    ScratchFiles files("full");
    const std::string path = files.Create("a long file name.txt");
    // The limit counts bytes, so the sizes follow from the real short path. For a line of 40
    // characters, 32725 used + 40 + 2 zeros make exactly 32767, and one more byte used is too
    // many.
    const size_t lineLength = ("NUL=" + ExistingShortPath(path)).size();
    struct Case {
        const char* what;
        size_t used;
        bool fits;
    } cases[] = {
        // the new entry, its zero and the closing zero just fit
        {"last byte", kSectionBuffer - lineLength - 2, true},
        {"one byte over", kSectionBuffer - lineLength - 1, false},
    };
    for (const Case& c : cases) {
        const Entries filler = Filler(c.used);
        PutRenameSection(filler);
        // Clears any older code, so that the overflow error checked below must come from this
        // call.
        SetLastError(0);
        EXPECT_EQ(ScheduleDeleteOnReboot(path), c.fits) << c.what;
        if (c.fits) {
            EXPECT_EQ(RenameSection().size(), filler.size() + 1) << c.what;
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW)) << c.what;
            // A refused entry must leave the section as it was, not cut short.
            EXPECT_EQ(RenameSection(), filler) << c.what;
        }
    }
}

TEST(Win9xRenameSectionUnderEmulation, RunsInACopyThatWineReportsAsWindows98)
{
    // Keeps a copy that is run without the filter from starting yet another copy.
    if (WindowsInfo::Instance().Version().first != VER_PLATFORM_WIN32_NT)
        GTEST_SKIP() << "this is the copy";
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    std::string copy(self);
    copy = copy.substr(0, copy.rfind('\\') + 1) + kCopyName;
    const std::string versionKey = std::string("Software\\Wine\\AppDefaults\\") + kCopyName;
    const std::string wininit = WininitPath();
    // Asked before the copy runs, because its tests write the file and would make it seem to have
    // been there already.
    const bool wininitExisted = GetFileAttributesA(wininit.c_str()) != INVALID_FILE_ATTRIBUTES;

    // Undone however the test ends: the copy, its version setting and a
    // WININIT.INI that only this test made.
    struct Cleanup {
        std::string copy, versionKey, wininit;
        bool wininitExisted;
        ~Cleanup()
        {
            DeleteFileA(copy.c_str());
            RegDeleteKeyA(HKEY_CURRENT_USER, versionKey.c_str());
            if (!wininitExisted)
                DeleteFileA(wininit.c_str());
        }
    } cleanup{copy, versionKey, wininit, wininitExisted};

    // From here on a failed assertion returns early, and the cleanup object declared above still
    // undoes what was done.
    ASSERT_TRUE(CopyFileA(self, copy.c_str(), FALSE));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, versionKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              0);
    // Wine looks the setting up by the program's file name, so it must be in place before the copy
    // starts. The size 6 is five letters and the closing zero.
    RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win98"), 6);
    RegCloseKey(key);

    ProcessOutput run = RunCapture(Quoted(copy) + " --gtest_filter=Win9xRenameSection.*");
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    // The exit code is 0 too when every test skips itself or the filter matches none, so the
    // output must show a passed test and no skipped one.
    EXPECT_NE(run.out.find("[       OK ] Win9xRenameSection."), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("SKIPPED"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("FAILED"), std::string::npos) << run.out;
}
