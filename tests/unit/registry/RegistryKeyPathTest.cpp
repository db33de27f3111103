/*
 * Turns key texts such as "HKCU\a\b" into a root handle and a subkey path, and checks RegKey
 * objects built from such texts. Parsing reports no error of its own: an unknown root gives a null
 * handle while the rest is still split off. The failure shows later, when an operation on the key
 * ends with ERROR_INVALID_HANDLE.
 */
#include "rudaz/RIDezExceptions.h"
#include "rudaz/Registry.h"
#include "rudaz/RegistryKeyPath.h"

#include "ScratchKey.h"

#include <gtest/gtest.h>

#include <functional>

using RIDez::ErrorMode;
using RIDez::ParseKeyPath;
using RIDez::RegKey;

TEST(ParseKeyPath, SplitsAtTheFirstBackslashAndLooksUpTheRoot)
{
    // Only the first backslash splits: "hkcu\a\b\c" gives the root name "hkcu" and the path
    // "a\b\c" with its other backslashes intact. With no backslash the whole text is the root
    // name, so the empty text matches no root and leaves an empty path.
    struct Case {
        const char* text;
        HKEY root;
        const char* subkeyPath;
    } cases[] = {
        {"HKLM\\SOFTWARE\\Tessaro", HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessaro"},
        // names compare case-insensitively
        {"hkey_local_machine\\SOFTWARE\\Tessaro", HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessaro"},
        {"hkcu\\a\\b\\c", HKEY_CURRENT_USER, "a\\b\\c"},
        // no backslash: the root itself
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER, ""},
        // a trailing backslash leaves an empty path
        {"HKEY_USERS\\", HKEY_USERS, ""},
        {"HKEY_CLASSES_ROOT\\.osf", HKEY_CLASSES_ROOT, ".osf"},
        {"HKEY_CURRENT_CONFIG\\x", HKEY_CURRENT_CONFIG, "x"},
        {"HKEY_PERFORMANCE_DATA\\x", HKEY_PERFORMANCE_DATA, "x"},
        {"HKEY_DYN_DATA\\x", HKEY_DYN_DATA, "x"},
        // only HKLM and HKCU have short forms
        {"HKCR\\.osf", nullptr, ".osf"},
        {"HKU\\x", nullptr, "x"},
        // a prefix of a root name is not that root
        {"HKEY_LOCAL\\x", nullptr, "x"},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        RIDez::KeyPath path = ParseKeyPath(c.text);
        EXPECT_EQ(path.root, c.root) << c.text;
        EXPECT_EQ(path.subkeyPath, c.subkeyPath) << c.text;
    }
}

TEST(RegKeyText, ShortAndLongRootNamesReachTheSameKey)
{
    ScratchKey scratch("KeyText");
    // Five bytes: the four letters and the closing zero.
    scratch.PutRaw("v", REG_SZ, std::string("same", 5));
    // Each root already ends in the backslash that joins it to the scratch path.
    for (const std::string root : {"HKCU\\", "hkey_current_user\\", "HKEY_CURRENT_USER\\"}) {
        RegKey key(root + scratch.Path());
        std::string text;
        EXPECT_TRUE(key.QueryString("v", false, text)) << root;
        EXPECT_EQ(text, "same") << root;
    }
}

TEST(RegKeyText, RootAloneOpensTheRootItself)
{
    RegKey key("HKEY_CURRENT_USER");
    std::vector<RIDez::RegEntry> entries;
    ASSERT_TRUE(key.Enumerate(RIDez::EnumerateSubkeys, entries));
    // The other subkeys differ from machine to machine, so the test looks only for "Software",
    // which a user's hive normally has, and ignores case.
    bool software = false;
    for (const RIDez::RegEntry& entry : entries)
        software = software || _stricmp(entry.name.c_str(), "Software") == 0;
    EXPECT_TRUE(software);
}

TEST(RegKeyText, UnknownRootFailsEveryOperationWithInvalidHandle)
{
    // A recognisable start value, so that a read which clears or fills its output before failing
    // is noticed at the end.
    std::string text = "unchanged";
    std::vector<std::string> list;
    std::vector<RIDez::RegEntry> entries;
    struct Case {
        const char* what;
        // std::function lets lambdas with different captures share one table.
        std::function<bool(RegKey&)> run;
    } cases[] = {
        {"OpenKey", [&](RegKey& k) { return k.OpenKey(KEY_READ); }},
        {"QueryString", [&](RegKey& k) { return k.QueryString("", true, text); }},
        {"SetString", [&](RegKey& k) { return k.SetString("", "x", false); }},
        {"SetMultiString", [&](RegKey& k) { return k.SetMultiString("", list); }},
        {"DeleteValue", [&](RegKey& k) { return k.DeleteValue("x"); }},
        {"DeleteKey", [&](RegKey& k) { return k.DeleteKey(); }},
        {"Enumerate", [&](RegKey& k) { return k.Enumerate(3, entries); }},
    };
    for (const Case& c : cases) {
        // HKCR is not a known short form, so the root is null. Each row gets a new object, so the
        // recorded code can only come from that row's operation.
        RegKey recording("HKCR\\.osf", ErrorMode::Recording);
        EXPECT_FALSE(c.run(recording)) << c.what;
        EXPECT_EQ(recording.ResultCode(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.what;

        RegKey throwing("HKCR\\.osf", ErrorMode::Throwing);
        try {
            c.run(throwing);
            // ADD_FAILURE notes the problem and goes on, so the remaining operations are still
            // tried; FAIL would leave the test.
            ADD_FAILURE() << c.what << " did not throw";
        } catch (const RIDez::RegException& e) {
            EXPECT_EQ(e.ResultCode(), static_cast<unsigned long>(ERROR_INVALID_HANDLE)) << c.what;
        }
    }
    // a failed read leaves its output alone
    EXPECT_EQ(text, "unchanged");
}
