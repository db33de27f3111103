#include "actions/RebootDelete.h"

#include "rudaz/WindowsInfo.h"

#include "ScratchFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kSessionManager[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char kPending[] = "PendingFileRenameOperations";

using List = std::vector<std::string>;

std::string Upper(std::string text)
{
    CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// The prefix's own pending list is put aside for each test and put back
// byte for byte afterwards, so a test neither sees nor loses real entries.
class PendingRenames : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WindowsInfo::Instance().IsPlatformNT())
            GTEST_SKIP() << "the pending-rename list is the NT mechanism";
        HKEY key = Open();
        DWORD size = 0;
        m_existed = RegQueryValueExA(key, kPending, nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS;
        if (m_existed) {
            m_saved.resize(size);
            RegQueryValueExA(key, kPending, nullptr, &m_type, m_saved.data(), &size);
            m_saved.resize(size);
        }
        RegDeleteValueA(key, kPending);
        RegCloseKey(key);
    }
    void TearDown() override
    {
        HKEY key = Open();
        if (m_existed)
            RegSetValueExA(key, kPending, 0, m_type, m_saved.data(), static_cast<DWORD>(m_saved.size()));
        else
            RegDeleteValueA(key, kPending);
        RegCloseKey(key);
    }

    static HKEY Open()
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key), 0);
        return key;
    }
    // The list as stored, read without the wrapper under test.
    static List Pending()
    {
        HKEY key = Open();
        DWORD size = 0;
        std::vector<char> data;
        if (RegQueryValueExA(key, kPending, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
            data.resize(size + 2);
            RegQueryValueExA(key, kPending, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size);
        }
        RegCloseKey(key);
        // Read in pairs: a source is never empty, so an empty string where a
        // source would start is the end of the block.
        List list;
        for (size_t offset = 0; offset < size && data[offset] != '\0';) {
            std::string source(&data[offset]);
            offset += source.size() + 1;
            std::string target(offset < size ? &data[offset] : "");
            offset += target.size() + 1;
            list.push_back(source);
            list.push_back(target);
        }
        return list;
    }
    static bool HasValue()
    {
        HKEY key = Open();
        bool has = RegQueryValueExA(key, kPending, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return has;
    }

private:
    bool m_existed = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_saved;
};

}  // namespace

TEST_F(PendingRenames, SchedulingTwiceQueuesTwoDeletionsAndOneCancelRemovesBoth)
{
    ScratchFiles files("twice");
    std::string path = files.Create("scheduled twice.txt");
    std::string other = files.Create("someone else's.txt");
    // a rename of the same file is not ours to take back
    ASSERT_TRUE(MoveFileExA(path.c_str(), (files.Directory() + "\\renamed.txt").c_str(), MOVEFILE_DELAY_UNTIL_REBOOT));
    ASSERT_TRUE(ScheduleDeleteOnReboot(path));
    ASSERT_TRUE(ScheduleDeleteOnReboot(other));
    ASSERT_TRUE(ScheduleDeleteOnReboot(path));
    const List before = Pending();
    ASSERT_EQ(before.size(), 8u);
    EXPECT_EQ(before[2], "\\??\\" + path);
    EXPECT_EQ(before[3], "");
    EXPECT_EQ(before[6], before[2]);

    EXPECT_TRUE(CancelDeleteOnReboot(path));
    EXPECT_EQ(Pending(), (List{before[0], before[1], before[4], before[5]}));
    // nothing left of it to cancel
    EXPECT_FALSE(CancelDeleteOnReboot(path));
}

TEST_F(PendingRenames, LongAndShortSpellingsOfOneFileMatch)
{
    ScratchFiles files("spellings");
    const std::string longPath = files.Create("a file with a long name.txt");
    const std::string shortPath = ExistingShortPath(longPath);
    ASSERT_NE(shortPath, longPath);
    struct Case {
        const char* what;
        std::string scheduled;
        std::string cancelled;
    } cases[] = {
        // the system records "\??\" and the long path; the short path finds it
        {"long recorded, short given", longPath, shortPath},
        {"short recorded, long given", shortPath, longPath},
        {"case differs", longPath, Upper(longPath)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ScheduleDeleteOnReboot(c.scheduled)) << c.what;
        EXPECT_TRUE(CancelDeleteOnReboot(c.cancelled)) << c.what;
        EXPECT_EQ(Pending(), List{}) << c.what;
    }
}

TEST_F(PendingRenames, CancelWithoutAMatchChangesNothing)
{
    ScratchFiles files("nomatch");
    const std::string queued = files.Create("queued.txt");
    const std::string unqueued = files.Create("not queued.txt");

    // no pending list at all
    EXPECT_FALSE(CancelDeleteOnReboot(unqueued));
    EXPECT_FALSE(HasValue());

    ASSERT_TRUE(ScheduleDeleteOnReboot(queued));
    const List before = Pending();
    EXPECT_FALSE(CancelDeleteOnReboot(unqueued));
    // a path that does not exist has no short form and cannot match
    EXPECT_FALSE(CancelDeleteOnReboot(files.Directory() + "\\missing.txt"));
    EXPECT_EQ(Pending(), before);
}

TEST_F(PendingRenames, CancellingTheLastDeletionLeavesLaterPairsInStep)
{
    ScratchFiles files("last");
    const std::string first = files.Create("first.txt");
    const std::string second = files.Create("second.txt");
    ASSERT_TRUE(ScheduleDeleteOnReboot(first));
    ASSERT_TRUE(CancelDeleteOnReboot(first));
    // the system appends new pairs after the list it finds
    ASSERT_TRUE(ScheduleDeleteOnReboot(second));
    EXPECT_EQ(Pending(), (List{"\\??\\" + second, ""}));
    EXPECT_TRUE(CancelDeleteOnReboot(second));
}
