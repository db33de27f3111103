// The directory action against real directories: what it creates, what it
// records for the uninstaller and what a rollback removes.
#include "actions/DirectoryAction.h"
#include "actions/RebootDelete.h"
#include "ZeDezOva/WinErrorText.h"
#include "installer/common/InstallSettings.h"
#include "rudaz/Handles.h"
#include "tests/unit/actions/ActionTestSupport.h"
#include "installer/common/InstallationJournal.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

class DirectoryActionTest : public ActionTest {};

// The path appears exactly as the action received it, so a trailing backslash shows up in the line
// too.
std::string Rollback(const std::string& path) { return "Rollback: removing previously created " + path; }

// The path is the component that blocks the creation, which may be a parent of the requested
// directory.
std::string NotADirectory(const std::string& path)
{
    return "Unable to create target directory '" + path +
           "': The specified target path already exists and is not a directory, aborting";
}

// True for a file as well as a directory, so a leftover of either kind is noticed.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST_F(DirectoryActionTest, FailureRollsBackCompletedActionsNewestFirst)
{
    // A plain file under the fourth name makes the last action fail after three have succeeded.
    WriteWholeFile(Scratch("file"), "x");
    StdoutCapture out;
    // The actions are locals, so leaving the lambda destroys the finished ones in reverse order:
    // three, two, one.
    long code = ExitCodeOf([] {
        DirectoryAction first(Scratch("one"));
        DirectoryAction second(Scratch("two"));
        DirectoryAction third(Scratch("three"));
        DirectoryAction fourth(Scratch("file"));
    });
    EXPECT_EQ(code, 101);
    // The error line comes first: it is written before the earlier actions are undone.
    EXPECT_EQ(out.Lines(), (Lines{NotADirectory(Scratch("file")), Rollback(Scratch("three")), Rollback(Scratch("two")),
                                  Rollback(Scratch("one"))}));
    for (const char* name : {"one", "two", "three"})
        EXPECT_FALSE(Exists(Scratch(name))) << name;
    EXPECT_TRUE(Exists(Scratch("file")));
}

TEST_F(DirectoryActionTest, NoRollbackLeavesCompletedActionsAndWritesNothing)
{
    // Set before any action exists; TearDown restores the default, so later tests roll back again.
    g_settings.noRollback = true;
    WriteWholeFile(Scratch("file"), "x");
    StdoutCapture out;
    long code = ExitCodeOf([] {
        DirectoryAction first(Scratch("one"));
        DirectoryAction second(Scratch("two"));
        DirectoryAction third(Scratch("three"));
        DirectoryAction fourth(Scratch("file"));
    });
    EXPECT_EQ(code, 101);
    EXPECT_EQ(out.Lines(), (Lines{NotADirectory(Scratch("file"))}));
    for (const char* name : {"one", "two", "three"})
        EXPECT_TRUE(Exists(Scratch(name))) << name;
}

TEST_F(DirectoryActionTest, ExistingDirectoryIsRecordedButNeverRemoved)
{
    ASSERT_TRUE(CreateDirectoryA(Scratch("present").c_str(), nullptr));
    StdoutCapture out;
    {
        // A directory that was already there counts as committed from construction, so the
        // destructor leaves it alone.
        DirectoryAction action(Scratch("present"));
        EXPECT_TRUE(action.IsCommitted());
        EXPECT_FALSE(action.Created());
    }
    EXPECT_EQ(out.Lines(), Lines{});
    // The entry is still recorded for the uninstaller. The quotes enclose the whole argument, so a
    // path with spaces stays one argument.
    EXPECT_EQ(InstallationJournal::UninstallParams(), " \"-delDir=" + Scratch("present") + "\"");
    EXPECT_TRUE(Exists(Scratch("present")));
}

TEST_F(DirectoryActionTest, TrailingBackslashNamesTheSameDirectory)
{
    ASSERT_TRUE(CreateDirectoryA(Scratch("present").c_str(), nullptr));
    StdoutCapture out;
    long code = ExitCodeOf([] {
        DirectoryAction present(Scratch("present\\"));
        EXPECT_TRUE(present.IsCommitted());
        DirectoryAction created(Scratch("new\\"));
        EXPECT_TRUE(created.Created());
    });
    // No action failed, so there is no exit code to report; the uncommitted "new" is rolled back
    // merely because its scope ended.
    EXPECT_EQ(code, -1);
    EXPECT_EQ(out.Lines(), Lines{Rollback(Scratch("new\\"))});
    EXPECT_TRUE(Exists(Scratch("present")));
    EXPECT_FALSE(Exists(Scratch("new")));
}

TEST_F(DirectoryActionTest, MissingParentsAreCreatedAndRemovedChildFirst)
{
    StdoutCapture out;
    {
        DirectoryAction action(Scratch("a\\b\\c"));
        EXPECT_TRUE(Exists(Scratch("a\\b\\c")));
    }
    // One action records all three levels, deepest first, since a directory can only be removed
    // once it is empty. The entries are read after the rollback, which does not take them back.
    EXPECT_EQ(InstallationJournal::UninstallParams(), " \"-delDir=" + Scratch("a\\b\\c") + "\" \"-delDir=" + Scratch("a\\b") +
                                              "\" \"-delDir=" + Scratch("a") + "\"");
    EXPECT_EQ(out.Lines(), (Lines{Rollback(Scratch("a\\b\\c")), Rollback(Scratch("a\\b")), Rollback(Scratch("a"))}));
    EXPECT_FALSE(Exists(Scratch("a")));
}

TEST_F(DirectoryActionTest, CommitKeepsTheWholeChain)
{
    StdoutCapture out;
    {
        DirectoryAction action(Scratch("a\\b\\c"));
        // One commit covers the parents the action made as well as the target.
        action.Commit();
    }
    EXPECT_EQ(out.Lines(), Lines{});
    EXPECT_TRUE(Exists(Scratch("a\\b\\c")));
}

TEST_F(DirectoryActionTest, FailedCreationRemovesTheParentsItMade)
{
    // '<' is not allowed in a name, so the directory itself cannot be made
    // after its missing parent was.
    std::string bad = Scratch("new\\bad<name");
    StdoutCapture out;
    // The constructor does not finish, so the action's own destructor never runs; the parent must
    // be undone by what was already built.
    long code = ExitCodeOf([&] { DirectoryAction action(bad); });
    Lines lines = out.Lines();
    // A refusal by the system gives 102, while a path blocked by something that is not a directory
    // gives 101.
    EXPECT_EQ(code, 102);
    // Stops the test here if the count is wrong, because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Unable to create target directory '" + bad + "': " + WinErrorText(ERROR_INVALID_NAME));
    EXPECT_EQ(lines[1], Rollback(Scratch("new")));
    EXPECT_FALSE(Exists(Scratch("new")));
}

TEST_F(DirectoryActionTest, DeviceBelowAMissingParentRemovesTheParentItMade)
{
    // The device exists in every directory, so the new parent already "holds" it.
    std::string device = Scratch("new\\CON");
    StdoutCapture out;
    // "new" is created first, then "new\CON" is found to exist without being a directory, so "sub"
    // is never attempted and the error names the device.
    long code = ExitCodeOf([&] { DirectoryAction action(device + "\\sub"); });
    EXPECT_EQ(code, 101);
    EXPECT_EQ(out.Lines(), (Lines{NotADirectory(device), Rollback(Scratch("new"))}));
    EXPECT_FALSE(Exists(Scratch("new")));
}

TEST_F(DirectoryActionTest, DirectoryThatCannotBeRemovedIsQueuedForRestartOnlyWhenARestartRemovesIt)
{
    // A shell process that still holds the folder open (as a menu or
    // file-change watcher does right after a link was saved in it), or a
    // file inside that is queued itself: the restart removes the folder, so
    // the rollback queues it and goes on. A file left inside that nobody
    // queued (what the server's set-up wrote) keeps it for good: it is said
    // to be kept, and nothing is queued.
    const std::string busy = Scratch("busy");
    const std::string inside = busy + "\\left-behind.txt";
    // error is what removing the folder reports during rollback; queued says whether the folder
    // itself must end up on the restart list.
    const struct {
        const char* what;
        DWORD error;
        bool fileInside;
        bool fileQueued;
        bool queued;
    } cases[] = {
        {"held open", ERROR_SHARING_VIOLATION, false, false, true},
        {"queued file inside", ERROR_DIR_NOT_EMPTY, true, true, true},
        {"file left inside", ERROR_DIR_NOT_EMPTY, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the inner block, so it outlives the action and drops whatever the
        // rollback queued before the next case starts.
        PendingDeletionsGuard pending;
        // Must also outlive the action: the handle has to be open while the destructor tries to
        // remove the folder.
        RIDez::UniqueFile holder;
        StdoutCapture out;
        {
            DirectoryAction action(busy);
            // Runs after the action has created the folder. Opening a directory with CreateFileA
            // needs FILE_FLAG_BACKUP_SEMANTICS, and leaving out FILE_SHARE_DELETE is what makes
            // the removal fail with a sharing violation.
            if (c.fileInside)
                WriteWholeFile(inside, "x");
            else
                holder.reset(CreateFileA(busy.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            // The file has to be on the list before the block ends, because the rollback decides
            // there whether a restart would empty the folder.
            if (c.fileQueued) {
                ASSERT_TRUE(ScheduleDeleteOnReboot(inside));
            }
        }
        const std::string last = c.queued ? std::string("Scheduling removing directory on reboot")
                                          : "Rollback: Keeping directory '" + busy + "': it holds '" + inside +
                                                "', which is kept.";
        // The first two lines are alike in every case apart from the error text; only the last
        // tells queueing from keeping.
        EXPECT_EQ(out.Lines(),
                  (Lines{Rollback(busy), "Rollback: error removing directory: " + WinErrorText(c.error), last}));
        EXPECT_TRUE(Exists(busy));
        EXPECT_EQ(c.queued, PendingDeletionsGuard::HasDeletionOf(busy));
        // The handle goes first, then the file, then the folder, as each would block the next
        // removal. The folder must be gone before the next case, or its action would find an
        // existing directory and roll nothing back.
        holder.reset();
        DeleteFileA(inside.c_str());
        RemoveDirectoryA(busy.c_str());
    }
}

}  // namespace
