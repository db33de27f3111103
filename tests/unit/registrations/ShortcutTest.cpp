// Shortcut actions and the site's set of them, on links in a scratch folder,
// read back through the shell's link object.
#include "actions/RebootDelete.h"
#include "actions/ShortcutAction.h"
#include "actions/ShortcutSet.h"

#include "ZeDezOva/WinErrorText.h"
#include "installer/common/InstallSettings.h"
#include "rudaz/Handles.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/unit/registrations/RegistrationUnitSupport.h"
#include "installer/common/InstallationJournal.h"

#include <memory>

namespace {

class ShortcutTest : public RegistrationActionTest {};

// The tests of a single action take this link and vary only the path. The first test repeats these
// values in its assertions, so a change here has to be made there too.
ShortcutParameters Link(const std::string& path)
{
    ShortcutParameters p;
    p.linkPath = path;
    p.target = "C:\\Srv\\Ostrane-Lab\\uninst.exe";
    p.arguments = "Ostrane-Lab";
    p.workingDirectory = "C:\\Srv\\Ostrane-Lab";
    p.description = "Uninstall Tessaro Ostrane 4.26";
    return p;
}

TEST_F(ShortcutTest, SavedLinkCarriesItsPropertiesAndTakesBackAPendingDeletion)
{
    const std::string path = Scratch("Uninstall Ostrane-Lab.lnk");
    WriteWholeFile(path, "left by a failed removal");
    ASSERT_TRUE(ScheduleDeleteOnReboot(path));
    ASSERT_TRUE(PendingDeletionsGuard::HasDeletionOf(path));
    StdoutCapture out;
    {
        ShortcutAction action(Link(path));
        EXPECT_TRUE(action.Created());
        action.Commit();
    }
    EXPECT_EQ(out.Lines(), Lines{"Creating shortcut " + path});
    EXPECT_EQ(InstallationJournal::UninstallParams(), " \"-delFile=" + path + "\"");
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(path));
    ShortcutInfo link = ReadShortcut(path);
    ASSERT_TRUE(link.loaded);
    EXPECT_EQ(link.target, "C:\\Srv\\Ostrane-Lab\\uninst.exe");
    EXPECT_EQ(link.arguments, "Ostrane-Lab");
    EXPECT_EQ(link.workingDirectory, "C:\\Srv\\Ostrane-Lab");
    EXPECT_EQ(link.description, "Uninstall Tessaro Ostrane 4.26");
}

TEST_F(ShortcutTest, LinkThatCannotBeSavedAbortsWarnsOrAsks)
{
    // A directory stands where the link should go.
    const std::string path = Scratch("in the way.lnk");
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    const std::string creating = "Creating shortcut " + path;
    const struct {
        const char* name;
        bool interactive, force;
        int answer;
        long exitCode;
        Lines lines;
    } cases[] = {
        {"unattended", false, false, IDNO, 105,
         {creating, "Creating shortcut '" + path + "' failed: IPersistFile::Save() failed, aborting"}},
        {"forced", false, true, IDNO, -1,
         {creating, "Warning: creating shortcut '" + path + "' failed: IPersistFile::Save() failed"}},
        {"answered No", true, false, IDNO, 105, {creating, "Installation canceled by user (creating shortcut failed)"}},
        {"answered Yes", true, false, IDYES, -1, {creating}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_settings.interactive = c.interactive;
        g_settings.force = c.force;
        InstallationJournal::StartUninstallParams(std::string());
        if (c.interactive && !CanShowWindows())
            GTEST_SKIP() << "no display for the question box";
        BoxAnswerer answerer(c.answer);
        StdoutCapture out;
        // Not created: the destructor must not try to remove anything.
        EXPECT_EQ(ExitCodeOf([&] { EXPECT_FALSE(ShortcutAction(Link(path)).Created()); }), c.exitCode);
        EXPECT_EQ(out.Lines(), c.lines);
        EXPECT_EQ(InstallationJournal::UninstallParams(), "");
        std::vector<BoxAnswerer::Box> boxes = answerer.Boxes();
        ASSERT_EQ(boxes.size(), c.interactive ? 1u : 0u);
        if (c.interactive) {
            EXPECT_EQ(boxes[0].caption, "Creating Shortcut Failed");
            EXPECT_EQ(boxes[0].text, "Warning: creating shortcut '" + path +
                                         "' failed.\nReason: IPersistFile::Save() failed.\nDo you want to continue "
                                         "with the installation anyway?");
            EXPECT_EQ(boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));
        }
    }
}

TEST_F(ShortcutTest, RollbackDeletesTheLinkOrQueuesALockedOne)
{
    const std::string path = Scratch("Ostrane-Lab Control Panel.lnk");
    const std::string rollback = "Rollback: removing previously created shortcut " + path;
    {
        // The action is destroyed uncommitted while the capture is alive, so the creation and the
        // rollback line both land in it.
        StdoutCapture out;
        { ShortcutAction action(Link(path)); }
        EXPECT_EQ(out.Lines(), (Lines{"Creating shortcut " + path, rollback}));
        EXPECT_FALSE(FileExists(path));
    }
    StdoutCapture out;
    // Held by pointer so that reset() can run the destructor at a chosen moment, while the file is
    // locked.
    auto action = std::make_unique<ShortcutAction>(Link(path));
    {
        // A share mode of 0 refuses every other open, including the one for deletion, so the
        // rollback meets ERROR_SHARING_VIOLATION. The handle must stay open until after reset().
        RIDez::UniqueFile lock(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);
        action.reset();
    }
    EXPECT_EQ(out.Lines(), (Lines{"Creating shortcut " + path, rollback,
                                  "Shortcut deletion failed: " + WinErrorText(ERROR_SHARING_VIOLATION),
                                  "Scheduling remove shortcut on reboot"}));
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(path));
}

TEST_F(ShortcutTest, SetMakesTheSitesLinksAndLeavesOutAMissingAdminFolder)
{
    const std::string menu = Scratch("Tessaro Ostrane-Lab");
    const std::string admin = Scratch("Administrative Tools");
    ASSERT_TRUE(CreateDirectoryA(menu.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(admin.c_str(), nullptr));
    const std::string dir = "C:\\Srv\\Ostrane-Lab";
    for (const std::string& adminFolder : {admin, std::string()}) {
        SCOPED_TRACE(adminFolder);
        InstallationJournal::StartUninstallParams(std::string());
        StdoutCapture out;
        {
            ShortcutSet set(menu, adminFolder, "Ostrane-Lab", dir, dir + "\\uninst.exe");
            set.Commit();
        }
        Lines expected{"Creating shortcut " + menu + "\\Ostrane-Lab Control Panel.lnk",
                       "Creating shortcut " + menu + "\\Uninstall Ostrane-Lab.lnk"};
        if (!adminFolder.empty())
            expected.push_back("Creating shortcut " + admin + "\\Ostrane-Lab Control Panel.lnk");
        EXPECT_EQ(out.Lines(), expected);
        EXPECT_EQ(FileExists(admin + "\\Ostrane-Lab Control Panel.lnk"), !adminFolder.empty());
        EXPECT_EQ(ReadShortcut(menu + "\\Ostrane-Lab Control Panel.lnk").description,
                  "Tessaro Ostrane-Lab 4.26 Control Panel");
        EXPECT_EQ(ReadShortcut(menu + "\\Uninstall Ostrane-Lab.lnk").arguments, "Ostrane-Lab");
        DeleteFileA((admin + "\\Ostrane-Lab Control Panel.lnk").c_str());
    }
}

TEST_F(ShortcutTest, SetEndedByItsSecondLinkUndoesTheFirst)
{
    const std::string menu = Scratch("Tessaro Ostrane");
    ASSERT_TRUE(CreateDirectoryA(menu.c_str(), nullptr));
    // A directory with the second link's name lets the first link succeed and the second one fail.
    // The abort expected below also needs settings that are neither interactive nor forced.
    ASSERT_TRUE(CreateDirectoryA((menu + "\\Uninstall Ostrane.lnk").c_str(), nullptr));
    const std::string first = menu + "\\Ostrane Control Panel.lnk";
    StdoutCapture out;
    // The set never finishes construction, so Commit cannot be reached and the link already made
    // has to be undone.
    EXPECT_EQ(ExitCodeOf([&] { ShortcutSet set(menu, "", "Ostrane", "C:\\Tools", "C:\\Tools\\uninst.exe"); }), 105);
    // The rollback line comes last, after the message about the failure that caused it.
    EXPECT_EQ(out.Lines(), (Lines{"Creating shortcut " + first, "Creating shortcut " + menu + "\\Uninstall Ostrane.lnk",
                                  "Creating shortcut '" + menu +
                                      "\\Uninstall Ostrane.lnk' failed: IPersistFile::Save() failed, aborting",
                                  "Rollback: removing previously created shortcut " + first}));
    EXPECT_FALSE(FileExists(first));
}

}  // namespace
