// Executing a command list as the unattended uninstaller does: the order by
// kind, the line and severity of every outcome, what is scheduled for the
// next restart, the stop on an undeletable main file, and resources shared
// with a sibling product.
#include "uninst/CommandExecution.h"

#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Handles.h"
#include "rudaz/Registry.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"
#include "tests/unit/environment/WineVersionCopy.h"
#include "rudaz/WindowsInfo.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const char kScratch[] = "C:\\OstraneUninstUnit";
const char kTestKey[] = "SOFTWARE\\OstraneUninstUnit";
// The same key as kTestKey, with its root spelled out as the commands take it. The tests create
// the key by one name and delete it by the other, so the two must change together.
const char kTestKeyText[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\OstraneUninstUnit";
const char kSibling[] = "OstraneUninstUnitSibling";
// Ends in kSibling: the tests write the sibling's command list under this key and pass the bare
// name to -shareResWith.
const char kSiblingKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OstraneUninstUnitSibling";
const char kExtensionKey[] = "SOFTWARE\\Classes\\.ostunit";

std::string InScratch(const std::string& name) { return std::string(kScratch) + "\\" + name; }

// Gives each test a fresh scratch directory with an empty site folder and a tools folder holding a
// service program and a server DLL. A test lays out its files and keys, passes a command string to
// Execute, and compares the written lines, the result and what is left on the machine.
class CommandExecutionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleans before as well as after, because a run that was broken off may have left its
        // directory behind, and CreateDirectoryA fails on one that exists.
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kScratch, nullptr));
        ASSERT_TRUE(CreateDirectoryA(InScratch("site").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(InScratch("tools").c_str(), nullptr));
        // The service executable: the server's double, which records its
        // command line and answers with the code its .exitcodes file names.
        ASSERT_TRUE(CopyFileA(BuildPath("OstraneDouble.exe").c_str(), Service().c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(BuildPath("package-stage\\OstraneCfgManip.dll").c_str(), Server().c_str(), FALSE));
    }
    void TearDown() override { Clean(); }

    static void Clean()
    {
        RemoveTree(kScratch);
        // The results are ignored: most tests do not create all of these keys. RegDeleteKeyA
        // removes a key with its values but refuses one that has subkeys, so tests must not create
        // any below these.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTestKey);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSiblingKey);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kExtensionKey);
    }

    static std::string Service() { return InScratch("tools\\svc.exe"); }
    static std::string Server() { return InScratch("tools\\OstraneCfgManip.dll"); }

    // Runs the list of text unattended; the lines it wrote and its result.
    std::vector<std::string> Execute(const std::string& text, DWORD* result = nullptr)
    {
        UninstParam commands;
        EXPECT_TRUE(commands.ParseParams(text)) << text;
        UninstLog log(true);
        // Capturing starts before the run, as the lines are read back from standard output.
        StdoutCapture capture;
        DWORD code = CommandExecution(commands, log).Run();
        if (result)
            *result = code;
        // A run that goes through must have used up its list. One that stops with 13 may leave
        // commands in it, which are those not carried out.
        EXPECT_TRUE(commands.Empty() || code == 13);
        return capture.Lines();
    }

    // As a member it exists before SetUp and outlives TearDown, so it spans all that a test does.
    PendingDeletionsGuard m_pending;
};

// Starts with a blank so that calls can be joined with +, and quotes the whole option so that a
// path may contain blanks. For delDir and C:\x the result is a blank followed by "-delDir=C:\x".
std::string Command(const char* name, const std::string& argument)
{
    return std::string(" \"-") + name + "=" + argument + "\"";
}

// With a share mode of 0, deleting the file fails with error 32 for as long as the handle is open,
// although the file can still be seen to exist. The caller has to keep the returned object, since
// dropping it ends the lock.
RIDez::UniqueFile OpenWithoutSharing(const std::string& path)
{
    return RIDez::UniqueFile(
        CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The tail of a line for something whose folder exists but which is itself missing. The message is
// asked for at run time, because its wording depends on the Windows the test runs on.
std::string FileNotFound(const char* operation)
{
    return std::string(operation) + " failed: Windows error: 2: " + WinErrorMessage(ERROR_FILE_NOT_FOUND);
}

// Error 3 in place of 2: here a folder on the way to the item is missing too.
std::string PathNotFound(const char* operation)
{
    return std::string(operation) + " failed: Windows error: 3: " + WinErrorMessage(ERROR_PATH_NOT_FOUND);
}

TEST_F(CommandExecutionTest, RunsKindByKindWhateverTheStringOrder)
{
    const std::string site = InScratch("site");
    WriteWholeFile(site + "\\Ostrane.exe", "main");
    WriteWholeFile(site + "\\a.txt", "a");
    WriteWholeFile(site + "\\locked.txt", "l");
    WriteWholeFile(site + "\\kept.cfg", "kept by the server");
    // Gives the key one value, v, so that one delRegValue succeeds and the one for "missing" finds
    // nothing. Values come before keys in the run; otherwise v would be gone with its key before
    // its own command.
    ASSERT_TRUE(RIDez::RegKey(HKEY_LOCAL_MACHINE, kTestKey).SetString("v", "1", false));
    // Held until the test body returns, which is before TearDown, so the scratch tree can be
    // removed again.
    RIDez::UniqueFile lock = OpenWithoutSharing(site + "\\locked.txt");
    ASSERT_TRUE(lock);

    // Written last kind first; within a kind the string order holds.
    DWORD result = ~0u;
    std::vector<std::string> lines =
        Execute(Command("schdlDelFile", site + "\\kept.cfg") + Command("rstFileAssoc", ".ostunit:Own.1") +
                    Command("delDir", site) + Command("delFile", site + "\\a.txt") +
                    Command("delFile", site + "\\locked.txt") + Command("delFile", site + "\\gone.txt") +
                    Command("delRegKey", kTestKeyText) + Command("delRegValue", std::string(kTestKeyText) + "\\v") +
                    Command("delRegValue", std::string(kTestKeyText) + "\\missing") +
                    Command("delMainFile", site + "\\Ostrane.exe") + Command("unregSvr", Server()) +
                    Command("unregSvc", Service()),
                &result);

    const std::string locked = site + "\\locked.txt";
    // locked.txt shows how one failure leads to the next. Its deletion fails with 32, so it is a
    // warning and the file is queued for the restart, after kept.cfg, which the string itself
    // queued. Both files are still in the site folder, so removing that fails with 145 and it is
    // queued as well, behind the files, so that it is empty when its turn comes. gone.txt fails
    // with 2 and is not queued. rstFileAssoc writes no line here.
    EXPECT_EQ(std::vector<std::string>({
                  "Unregistering service '" + Service() + "' succeeded.",
                  "Unregistering server '" + Server() + "' succeeded.",
                  "Deleting main file '" + site + "\\Ostrane.exe' succeeded.",
                  "Deleting registry value '" + std::string(kTestKeyText) + "\\v' succeeded.",
                  // Already gone: told, not an error.
                  "Deleting registry value '" + std::string(kTestKeyText) + "\\missing' failed: " +
                      FileNotFound("RegDeleteValueA()"),
                  "Deleting registry key '" + std::string(kTestKeyText) + "' succeeded.",
                  "Deleting file '" + site + "\\a.txt' succeeded.",
                  "Warning: Deleting file '" + locked + "' failed: DeleteFileA() failed: Windows error: 32: " +
                      WinErrorMessage(ERROR_SHARING_VIOLATION),
                  "Deleting file '" + site + "\\gone.txt' failed: " + FileNotFound("DeleteFileA()"),
                  "Warning: Removing directory '" + site + "' failed: RemoveDirectoryA() failed: Windows error: 145: " +
                      WinErrorMessage(ERROR_DIR_NOT_EMPTY),
                  "Scheduling delete file '" + site + "\\kept.cfg' on reboot succeeded.",
                  "Scheduling delete file '" + locked + "' on reboot succeeded.",
                  "Scheduling remove directory '" + site + "' on reboot succeeded.",
                  "Uninstall completed.",
              }),
              lines);
    // Warnings and queued deletions still count as a completed uninstall.
    EXPECT_EQ(0u, result);
    // The double wrote down how it was called: the quoted path and this one switch.
    EXPECT_EQ("\"" + Service() + "\" -unregserver\r\n", ReadWholeFile(InScratch("tools\\svc.cmdline")));
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(locked));
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(site));
    EXPECT_FALSE(FileExists(site + "\\Ostrane.exe"));
}

// A directory that holds what nobody removes (the server's configuration,
// kept on purpose) stays, and so does its parent: no restart could remove
// either, so each is only said to be kept, without a failure line, and
// nothing is queued. The parent's line tells a directory that stays from a
// file that is kept. A directory beside them with a held file inside goes
// at the restart after that file, as before.
TEST_F(CommandExecutionTest, DirectoryKeptForWhatItHoldsIsToldOnceAndNotQueued)
{
    const std::string parent = InScratch("site");
    const std::string dir = parent + "\\Ostrane-A";
    const std::string kept = dir + "\\Ostrane.osf";
    const std::string other = InScratch("other");
    const std::string held = other + "\\held.txt";
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(other.c_str(), nullptr));
    WriteWholeFile(kept, "kept by the server");
    WriteWholeFile(held, "h");
    RIDez::UniqueFile lock = OpenWithoutSharing(held);
    ASSERT_TRUE(lock);

    std::vector<std::string> lines =
        Execute(Command("delDir", dir) + Command("delDir", parent) + Command("delDir", other) +
                Command("delFile", held));

    EXPECT_EQ(std::vector<std::string>({
                  "Warning: Deleting file '" + held + "' failed: DeleteFileA() failed: Windows error: 32: " +
                      WinErrorMessage(ERROR_SHARING_VIOLATION),
                  "Keeping directory '" + dir + "': it holds '" + kept + "', which is kept.",
                  "Keeping directory '" + parent + "': it holds '" + dir + "', which stays.",
                  "Warning: Removing directory '" + other + "' failed: RemoveDirectoryA() failed: Windows error: 145: " +
                      WinErrorMessage(ERROR_DIR_NOT_EMPTY),
                  "Scheduling delete file '" + held + "' on reboot succeeded.",
                  "Scheduling remove directory '" + other + "' on reboot succeeded.",
                  "Uninstall completed.",
              }),
              lines);
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(dir));
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(parent));
    EXPECT_TRUE(PendingDeletionsGuard::HasDeletionOf(other));
    EXPECT_TRUE(FileExists(kept));
}

TEST_F(CommandExecutionTest, FailuresOfServiceAndServerAreErrorsAndTheRunGoesOn)
{
    // Makes the double end with 5 when it is asked to unregister, which comes back in the line as
    // 0x00000005.
    WriteWholeFile(InScratch("tools\\svc.exitcodes"), "unregserver=5\n");
    const std::string missing = InScratch("tools\\missing.exe");
    const std::string missingDll = InScratch("tools\\missing.dll");

    // Starts at a value no run is expected to give, so the check for 0 below cannot pass unless
    // Execute has set it.
    DWORD result = ~0u;
    std::vector<std::string> lines = Execute(Command("unregSvc", Service()) + Command("unregSvc", missing) +
                                                 Command("unregSvr", missingDll) +
                                                 Command("unregSvr", Service()),
                                             &result);

    // The services come first and then the servers, each in string order. A missing program is
    // merely skipped, while one that is there and fails is an error. svc.exe given as a server
    // gets as far as GetProcAddress(), so it was loaded and the lookup is what fails.
    EXPECT_EQ(std::vector<std::string>({
                  "ERROR: Unregistering service '" + Service() + "' failed: Error code 0x00000005 received.",
                  // Programs that are gone are looked for in what would name them.
                  "Unregistering service '" + missing + "' skipped: the program is missing and no service names it.",
                  "Unregistering server '" + missingDll + "' skipped: the server is missing and no class names it.",
                  // An executable has no such entry point.
                  "ERROR: Unregistering server '" + Service() + "' failed: " +
                      FailedCallText("GetProcAddress()", ERROR_PROC_NOT_FOUND),
                  "Uninstall completed.",
              }),
              lines);
    // An error line does not by itself change the result; compare the locked main file below,
    // which gives 13.
    EXPECT_EQ(0u, result);
}

TEST_F(CommandExecutionTest, LockedMainFileStopsEverythingAfterIt)
{
    const std::string site = InScratch("site");
    WriteWholeFile(site + "\\Ostrane.exe", "main");
    WriteWholeFile(site + "\\a.txt", "a");
    RIDez::UniqueFile lock = OpenWithoutSharing(site + "\\Ostrane.exe");
    ASSERT_TRUE(lock);

    DWORD result = 0;
    // delFile stands first in the string, yet the main file's kind runs before it, and the
    // service's before both.
    std::vector<std::string> lines = Execute(Command("delFile", site + "\\a.txt") +
                                                 Command("delMainFile", site + "\\Ostrane.exe") +
                                                 Command("unregSvc", Service()),
                                             &result);

    // The same error 32 is a warning for an ordinary file but ends the run for the main file. The
    // service is already unregistered by then, and no line says that the uninstall completed.
    EXPECT_EQ(std::vector<std::string>({
                  "Unregistering service '" + Service() + "' succeeded.",
                  "ERROR: Deleting main file '" + site + "\\Ostrane.exe' failed: DeleteFileA() failed: Windows "
                  "error: 32: " + WinErrorMessage(ERROR_SHARING_VIOLATION),
                  "ERROR: Uninstallation is canceled: The main file cannot be deleted.",
              }),
              lines);
    EXPECT_EQ(13u, result);
    // Nothing was holding a.txt, so its survival shows that the run stopped before the files.
    EXPECT_TRUE(FileExists(site + "\\a.txt"));
}

// A site whose files or whole directory were removed by hand can still be
// uninstalled: what is gone is told, not retried at the next restart, and
// the run reaches its own entry's removal.
TEST_F(CommandExecutionTest, ResourcesAlreadyGoneAreToldAndTheRunGoesOn)
{
    // The site folder exists and just the file is missing, which gives error 2. The folder "gone"
    // is not created at all, so everything below it gives error 3. Both codes have to count as
    // already gone.
    const std::string main = InScratch("site\\Ostrane.exe");
    const std::string gone = InScratch("gone");
    const std::string goneMain = gone + "\\Ostrane.exe";
    const std::string goneFile = gone + "\\a.txt";
    const std::string goneDir = gone + "\\sub";

    DWORD result = ~0u;
    std::vector<std::string> lines =
        Execute(Command("delMainFile", main) + Command("delMainFile", goneMain) + Command("delFile", goneFile) +
                    Command("delDir", goneDir),
                &result);

    // None of these lines starts with ERROR or Warning, and a missing main file does not stop the
    // run as a locked one does.
    EXPECT_EQ(std::vector<std::string>({"Deleting main file '" + main + "' failed: " + FileNotFound("DeleteFileA()"),
                                        "Deleting main file '" + goneMain + "' failed: " + PathNotFound("DeleteFileA()"),
                                        "Deleting file '" + goneFile + "' failed: " + PathNotFound("DeleteFileA()"),
                                        "Removing directory '" + goneDir + "' failed: " +
                                            PathNotFound("RemoveDirectoryA()"),
                                        "Uninstall completed."}),
              lines);
    EXPECT_EQ(0u, result);
    // A locked file would be queued here; one that is gone must not be.
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(goneFile));
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(goneDir));
}

TEST_F(CommandExecutionTest, ResourcesOfTheSiblingAreSkippedAndItsExtensionGivenBack)
{
    const std::string site = InScratch("site");
    const std::string shared = InScratch("shared");
    ASSERT_TRUE(CreateDirectoryA(shared.c_str(), nullptr));
    WriteWholeFile(site + "\\own.txt", "own");
    const std::string extensionKey = std::string("HKEY_LOCAL_MACHINE\\") + kExtensionKey;
    // The empty value name is the key's default value, which holds the program identifier the
    // extension belongs to. It starts as Own.1 so that the change to the sibling's can be seen.
    ASSERT_TRUE(RIDez::RegKey(HKEY_LOCAL_MACHINE, kExtensionKey).SetString("", "Own.1", false));
    // The sibling lists the same directory, key and service (in other
    // letter case), and gives the extension back twice: the last one counts.
    ASSERT_TRUE(RIDez::RegKey(HKEY_LOCAL_MACHINE, kSiblingKey)
                    .SetString("UninstallParam",
                               Command("delDir", "C:\\OSTRANEUNINSTUNIT\\SHARED") + Command("delRegKey", extensionKey) +
                                   Command("unregSvc", Service()) + Command("rstFileAssoc", ".ostunit:Old.1") +
                                   Command("rstFileAssoc", ".OSTUNIT:Sibling.Unit.1"),
                               false));

    DWORD result = ~0u;
    // The option names the sibling by its key under Uninstall, and the sibling's own list is read
    // from the UninstallParam value there. A resource found in both lists is left alone.
    std::vector<std::string> lines =
        Execute(std::string("\"-shareResWith=") + kSibling + "\"" + Command("delDir", shared) +
                    Command("delFile", site + "\\own.txt") + Command("delRegKey", extensionKey) +
                    Command("unregSvc", Service()) + Command("rstFileAssoc", ".ostunit:Own.1"),
                &result);

    // own.txt is the one resource the sibling does not list, so it alone is deleted. The shared
    // folder matches although the sibling writes it in capitals. Of the sibling's two rstFileAssoc
    // commands the later wins, which is why the line shows .OSTUNIT in its spelling and the key
    // ends with Sibling.Unit.1, not Old.1.
    EXPECT_EQ(std::vector<std::string>({
                  "Skipping unregistring service '" + Service() +
                      "': The specified service is also used by the other products.",
                  "Skipping registry key removal '" + extensionKey +
                      "': The specified registry value is also used by the other products.",
                  "Deleting file '" + site + "\\own.txt' succeeded.",
                  "Skipping directory deletion '" + shared +
                      "': The specified directory is also used by the other products.",
                  "Reassociating extension '.OSTUNIT'.",
                  "Uninstall completed.",
              }),
              lines);
    EXPECT_EQ(0u, result);
    EXPECT_TRUE(DirectoryExists(shared));
    std::string progId;
    EXPECT_TRUE(RIDez::RegKey(HKEY_LOCAL_MACHINE, kExtensionKey).QueryString("", false, progId));
    EXPECT_EQ("Sibling.Unit.1", progId);
    // The double writes this file whenever it is run, so its absence shows that the skipped
    // service was not even started.
    EXPECT_FALSE(FileExists(InScratch("tools\\svc.cmdline")));
}

TEST_F(CommandExecutionTest, UnreadableSiblingSharesNothing)
{
    const std::string file = InScratch("site\\own.txt");
    WriteWholeFile(file, "own");

    // SetUp has removed the sibling's key, so there is no list to read. That yields no line of its
    // own and must not keep the site's file from being deleted.
    std::vector<std::string> lines =
        Execute(std::string("\"-shareResWith=") + kSibling + "\"" + Command("delFile", file));

    EXPECT_EQ(std::vector<std::string>({"Deleting file '" + file + "' succeeded.", "Uninstall completed."}), lines);
}

// Whatever escapes a command ends the run with 13 after one error line; what
// was not carried out stays, the entry with it, so the site can be removed
// again.
TEST_F(CommandExecutionTest, AFailureThatEscapesACommandEndsTheRunWith13)
{
    // Static, so that the lambda below can read it without a capture and each case can switch what
    // is thrown.
    static bool standard = true;
    struct ThrowAtTheFile {
        ThrowAtTheFile()
        {
            g_beforeCommandHook = [](const UninstCommand& command) {
                // Lets the other kinds through, so the registry key is really deleted before the
                // run breaks off at the file.
                if (command.kind != DelFile)
                    return;
                if (standard)
                    throw std::runtime_error("no memory left");
                // Not a std::exception, so there is no text to report and the error line ends
                // without a reason.
                throw 42;
            };
        }
        // Runs however the test body ends, so the hook cannot reach into later tests.
        ~ThrowAtTheFile() { g_beforeCommandHook = nullptr; }
    } throwAtTheFile;
    const std::string file = InScratch("site\\a.txt");
    const struct {
        bool standard;
        const char* last;
    } cases[] = {
        {true, "ERROR: Uninstall failed unexpectedly: no memory left"},
        {false, "ERROR: Uninstall failed unexpectedly."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        standard = c.standard;
        // Both are set up anew for each case: the first one has deleted the key, and without it
        // the second would not get its "succeeded" line.
        WriteWholeFile(file, "a");
        RIDez::RegKey(std::string(kTestKeyText)).SetString("marker", "1", false);

        DWORD result = 0;
        std::vector<std::string> lines =
            Execute(Command("delRegKey", kTestKeyText) + Command("delFile", file), &result);

        // No line says that the uninstall completed, and the file's command is left in the list,
        // which Execute accepts because the result is 13.
        EXPECT_EQ(std::vector<std::string>({"Deleting registry key '" + std::string(kTestKeyText) + "' succeeded.",
                                            c.last}),
                  lines);
        EXPECT_EQ(13u, result);
        // The hook is called before the command is carried out, so the file must be untouched.
        EXPECT_TRUE(FileExists(file));
    }
}

// The Windows 95 family queues deletions in WININIT.INI: while another
// program holds that file, nothing can be queued, and each failure is an
// error line with the Windows error text (run as Windows 98 by the test
// below).
TEST_F(CommandExecutionTest, OnThe95FamilyASchedulingThatCannotBeWrittenIsAnError)
{
    if (WindowsInfo::Instance().IsPlatformNT())
        GTEST_SKIP() << "runs as Windows 98 from CommandExecutionAsWindows98";
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string wininit = std::string(windows) + "\\WININIT.INI";
    const bool existed = FileExists(wininit);
    struct Held {
        RIDez::UniqueFile file;
        std::string path;
        bool existed;
        ~Held()
        {
            file.reset();
            if (!existed)
                DeleteFileA(path.c_str());
        }
    } held{RIDez::UniqueFile(CreateFileA(wininit.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr)),
           wininit, existed};
    ASSERT_TRUE(held.file);
    const std::string site = InScratch("site");
    const std::string empty = InScratch("empty");
    ASSERT_TRUE(CreateDirectoryA(empty.c_str(), nullptr));
    WriteWholeFile(site + "\\a.txt", "a");

    std::vector<std::string> lines = Execute(Command("schdlDelDir", site) + Command("schdlDelDir", empty) +
                                             Command("schdlDelFile", site + "\\a.txt"));

    // The file that could not be queued keeps its directory; the empty one
    // is tried and fails.
    EXPECT_EQ(std::vector<std::string>({
                  "ERROR: Scheduling delete file '" + site + "\\a.txt' on reboot failed: " +
                      WinErrorText(ERROR_SHARING_VIOLATION),
                  "Keeping directory '" + site + "': it holds '" + site + "\\a.txt', which is kept.",
                  "ERROR: Scheduling remove directory '" + empty + "' on reboot failed: " +
                      WinErrorText(ERROR_SHARING_VIOLATION),
                  "Uninstall completed.",
              }),
              lines);
}

TEST(CommandExecutionAsWindows98, SchedulingThatCannotBeWrittenIsAnError)
{
    // Runs the test above as Windows 98, where it is not skipped. The pattern must follow that
    // test's name. It does not match this test, so the second run does not start a third.
    wine_version::ExpectTestsPassAs("win98", "CommandExecutionTest.OnThe95Family*");
}

}  // namespace
