// The file association action on scratch keys below HKLM\SOFTWARE\Classes:
// the keys and uninstall commands it writes, the association it replaces and
// gives back, and its failures, unattended and answered in a box.
#include "actions/FileAssociationAction.h"

#include "installer/common/InstallSettings.h"
#include "rudaz/Handles.h"
#include "rudaz/OperationResult.h"
#include "ZeDezOva/TextConversion.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestRegistry.h"
#include "tests/unit/registrations/RegistrationUnitSupport.h"
#include "installer/common/InstallationJournal.h"

namespace {

const std::string Extension = ".ostunit";
const std::string ProgId = "Tessaro.UnitSite.4.26.Settings";
const std::string Classes = "SOFTWARE\\Classes\\";
// The same place as Classes, but with the root key's name in front, as the uninstall commands
// spell it; Classes itself is relative to the HKEY_LOCAL_MACHINE handle.
const std::string Root = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\";

// Reads a key's default value and tells two failures apart: "<no key>" when the key cannot be
// opened, whether missing or refused, and "<no value>" when the query fails, as it does for an
// unset value.
std::string Default(const std::string& key)
{
    RIDez::UniqueRegKey handle;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, handle.put()) != ERROR_SUCCESS)
        return "<no key>";
    char data[512] = {};
    // One byte less than the zeroed buffer, so the text is ended even when the stored data has no
    // zero of its own.
    DWORD size = sizeof data - 1;
    if (RegQueryValueExA(handle.get(), nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size) !=
        ERROR_SUCCESS)
        return "<no value>";
    return data;
}

// Creates the key if needed and sets one string value; a null name means the default value, which
// for an extension key is the ProgID of its owner.
void SetValue(const std::string& key, const char* name, const std::string& data)
{
    RIDez::UniqueRegKey handle;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, handle.put(),
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(handle.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>(data.size() + 1));
}

// The ProgID key may only be read: the description cannot be written.
void MakeProgIdReadOnly() { MakeMachineKeyReadOnly(Classes + ProgId); }

// Built with the same classes as the program's own message, so the expected text follows the
// system's language. It names RegCreateKeyExA(), the call that a read-only key refuses.
const std::string AccessDenied = WideToAnsi(WinResult(L"RegCreateKeyExA()", ERROR_ACCESS_DENIED).FailureDescription());

// Adds to the shared fixture that both scratch keys are gone before and after a test. A key left
// by a broken run would otherwise be taken for an earlier association and change the messages.
class FileAssociationTest : public RegistrationActionTest {
protected:
    void SetUp() override
    {
        RegistrationActionTest::SetUp();
        Clean();
    }
    void TearDown() override
    {
        Clean();
        RegistrationActionTest::TearDown();
    }
    static void Clean()
    {
        DeleteMachineTree(Classes + Extension);
        DeleteMachineTree(Classes + ProgId);
    }
    // Stands for an installation that fails after this action succeeded. It leaves without Commit,
    // so unwinding destroys the action and the destructor rolls back. The tests expect 99 from
    // ExitCodeOf, which differs from the action's own 112.
    static void Associate()
    {
        FileAssociationAction action(ProgId, Extension, "Unit settings file", "C:\\Tool\\tool.exe,3",
                                     {ShellVerb{"Manage", "\"C:\\Tool\\tool.exe\" \"%1\""}});
        // When this fails, the function returns before the throw, and the callers see a code other
        // than 99.
        ASSERT_TRUE(action.Modified());
        throw SilentExit(99);  // a later step fails: the action rolls back
    }
};

// The cases fix which periods change. With three, all of them become blanks; with four, as in
// "Tessaro.Ostrane.4.26.Settings", the first, second and fourth do and the third stays. With two
// or fewer the text is returned as it is.
TEST(DisplayProgIdTest, TurnsThreePeriodsIntoBlanks)
{
    const struct {
        const char* progId;
        const char* shown;
    } cases[] = {
        {"Tessaro.Ostrane.4.26.Settings", "Tessaro Ostrane 4.26 Settings"},  // the version keeps its period
        {"Other.Editor.Document.1", "Other Editor Document 1"},
        {"Other.Editor.1", "Other.Editor.1"},  // fewer than three periods: unchanged
        {"Other.Editor", "Other.Editor"},
        {"Plain", "Plain"},
        {"a..b.c", "a  b c"},  // neighbouring periods count like any others
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayProgId(c.progId), c.shown) << c.progId;
}

TEST_F(FileAssociationTest, WritesTheSixKeysAndTheirCommandsSubkeysFirst)
{
    StdoutCapture out;
    {
        FileAssociationAction action(ProgId, Extension, "Unit settings file", "C:\\Tool\\tool.exe,3",
                                     {ShellVerb{"Manage", "\"C:\\Tool\\tool.exe\" \"%1\""}});
        action.Commit();
    }
    EXPECT_EQ(out.Lines(), Lines{"Registering file association for extension '" + Extension + "'"});
    const std::string p = Root + ProgId;
    EXPECT_EQ(InstallationJournal::UninstallParams(),
              " \"-delRegKey=" + Root + Extension + "\" \"-delRegKey=" + p + "\\DefaultIcon\" \"-delRegKey=" + p +
                  "\\Shell\\Manage\\command\" \"-delRegKey=" + p + "\\Shell\\Manage\" \"-delRegKey=" + p +
                  "\\Shell\" \"-delRegKey=" + p + "\"");
    EXPECT_EQ(Default(Classes + Extension), ProgId);
    EXPECT_EQ(Default(Classes + ProgId), "Unit settings file");
    EXPECT_EQ(Default(Classes + ProgId + "\\DefaultIcon"), "C:\\Tool\\tool.exe,3");
    EXPECT_EQ(Default(Classes + ProgId + "\\Shell"), "Manage");
    EXPECT_EQ(Default(Classes + ProgId + "\\Shell\\Manage"), "Manage");
    EXPECT_EQ(Default(Classes + ProgId + "\\Shell\\Manage\\command"), "\"C:\\Tool\\tool.exe\" \"%1\"");
}

// Runs the failing installation over three earlier states of the extension key: owned by another
// program, present without an owner, and present with a subkey. What the rollback leaves depends
// on which it was.
TEST_F(FileAssociationTest, RollbackGivesTheExtensionBackToItsOwnerOrRemovesIt)
{
    const std::string rollback = "Rollback: removing previously created file association for extension " + Extension;
    // Another program's association: announced, then written back; the
    // installer's ProgID stays.
    SetValue(Classes + Extension, nullptr, "Other.Editor.Document.1");
    {
        StdoutCapture out;
        EXPECT_EQ(ExitCodeOf(Associate), 99);
        // The message shows the owner with blanks, while the registry must get back the stored
        // spelling with its periods. The parentheses around Lines keep the macro from splitting
        // its arguments at the commas inside the braces.
        EXPECT_EQ(out.Lines(), (Lines{"Warning: Replacing file association for extension '" + Extension +
                                          "' currently associated with Other Editor Document 1",
                                      rollback}));
    }
    EXPECT_EQ(Default(Classes + Extension), "Other.Editor.Document.1");
    // Only the extension is given back; the ProgID key, which belongs to the installer, is not
    // part of the rollback.
    EXPECT_EQ(Default(Classes + ProgId), "Unit settings file");

    // Other values but no default value: not an association. The rollback
    // takes the values with it, and the key, which has no subkeys.
    Clean();
    // Only a default value counts as an association, so this run prints the plain "Registering"
    // line and not the warning about replacing one.
    SetValue(Classes + Extension, "Content Type", "text/plain");
    {
        StdoutCapture out;
        EXPECT_EQ(ExitCodeOf(Associate), 99);
        EXPECT_EQ(out.Lines(), (Lines{"Registering file association for extension '" + Extension + "'", rollback}));
    }
    EXPECT_FALSE(MachineKeyExists(Classes + Extension));

    // A key with a subkey keeps it and only loses its values.
    Clean();
    SetValue(Classes + Extension + "\\ShellNew", nullptr, "");
    EXPECT_EQ(ExitCodeOf(Associate), 99);
    // The key must survive because of its subkey, but the ProgID written into it must be gone.
    EXPECT_EQ(Default(Classes + Extension), "<no value>");
    EXPECT_TRUE(MachineKeyExists(Classes + Extension + "\\ShellNew"));
}

// Makes the write of the description fail after the extension has been written, and takes the
// failure through its four outcomes. Unattended and "No" end with 112 and roll back; force and
// "Yes" carry on and keep the extension.
TEST_F(FileAssociationTest, FailedWriteAbortsWarnsOrAsks)
{
    const std::string reason = AccessDenied;
    const std::string registering = "Registering file association for extension '" + Extension + "'";
    const std::string rollback = "Rollback: removing previously created file association for extension " + Extension;
    const struct {
        const char* name;
        bool interactive, force;
        int answer;
        // -1 is what ExitCodeOf gives when the run went on and no exit was thrown.
        long exitCode;
        // The box carries the reason in the interactive cases, so their output has no line with
        // it.
        Lines lines;
        bool extensionKept;  // the extension still names the ProgID afterwards
    } cases[] = {
        {"unattended", false, false, IDNO, 112,
         {registering,
          "Registering file association for extension '" + Extension + "' failed. Reason: " + reason + ", aborting",
          rollback},
         false},
        {"forced", false, true, IDNO, -1,
         {registering, "Warning: registering file association for extension '" + Extension + "' failed. Reason: " + reason},
         true},
        {"answered No", true, false, IDNO, 112,
         {registering, "Installation canceled by user (registering file association failed)", rollback}, false},
        {"answered Yes", true, false, IDYES, -1, {registering}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        // Comes after Clean and touches only the ProgID key: the extension stays writable, which
        // is what gives the rollback something to undo.
        MakeProgIdReadOnly();
        g_settings.interactive = c.interactive;
        g_settings.force = c.force;
        // A skip leaves the whole test, not just this round. The interactive cases stand last, so
        // the unattended ones have been checked by then.
        if (c.interactive && !CanShowWindows())
            GTEST_SKIP() << "no display for the question box";
        // Has to exist before the action is built, because the box opens inside the constructor
        // and blocks this thread until it is answered.
        BoxAnswerer answerer(c.answer);
        StdoutCapture out;
        // When the failure is not accepted, the constructor itself ends with 112 and Commit is not
        // reached. The rollback line is still expected, so the undoing must not depend on the
        // caller holding a finished action.
        long code = ExitCodeOf([] {
            FileAssociationAction action(ProgId, Extension, "Unit settings file", "C:\\Tool\\tool.exe,3", {});
            action.Commit();
        });
        EXPECT_EQ(code, c.exitCode);
        EXPECT_EQ(out.Lines(), c.lines);
        // There was no owner before, so giving the extension back means that its key is gone.
        EXPECT_EQ(Default(Classes + Extension), c.extensionKept ? ProgId : "<no key>");
        std::vector<BoxAnswerer::Box> boxes = answerer.Boxes();
        if (c.interactive) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "Registering File Association Failed");
            EXPECT_EQ(boxes[0].text, "Warning: registering file associaton for extension '" + Extension +
                                         "' failed.\nReason: " + reason +
                                         ".\nDo you want to continue with the installation anyway?");
            EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONWARNING));
            // A box with only Yes and No cannot be closed without choosing one, so the action does
            // not have to handle a third answer.
            EXPECT_EQ(boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// Someone restricts the extension key while the run goes on: the rollback
// can neither give the extension back nor remove it.
TEST_F(FileAssociationTest, RollbackThatFailsIsReportedAndTheRollbackGoesOn)
{
    // Removing fails at another call than restoring: the key is first opened, which gives
    // RegOpenKeyExA() in the message, while writing the owner back goes through RegCreateKeyExA().
    const std::string deleteDenied =
        WideToAnsi(WinResult(L"RegOpenKeyExA()", ERROR_ACCESS_DENIED).FailureDescription());
    const struct {
        const char* previous;  // the extension's owner before the run; null for none
        std::string first, failure, boxCaption, boxText;
    } cases[] = {
        {"Other.Editor.Document.1",
         "Warning: Replacing file association for extension '" + Extension +
             "' currently associated with Other Editor Document 1",
         "Restoring file association failed: " + AccessDenied, "Restoring File Association Failed",
         "Unable to restore file association for extenstion '" + Extension + "'.\nReason: " + AccessDenied},
        {nullptr, "Registering file association for extension '" + Extension + "'",
         "Removing file association failed: " + deleteDenied, "Removing File Association Failed",
         "Unable to remove previoisly created file association for extenstion '" + Extension +
             "'.\nReason: " + deleteDenied},
    };
    // Without a display the run is made unattended, so the output and the registry are still
    // checked and only the box is left out.
    const bool boxes = CanShowWindows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.previous ? c.previous : "no owner before");
        Clean();
        if (c.previous)
            SetValue(Classes + Extension, nullptr, c.previous);
        g_settings.interactive = boxes;
        BoxAnswerer answerer;
        StdoutCapture out;
        {
            // The order inside this block is the point: the action registers with full access,
            // then the key is restricted, and the closing brace starts the rollback that is
            // refused. Restricting the key earlier would make the registration fail instead.
            FileAssociationAction action(ProgId, Extension, "Unit settings file", "C:\\Tool\\tool.exe,3", {});
            // Its value may be read, but neither written nor its subkeys listed.
            SetEveryoneAccess(HKEY_LOCAL_MACHINE, Classes + Extension, KEY_QUERY_VALUE,
                              KEY_SET_VALUE | KEY_ENUMERATE_SUB_KEYS);
        }
        // The restriction must go before the next round, whose Clean has to delete this key.
        UnlockRegistryKey(HKEY_LOCAL_MACHINE, Classes + Extension);
        EXPECT_EQ(out.Lines(), (Lines{c.first,
                                      "Rollback: removing previously created file association for extension " +
                                          Extension,
                                      c.failure}));
        // Neither way of undoing worked, so the extension still names the installer's ProgID.
        EXPECT_EQ(Default(Classes + Extension), ProgId);
        if (boxes) {
            std::vector<BoxAnswerer::Box> shown = answerer.Boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].caption, c.boxCaption);
            EXPECT_EQ(shown[0].text, c.boxText);
            // An error icon, not the warning icon of the question: there is nothing to decide
            // here, only something to report.
            EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONERROR));
        }
    }
}

// A failure accepted after the extension was written leaves the action
// modified: when a later step fails, the extension is still given back to
// its earlier owner, or removed when it had none.
TEST_F(FileAssociationTest, AcceptedFailureIsStillRolledBackToTheExtensionAsItWas)
{
    const std::string rollback = "Rollback: removing previously created file association for extension " + Extension;
    const std::string warning =
        "Warning: registering file association for extension '" + Extension + "' failed. Reason: " + AccessDenied;
    // The rows cover both ways to accept a failure, force and the answer "Yes", and both states to
    // return to.
    const struct {
        const char* name;
        bool interactive;
        const char* previous;  // null: none
        std::string first;
    } cases[] = {
        {"forced", false, nullptr, "Registering file association for extension '" + Extension + "'"},
        {"forced, another owner", false, "Other.Editor.Document.1",
         "Warning: Replacing file association for extension '" + Extension +
             "' currently associated with Other Editor Document 1"},
        {"answered Yes, another owner", true, "Other.Editor.Document.1",
         "Warning: Replacing file association for extension '" + Extension +
             "' currently associated with Other Editor Document 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Passes over the row instead of skipping, so the test still counts for the forced rows
        // when there is no display.
        if (c.interactive && !CanShowWindows())
            continue;
        Clean();
        if (c.previous)
            SetValue(Classes + Extension, nullptr, c.previous);
        MakeProgIdReadOnly();
        g_settings.interactive = c.interactive;
        // Exactly one of the two is set, so it is clear which of them let the run go on.
        g_settings.force = !c.interactive;
        BoxAnswerer answerer(IDYES);
        StdoutCapture out;
        // 99 and not 112 shows that the failure was accepted and the run reached the later step,
        // where Associate also found the action modified.
        EXPECT_EQ(ExitCodeOf(Associate), 99);
        EXPECT_EQ(out.Lines(), c.interactive ? (Lines{c.first, rollback}) : (Lines{c.first, warning, rollback}));
        EXPECT_EQ(Default(Classes + Extension), c.previous ? c.previous : "<no key>");
        // The forced rows have an answerer waiting too; a count of zero shows that force opens no
        // box.
        EXPECT_EQ(answerer.Boxes().size(), c.interactive ? 1u : 0u);
    }
}

TEST_F(FileAssociationTest, NoRollbackKeepsTheAssociation)
{
    // Set here because SetUp resets the settings; TearDown resets them again, so later tests roll
    // back as usual.
    g_settings.noRollback = true;
    StdoutCapture out;
    EXPECT_EQ(ExitCodeOf(Associate), 99);
    // No rollback line may appear, although the action was destroyed without Commit just as in the
    // rollback tests.
    EXPECT_EQ(out.Lines(), Lines{"Registering file association for extension '" + Extension + "'"});
    EXPECT_EQ(Default(Classes + Extension), ProgId);
}

}  // namespace
