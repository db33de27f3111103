// The site's entry in the Windows list of installed programs, written by the
// real action into the machine's Uninstall key under a site name no other
// test uses, and read back with raw registry calls.
#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "actions/UninstallerRegistration.h"
#include "installer/common/RunContext.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/UninstallEntry.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestRegistry.h"
#include "installer/common/InstallationJournal.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <functional>
#include <memory>

namespace {

using Lines = std::vector<std::string>;

// These constants are initialised from top to bottom, so Site has to stay above the strings built
// from it.
const std::string Site = "Ostrane-RegistrationUnit";
const std::string KeyPath = UninstallEntry::KeyPath(Site);
const std::string Dir = "C:\\Srv\\" + Site;
const std::string DisplayName = "Tessaro " + Site + " 4.26 (remove only)";
// Both parameters start with a space and carry their own quotes, so they can be joined without a
// separator.
const std::string EarlierParams = " \"-delDir=" + Dir + "\"";
const std::string OwnCommand = " \"-delRegKey=HKEY_LOCAL_MACHINE\\" + KeyPath + "\"";
// What the registry wrapper reports when the locked key refuses a write.
const std::string LockedReason =
    "RegCreateKeyExA() failed: Windows error: 5: " + WinErrorMessage(ERROR_ACCESS_DENIED);

// Name, type and data of every value of the key, in enumeration order.
struct Value {
    std::string name;
    DWORD type;
    std::string data;
    // The type takes part in the comparison: a "1" stored as REG_SZ does not equal a REG_DWORD 1.
    bool operator==(const Value& o) const { return name == o.name && type == o.type && data == o.data; }
};
// Lets a failed comparison print readable values. The type is not printed, so two values that
// differ only in type look alike in the message.
std::ostream& operator<<(std::ostream& out, const Value& v) { return out << v.name << "=" << v.data; }

// Reads all values of a key into comparable form. A key that is missing or can't be opened gives
// the same empty list as a key without values, so tests that care about the key itself ask
// RegistryKeyExists.
std::vector<Value> ValuesOf(const std::string& path)
{
    std::vector<Value> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        char name[256];
        BYTE data[4096];
        // RegEnumValueA overwrites both sizes with the lengths it found, so they are set to the
        // full buffer sizes again in each round.
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        // The normal end is the error for no more items, but another error stops the loop too,
        // such as data longer than the 4096 bytes of the buffer.
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        // REG_SZ data keeps its zero; it is compared without.
        std::string text(reinterpret_cast<char*>(data), dataSize);
        // Numbers become decimal text, so a DWORD 5 is compared as "5".
        if (type == REG_DWORD && dataSize == sizeof(DWORD))
            text = std::to_string(*reinterpret_cast<const DWORD*>(data));
        else if (!text.empty() && text.back() == '\0')
            text.pop_back();
        values.push_back({name, type, text});
    }
    RegCloseKey(key);
    // The registry promises no order of values, so they are sorted by name to match the fixed list
    // in ExpectedValues.
    std::sort(values.begin(), values.end(), [](const Value& a, const Value& b) { return a.name < b.name; });
    return values;
}

// The date the registration writes, as yyyymmdd.
std::string Today()
{
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    char text[16];
    std::snprintf(text, sizeof text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    return text;
}

std::vector<Value> ExpectedValues()
{
    const std::string uninstallString = "\"" + Dir + "\\uninst.exe\" " + Site + " ";
    return {{"DisplayIcon", REG_SZ, Dir + "\\uninst.exe"},
            {"DisplayName", REG_SZ, DisplayName},
            {"DisplayVersion", REG_SZ, "4.26"},
            // 5000 bytes written, rounded up to whole KiB.
            {"EstimatedSize", REG_DWORD, "5"},
            {"InstallDate", REG_SZ, Today()},
            {"InstallDir", REG_SZ, Dir},
            {"InstallLocation", REG_SZ, Dir},
            {"NoModify", REG_DWORD, "1"},
            {"NoRepair", REG_DWORD, "1"},
            {"Publisher", REG_SZ, "Tessaro"},
            {"QuietUninstallString", REG_SZ, uninstallString + " -unat"},
            {"URLInfoAbout", REG_SZ, "https://www.tessaro.example/ostrane/"},
            {"UninstallParam", REG_SZ, EarlierParams + OwnCommand},
            {"UninstallString", REG_SZ, uninstallString},
            {"Version", REG_SZ, "4.26"},
            {"VersionMajor", REG_DWORD, "4"},
            {"VersionMinor", REG_DWORD, "26"}};
}

void PutString(const std::string& path, const char* name, const std::string& text)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

class UninstallerRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clean();
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
        g_settings.installDir = Dir;
        InstallationJournal::StartUninstallParams(EarlierParams);
    }
    void TearDown() override
    {
        Clean();
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
    }
    static void Clean()
    {
        UnlockRegistryKey(HKEY_LOCAL_MACHINE, KeyPath);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, KeyPath);
    }

    // Registers, lets `after` act on the action, destroys it; returns the
    // lines of the whole life and the exit code (-1: the run went on).
    static long Lifetime(Lines& lines, const std::function<void(UninstallerRegistration&)>& after = nullptr)
    {
        StdoutCapture capture;
        long code = -1;
        try {
            UninstallerRegistration registration(MakeRunContext(Dir, Site), DisplayName, "4.26", 5000);
            if (after)
                after(registration);
        } catch (const SilentExit& e) {
            code = static_cast<long>(e.ExitCode());
        }
        lines = capture.Lines();
        return code;
    }
};

TEST_F(UninstallerRegistrationTest, CommittedEntryHoldsItsValuesAndNothingOfAnEarlierOne)
{
    // An earlier registration with a value this version no longer writes.
    PutString(KeyPath, "Obsolete", "from 4.10");
    PutString(KeyPath, "DisplayName", "Tessaro " + Site + " 4.10 (remove only)");

    Lines lines;
    EXPECT_EQ(Lifetime(lines, [](UninstallerRegistration& r) { r.Commit(); }), -1);

    EXPECT_EQ(lines, Lines{"Registering uninstaller"});
    EXPECT_EQ(ValuesOf(KeyPath), ExpectedValues());
    EXPECT_TRUE(RegistrySubkeys(HKEY_LOCAL_MACHINE, KeyPath).empty());
    // The entry's own command is the last one the uninstaller executes.
    EXPECT_EQ(InstallationJournal::UninstallParams(), EarlierParams + OwnCommand);
}

TEST_F(UninstallerRegistrationTest, RollbackDeletesTheEntryUnlessNoRollback)
{
    Lines lines;
    EXPECT_EQ(Lifetime(lines), -1);
    EXPECT_EQ(lines, (Lines{"Registering uninstaller", "Rollback: unregistering uninstaller"}));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, KeyPath));

    InstallationJournal::StartUninstallParams(EarlierParams);
    g_settings.noRollback = true;
    EXPECT_EQ(Lifetime(lines), -1);
    EXPECT_EQ(lines, Lines{"Registering uninstaller"});
    EXPECT_EQ(ValuesOf(KeyPath), ExpectedValues());
}

TEST_F(UninstallerRegistrationTest, RollbackThatCannotDeleteTheKeyReportsAndGoesOn)
{
    Lines lines;
    // Someone puts a subkey below the entry while the installation runs.
    EXPECT_EQ(Lifetime(lines,
                       [](UninstallerRegistration&) {
                           // Only the handle is closed here; the subkey stays. Windows refuses to
                           // delete a key that has subkeys with ERROR_ACCESS_DENIED, the error the
                           // last expected line names. The exit code stays -1, as a failed
                           // rollback is only reported.
                           HKEY key = nullptr;
                           RegCreateKeyExA(HKEY_LOCAL_MACHINE, (KeyPath + "\\Extra").c_str(), 0, nullptr, 0,
                                           KEY_READ, nullptr, &key, nullptr);
                           RegCloseKey(key);
                       }),
              -1);
    EXPECT_EQ(lines, (Lines{"Registering uninstaller", "Rollback: unregistering uninstaller",
                            "Uninstaller unregistration failed: " + WinErrorText(ERROR_ACCESS_DENIED)}));
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, KeyPath));
}

TEST_F(UninstallerRegistrationTest, KeyThatRefusesWritesGoesThroughTheFailurePolicy)
{
    struct Case {
        const char* what;
        bool force;
        long exitCode;
        Lines lines;
    } cases[] = {
        {"unattended", false, 113,
         {"Registering uninstaller", "Uninstaller registration failed: " + LockedReason + ", aborting"}},
        // Not done: the rollback leaves what was (not) written alone.
        {"forced", true, -1, {"Registering uninstaller", "Warning: uninstaller registration failed: " + LockedReason}},
    };
    for (const Case& c : cases) {
        // Clean lifts the lock at the end of each round, so each case sets it anew.
        LockRegistryKey(HKEY_LOCAL_MACHINE, KeyPath);
        g_settings.force = c.force;
        Lines lines;
        // Without force the constructor throws and the run ends with 113. With force it only
        // warns, and the later destruction prints no rollback line.
        EXPECT_EQ(Lifetime(lines), c.exitCode) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_TRUE(ValuesOf(KeyPath).empty()) << c.what;
        Clean();
    }
}

// The key refuses writes only from "UninstallString" on: the two values
// before it stay as written, and nothing removes them.
TEST_F(UninstallerRegistrationTest, FailedUninstallStringWriteEndsWith113AndKeepsWhatWasWritten)
{
    // Resets the global hook when the test ends, also on an early return. Left in place, it would
    // lock the key in the tests that follow.
    struct LockAtUninstallString {
        LockAtUninstallString()
        {
            g_entryValueWriteHook = [](const char* name) {
                // The comparison is made on std::string, so it goes by the text and not by the
                // pointer. The lock falls between two writes, after "DisplayName" is stored and
                // before "UninstallString" is.
                if (std::string(name) == UninstallEntry::UninstallString)
                    LockRegistryKey(HKEY_LOCAL_MACHINE, KeyPath);
            };
        }
        ~LockAtUninstallString() { g_entryValueWriteHook = nullptr; }
    } lockAtUninstallString;

    Lines lines;
    EXPECT_EQ(Lifetime(lines), 113);

    // There is no rollback line, because the exception left the constructor and so no destructor
    // ran.
    EXPECT_EQ(lines, (Lines{"Registering uninstaller", "Uninstaller registration failed: " + LockedReason + ", aborting"}));
    EXPECT_EQ(ValuesOf(KeyPath), (std::vector<Value>{{"DisplayIcon", REG_SZ, Dir + "\\uninst.exe"},
                                                     {"DisplayName", REG_SZ, DisplayName}}));
}

TEST_F(UninstallerRegistrationTest, InteractiveFailureAsksAndARefusalEndsWith113)
{
    if (!CanShowWindows())
        GTEST_SKIP() << "no display: Wine shows no message boxes";
    g_settings.interactive = true;
    for (int answer : {IDNO, IDYES}) {
        LockRegistryKey(HKEY_LOCAL_MACHINE, KeyPath);
        // The message box blocks the run until it is closed, so the answerer has to be waiting
        // before Lifetime starts.
        BoxAnswerer answerer(answer);
        Lines lines;
        long code = Lifetime(lines);
        std::vector<BoxAnswerer::Box> boxes = answerer.Boxes();
        // This has to be an ASSERT, as boxes[0] is read right after it.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Uninstaller Registration Failed");
        EXPECT_EQ(boxes[0].text, "Warning: uninstaller registration failed.\nReason: " + LockedReason +
                                     "\nDo you want to continue with the installation anyway?");
        EXPECT_EQ(boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));
        // A refusal ends the run by exception. Consent lets it go on with nothing registered, so
        // here too no rollback line follows.
        if (answer == IDNO) {
            EXPECT_EQ(code, 113);
            EXPECT_EQ(lines, (Lines{"Registering uninstaller",
                                    "Installation canceled by user (uninstaller registration failed)"}));
        } else {
            EXPECT_EQ(code, -1);
            EXPECT_EQ(lines, Lines{"Registering uninstaller"});
        }
        Clean();
    }
}

}  // namespace
