#include "actions/RebootDelete.h"
#include "actions/RestartRequired.h"

#include "tests/support/PendingDeletions.h"
#include "tests/support/TestRegistry.h"

#include "ScratchFiles.h"

#include "rudaz/Handles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const char MakerKey[] = "SOFTWARE\\Tessaro";
const char Site[] = "Ostrane-RestartSignal";

// The site's value as Wine's reg.exe would show it: read straight from the
// volatile key.
bool ReadValue(std::string& path)
{
    char buffer[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RestartRequiredKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const bool found =
        RegQueryValueExA(key, Site, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    path = buffer;
    return found;
}

// Each test queues real files of its own; the pending list and the maker's
// key are put back afterwards. The run's memory of what it queued lasts the
// whole program, as it lasts a whole run, so each test's files are distinct.
class RestartSignal : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, MakerKey);
        SetRestartSignalSite(Site);
    }
    void TearDown() override { DeleteRegistryTree(HKEY_LOCAL_MACHINE, MakerKey); }

    // A file that nobody else may delete while the handle is open.
    RIDez::UniqueFile Hold(const std::string& path)
    {
        return RIDez::UniqueFile(
            CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    }

    PendingDeletionsGuard m_pending;
    ScratchFiles m_files{"ostrane-restart-signal"};
};

// A removal that queued something on a machine without the maker's key (an
// administrator deleted it, or the site's entry was all that was left): its
// restart signal must not make the maker's key volatile, or no later run
// could keep its journal below it until the restart.
TEST_F(RestartSignal, LeavesTheMakersKeyAbleToHoldLastingKeys)
{
    const std::string file = m_files.Create("Held server.exe");
    RIDez::UniqueFile held = Hold(file);
    ASSERT_TRUE(QueueForRestart(file));
    ASSERT_FALSE(SignalRestartRequired(Site).empty());
    ASSERT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, RestartRequiredKey));

    HKEY lasting = nullptr;
    const LONG result =
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessaro\\Installation journal", 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &lasting, nullptr);
    EXPECT_EQ(result, ERROR_SUCCESS) << "a lasting key below the maker's key is refused";
    if (lasting)
        RegCloseKey(lasting);
    CancelDeleteOnReboot(file);
}

// The value names what waits from the moment it is queued: a run ended
// before its last line (its entry already deleted) still leaves it.
TEST_F(RestartSignal, ValueIsWrittenWhenTheFirstDeletionIsQueued)
{
    const std::string file = m_files.Create("Queued first.dll");
    RIDez::UniqueFile held = Hold(file);
    ASSERT_TRUE(QueueForRestart(file));
    std::string named;
    ASSERT_TRUE(ReadValue(named));
    EXPECT_EQ(file, named);
    EXPECT_TRUE(RestartRequired());
    EXPECT_EQ(RestartRequiredLine(Site), SignalRestartRequired(Site));
    EXPECT_EQ(RestartRequiredExitCode, ExitCodeWithRestart(0, true));
    EXPECT_EQ(0u, ExitCodeWithRestart(0, false));
    CancelDeleteOnReboot(file);
}

// What the same run took back, or could delete after all once its holder let
// go, owes no restart: no line, no value, no 3010, nothing left pending.
TEST_F(RestartSignal, IsNotOwedForWhatTheRunTookBackOrCouldDeleteLater)
{
    const std::string takenBack = m_files.Create("Written again.exe");
    const std::string released = m_files.Create("Let go.exe");
    {
        RIDez::UniqueFile held = Hold(takenBack);
        RIDez::UniqueFile heldToo = Hold(released);
        ASSERT_TRUE(QueueForRestart(takenBack));
        ASSERT_TRUE(QueueForRestart(released));
        ASSERT_TRUE(CancelDeleteOnReboot(takenBack));
    }
    EXPECT_FALSE(RestartRequired());
    EXPECT_EQ("", SignalRestartRequired(Site));
    std::string named;
    EXPECT_FALSE(ReadValue(named)) << named;
    EXPECT_EQ(0u, ExitCodeWithRestart(0, true));
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(released));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(released.c_str())) << "deleted when it could be";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(takenBack.c_str())) << "what was taken back stays";
}

// Of two queued, the one still held is what the value names at the end.
TEST_F(RestartSignal, ValueNamesTheFirstPathStillOwed)
{
    const std::string first = m_files.Create("First, let go.exe");
    const std::string second = m_files.Create("Second, held.exe");
    RIDez::UniqueFile heldSecond = Hold(second);
    {
        RIDez::UniqueFile heldFirst = Hold(first);
        ASSERT_TRUE(QueueForRestart(first));
        ASSERT_TRUE(QueueForRestart(second));
    }
    EXPECT_EQ(RestartRequiredLine(Site), SignalRestartRequired(Site));
    std::string named;
    ASSERT_TRUE(ReadValue(named));
    EXPECT_EQ(second, named);
    CancelDeleteOnReboot(second);
}

// A link left in the folder a replaced site was kept aside in is owed too,
// but the restart then completes the removal of that folder, not of the
// site (which may have been given back): the line names the folder, until
// a path of the site itself waits as well.
TEST_F(RestartSignal, LineNamesTheHoldingFolderWhenOnlyItWaits)
{
    const std::string folder = m_files.Directory();
    const std::string link = m_files.Create("Held link");
    const std::string own = m_files.Create("Held site file.dll");
    RIDez::UniqueFile heldLink = Hold(link);
    RIDez::UniqueFile heldOwn = Hold(own);
    ASSERT_TRUE(QueueHoldingFolderForRestart(link, folder));
    EXPECT_EQ("A restart of the computer is required to complete the removal of '" + folder + "', where " +
                  std::string(Site) + " was kept aside during its replacement.",
              SignalRestartRequired(Site));
    std::string named;
    ASSERT_TRUE(ReadValue(named));
    EXPECT_EQ(link, named);
    ASSERT_TRUE(QueueForRestart(own));
    EXPECT_EQ(RestartRequiredLine(Site), SignalRestartRequired(Site));
    CancelDeleteOnReboot(link);
    CancelDeleteOnReboot(own);
}

// A directory whose every entry is queued goes at the restart too; one that
// holds a file nobody queued stays, and the file is named.
TEST(FirstEntryNotQueued, NamesWhatARestartLeaves)
{
    PendingDeletionsGuard pending;
    ScratchFiles files("ostrane-kept-entry");
    const std::string queued = files.Create("Queued.exe");
    ASSERT_TRUE(ScheduleDeleteOnReboot(queued));
    EXPECT_EQ("", FirstEntryNotQueued(files.Directory()));
    const std::string kept = files.Create("Ostrane.osf");
    EXPECT_EQ(kept, FirstEntryNotQueued(files.Directory()));
    CancelDeleteOnReboot(queued);
}

}  // namespace
