// The service and COM server registration actions against real programs: the
// server test double (with configured exit codes) as the service executable,
// and copies of the package's configuration server and of a DLL without its
// entry points.
#include "actions/ServerRegistrationAction.h"
#include "actions/ServiceRegistrationAction.h"

#include "ZeDezOva/WinErrorText.h"
#include "installer/common/InstallSettings.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestProcess.h"
#include "tests/unit/registrations/RegistrationUnitSupport.h"
#include "installer/common/InstallationJournal.h"

namespace {

// Runs the service action against the test double, copied into the scratch folder as Ostrane.exe.
// Two files beside it link test and double: Ostrane.exitcodes tells it what to return, and
// Ostrane.cmdline holds how it was called. They lie in the scratch folder, so they go with it.
class ServiceRegistrationTest : public RegistrationActionTest {
protected:
    void SetUp() override
    {
        RegistrationActionTest::SetUp();
        // Needs the base SetUp first, which makes the folder this copy goes into.
        ASSERT_TRUE(CopyFileA(BuildPath("OstraneDouble.exe").c_str(), Exe().c_str(), FALSE));
    }
    static std::string Exe() { return Scratch("Ostrane.exe"); }
    // One line for a switch, without its dash or slash, and the exit code in decimal, as in
    // "service=1". Where a test writes no codes, it expects the double to succeed.
    static void Answers(const std::string& exitCodes) { WriteWholeFile(Scratch("Ostrane.exitcodes"), exitCodes); }
    static std::string CommandLines() { return ReadWholeFile(Scratch("Ostrane.cmdline")); }
};

TEST_F(ServiceRegistrationTest, ExitCodeZeroRegistersAndRollbackUnregisters)
{
    StdoutCapture out;
    {
        ServiceRegistrationAction action(Exe());
        EXPECT_TRUE(action.Done());
        EXPECT_EQ(InstallationJournal::UninstallParams(), " \"-unregSvc=" + Exe() + "\"");
    }
    EXPECT_EQ(out.Lines(), (Lines{"Registering service " + Exe(),
                                  "Rollback: unregistering previously registered service " + Exe()}));
    const std::string exe = "\"" + Exe() + "\"";
    EXPECT_EQ(CommandLines(), exe + " -service\r\n" + exe + " /unregserver\r\n");
}

TEST_F(ServiceRegistrationTest, FailureReasonNamesTheExitCodeOrTheStartFailure)
{
    const std::string missing = Scratch("absent.exe");
    const struct {
        const char* name;
        std::string exe, exitCodes, reason;
    } cases[] = {
        {"exit code 1", Exe(), "service=1\r\n", "Error code 0x00000001 received"},
        // Eight lower-case hexadecimal digits.
        {"exit code 0xbeef", Exe(), "service=48879\r\n", "Error code 0x0000beef received"},
        {"no program", missing, "", "CreateProcess() failed: " + WinErrorText(ERROR_FILE_NOT_FOUND)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answers(c.exitCodes);
        for (bool force : {false, true}) {
            g_settings.force = force;
            InstallationJournal::StartUninstallParams(std::string());
            StdoutCapture out;
            long code = ExitCodeOf([&] { EXPECT_FALSE(ServiceRegistrationAction(c.exe).Done()); });
            const std::string failure = "ervice " + c.exe + " registration failed: " + c.reason;
            EXPECT_EQ(code, force ? -1 : 110);
            EXPECT_EQ(out.Lines(), (Lines{"Registering service " + c.exe,
                                          force ? "Warning: s" + failure : "S" + failure + ", aborting"}));
            // Nothing to undo, and nothing for the uninstaller.
            EXPECT_EQ(InstallationJournal::UninstallParams(), "");
        }
    }
}

TEST_F(ServiceRegistrationTest, FailedRemovalIsReportedAndTheRollbackGoesOn)
{
    // Only the removal fails; the registration still returns zero, so there is something to roll
    // back.
    Answers("unregserver=3\r\n");
    const bool boxes = CanShowWindows();
    g_settings.interactive = boxes;
    BoxAnswerer answerer;
    StdoutCapture out;
    { ServiceRegistrationAction action(Exe()); }
    // The failure is reported from the destructor and not thrown, since an exception leaving a
    // destructor would end the program.
    EXPECT_EQ(out.Lines(), (Lines{"Registering service " + Exe(),
                                  "Rollback: unregistering previously registered service " + Exe(),
                                  "Unregistering service failed: Error code 0x00000003 received"}));
    if (boxes) {
        std::vector<BoxAnswerer::Box> shown = answerer.Boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Unregistering Service Failed");
        EXPECT_EQ(shown[0].text, "Unable to unregister previously registered service '" + Exe() +
                                     "'.\nError code 0x00000003 received.\n");
        EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONERROR));
    }
}

TEST_F(ServiceRegistrationTest, InteractiveFailureAsksAndNoEndsTheRun)
{
    if (!CanShowWindows())
        GTEST_SKIP() << "no display for the question box";
    g_settings.interactive = true;
    // The removal is set to fail as well, so a wrong attempt to unregister after the failed
    // registration would add lines and a second box.
    Answers("service=1\r\nunregserver=1\r\n");
    // A new answerer and a new capture in each round keep the boxes and lines of the two answers
    // apart.
    for (int answer : {IDNO, IDYES}) {
        BoxAnswerer answerer(answer);
        StdoutCapture out;
        long code = ExitCodeOf([&] { ServiceRegistrationAction action(Exe()); });
        EXPECT_EQ(code, answer == IDNO ? 110 : -1);
        // After "Yes" this stays the only line: the box has already shown the reason.
        Lines expected{"Registering service " + Exe()};
        if (answer == IDNO)
            expected.push_back("Installation canceled by user (service registration failed)");
        EXPECT_EQ(out.Lines(), expected);
        std::vector<BoxAnswerer::Box> boxes = answerer.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Service Registration Failed");
        EXPECT_EQ(boxes[0].text, "Warning: service '" + Exe() +
                                     "' registration failed.\nError code 0x00000001 received\nDo you want to "
                                     "continue with the installation anyway?\n");
        EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONWARNING));
    }
}

// Runs the server action against real DLLs. The class key is machine-wide, so it is deleted before
// and after a test; a registration left over would look like the work of this one.
class ServerRegistrationTest : public RegistrationActionTest {
protected:
    void SetUp() override
    {
        RegistrationActionTest::SetUp();
        DeleteMachineTree(ServerClassKey());
    }
    void TearDown() override
    {
        DeleteMachineTree(ServerClassKey());
        RegistrationActionTest::TearDown();
    }
    static std::string Dll() { return Scratch("OstraneCfgManip.dll"); }
    // Copies the chosen DLL to the one path that Dll() gives, so the expected messages are the
    // same whichever DLL is under test.
    static void Place(const char* stagedName)
    {
        ASSERT_TRUE(CopyFileA(BuildPath(std::string("package-stage\\") + stagedName).c_str(), Dll().c_str(), FALSE));
    }
};

TEST_F(ServerRegistrationTest, DllRegistersItselfAndRollbackUnregistersIt)
{
    Place("OstraneCfgManip.dll");
    StdoutCapture out;
    {
        ServerRegistrationAction action(Dll());
        EXPECT_TRUE(action.Done());
        EXPECT_EQ(InstallationJournal::UninstallParams(), " \"-unregSvr=" + Dll() + "\"");
        EXPECT_EQ(RegExeDefault(ServerClassKey() + "\\InprocServer32"), Dll());
    }
    EXPECT_EQ(out.Lines(), (Lines{"Registering server " + Dll(),
                                  "Rollback: unregistering previously registered server " + Dll()}));
    EXPECT_FALSE(MachineKeyExists(ServerClassKey()));
    // Freed on every path: the file can go.
    EXPECT_TRUE(DeleteFileA(Dll().c_str()));
}

TEST_F(ServerRegistrationTest, EntryPointThatFailsStillCountsAsCalled)
{
    // The class key may only be read: the DLL's own registration fails.
    MakeMachineKeyReadOnly(ServerClassKey());
    Place("OstraneCfgManip.dll");
    StdoutCapture out;
    {
        ServerRegistrationAction action(Dll());
        EXPECT_TRUE(action.Done());
        action.Commit();
    }
    EXPECT_EQ(out.Lines(), Lines{"Registering server " + Dll()});
    EXPECT_EQ(InstallationJournal::UninstallParams(), " \"-unregSvr=" + Dll() + "\"");
    EXPECT_EQ(RegExeDefault(ServerClassKey() + "\\InprocServer32"), "");
}

TEST_F(ServerRegistrationTest, MissingDllOrEntryPointAbortsOrWarns)
{
    const struct {
        const char* name;
        const char* staged;  // nullptr: no DLL at all
        std::string reason;
    } cases[] = {
        {"missing DLL", nullptr, "LoadLibraryA() failed: " + WinErrorText(ERROR_MOD_NOT_FOUND)},
        {"no entry point", "SftpPluginSample.dll", "GetProcAddress() failed: " + WinErrorText(ERROR_PROC_NOT_FOUND)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(Dll().c_str());
        if (c.staged)
            Place(c.staged);
        for (bool force : {false, true}) {
            g_settings.force = force;
            InstallationJournal::StartUninstallParams(std::string());
            StdoutCapture out;
            long code = ExitCodeOf([&] { EXPECT_FALSE(ServerRegistrationAction(Dll()).Done()); });
            const std::string failure = "erver " + Dll() + " registration failed: " + c.reason;
            EXPECT_EQ(code, force ? -1 : 111);
            EXPECT_EQ(out.Lines(), (Lines{"Registering server " + Dll(),
                                          force ? "Warning: s" + failure : "S" + failure + ", aborting"}));
            EXPECT_EQ(InstallationJournal::UninstallParams(), "");
        }
        // The library was freed after the failed lookup.
        if (c.staged) {
            EXPECT_TRUE(DeleteFileA(Dll().c_str()));
        }
    }
}

TEST_F(ServerRegistrationTest, RollbackThatCannotLoadTheDllReportsAndShowsABox)
{
    Place("OstraneCfgManip.dll");
    const bool boxes = CanShowWindows();
    g_settings.interactive = boxes;
    BoxAnswerer answerer;
    StdoutCapture out;
    {
        ServerRegistrationAction action(Dll());
        // Deletes the DLL between registration and rollback. This works only because the action
        // does not keep it loaded; the destructor then has to load it again and cannot.
        ASSERT_TRUE(DeleteFileA(Dll().c_str()));
    }
    const std::string reason = "LoadLibraryA() failed: " + WinErrorText(ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(out.Lines(), (Lines{"Registering server " + Dll(),
                                  "Rollback: unregistering previously registered server " + Dll(),
                                  "Unregister server failed: " + reason}));
    // The output is checked with or without a display; the box only where one can be shown.
    if (boxes) {
        std::vector<BoxAnswerer::Box> shown = answerer.Boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Unregistering Server Failed");
        EXPECT_EQ(shown[0].text, "Unable to unregister previously registered server '" + Dll() + "'.\nReason: " + reason);
        EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONERROR));
    }
}

}  // namespace

namespace {

TEST_F(ServerRegistrationTest, InteractiveFailureAsksAndNoEndsTheRun)
{
    if (!CanShowWindows())
        GTEST_SKIP() << "no display for the question box";
    g_settings.interactive = true;
    // No DLL is placed in this test, so loading fails in both rounds for this reason.
    const std::string reason = "LoadLibraryA() failed: " + WinErrorText(ERROR_MOD_NOT_FOUND);
    for (int answer : {IDNO, IDYES}) {
        BoxAnswerer answerer(answer);
        StdoutCapture out;
        // With "No" the constructor throws 111 before Done can be asked; with "Yes" the action
        // exists but must say that it did nothing, so its destructor has nothing to undo.
        long code = ExitCodeOf([&] { EXPECT_FALSE(ServerRegistrationAction(Dll()).Done()); });
        EXPECT_EQ(code, answer == IDNO ? 111 : -1);
        Lines expected{"Registering server " + Dll()};
        if (answer == IDNO)
            expected.push_back("Installation canceled by user (server registration failed)");
        EXPECT_EQ(out.Lines(), expected);
        std::vector<BoxAnswerer::Box> boxes = answerer.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Server Registration Failed");
        EXPECT_EQ(boxes[0].text, "Warning: server '" + Dll() + "' registration failed.\nReason: " + reason +
                                     "\nDo you want to continue with the installation anyway?");
        EXPECT_EQ(boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));
    }
}

}  // namespace
