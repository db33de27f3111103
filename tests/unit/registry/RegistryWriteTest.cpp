/*
 * Checks what the registry writing calls leave behind, byte by byte. ScratchKey gives each test a
 * key of its own and reads the values back with plain Windows calls, so that an error in the
 * wrapper's reading cannot hide one in its writing. The first two tests drive RegKey directly. The
 * others go through WriteRegString and WriteRegMultiString, whose result tells a new key from an
 * existing one and whose failures arrive as InstallError.
 */
#include "rudaz/RIDezExceptions.h"
#include "rudaz/Registry.h"
#include "rudaz/RegistryValues.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"

#include "ScratchKey.h"

#include <gtest/gtest.h>

using RIDez::ErrorMode;
using RIDez::RegKey;

TEST(SetString, CreatesMissingKeysAndStoresTheTextWithItsZero)
{
    ScratchKey scratch("SetString");
    struct Case {
        const char* valueName;
        std::string text;
        bool expand;
        DWORD type;
    } cases[] = {
        {"plain", "C:\\Ostrane", false, REG_SZ},
        {"expandable", "%SystemRoot%\\x", true, REG_EXPAND_SZ},
        // an empty name is the key's default value
        {"", "default", false, REG_SZ},
        {"empty", "", false, REG_SZ},
    };
    for (const Case& c : cases) {
        // Both levels are missing on the first turn only; the later cases write into the key that
        // the first one made.
        RegKey key(HKEY_CURRENT_USER, scratch.Sub("a\\b"));
        EXPECT_TRUE(key.SetString(c.valueName, c.text, c.expand));
        EXPECT_EQ(key.OperationName(), L"RegSetValueExA()");
        // The stored size counts the closing zero: "C:\Ostrane" has 10 characters and takes 11
        // bytes, and the empty text still takes one.
        EXPECT_EQ(scratch.GetRaw(c.valueName, "a\\b"), std::make_pair(c.type, c.text + '\0')) << c.valueName;
    }
}

TEST(SetMultiString, StoresEveryItemWithItsZeroAndOneMore)
{
    ScratchKey scratch("SetMultiString");
    // The lengths are given because a plain literal would end at its first zero. In the last case
    // 8 characters are followed by three zeros: the item's own, the empty item's and the list's.
    struct Case {
        std::vector<std::string> list;
        std::string bytes;
    } cases[] = {
        {{"a", "b"}, std::string("a\0b\0\0", 5)},
        // the empty list is two zeros
        {{}, std::string("\0\0", 2)},
        // an empty last item (a pending deletion's target) survives a round trip
        {{"\\??\\C:\\x", ""}, std::string("\\??\\C:\\x\0\0\0", 11)},
    };
    for (const Case& c : cases) {
        RegKey writer(HKEY_CURRENT_USER, scratch.Path());
        EXPECT_TRUE(writer.SetMultiString("v", c.list));
        EXPECT_EQ(scratch.GetRaw("v"), std::make_pair(static_cast<DWORD>(REG_MULTI_SZ), c.bytes));
        RegKey reader(HKEY_CURRENT_USER, scratch.Path());
        std::vector<std::string> back;
        EXPECT_TRUE(reader.QueryMultiString("v", back));
        EXPECT_EQ(back, c.list);
    }
}

TEST(WriteRegString, TellsWhetherTheKeyWasNew)
{
    ScratchKey scratch("WriteRegString");
    EXPECT_TRUE(WriteRegString(HKEY_CURRENT_USER, scratch.Sub("new"), "DisplayName", "x", false));
    // A different value name in the same key: the answer is about the key, not about the value.
    EXPECT_FALSE(WriteRegString(HKEY_CURRENT_USER, scratch.Sub("new"), "DisplayIcon", "y", false));
    EXPECT_TRUE(WriteRegMultiString(HKEY_CURRENT_USER, scratch.Sub("list"), "v", {"a"}));
    EXPECT_FALSE(WriteRegMultiString(HKEY_CURRENT_USER, scratch.Sub("list"), "v", {"b"}));

    RegKey key(HKEY_CURRENT_USER, scratch.Sub("new"));
    EXPECT_TRUE(key.CreateKey(KEY_READ));
    EXPECT_EQ(key.Disposition(), static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
}

TEST(WriteRegString, FailureBecomesInstallErrorWithTheRegistryText)
{
    // an unknown root name gives a null root
    const HKEY unknownRoot = RIDez::ParseKeyPath("HKCR\\x").root;
    // Windows refuses the null root with ERROR_INVALID_HANDLE, which is 6, before any key is made.
    const std::string expected =
        "RegCreateKeyExA() failed: Windows error: 6: " + WinErrorMessage(ERROR_INVALID_HANDLE);
    try {
        WriteRegString(unknownRoot, "x", "v", "t", false);
        // Without this line a call that does not throw would let the test pass.
        ADD_FAILURE() << "WriteRegString did not throw";
    } catch (const InstallError& e) {
        EXPECT_EQ(e.what(), expected);
    }
    try {
        WriteRegMultiString(unknownRoot, "x", "v", {"t"});
        ADD_FAILURE() << "WriteRegMultiString did not throw";
    } catch (const InstallError& e) {
        EXPECT_EQ(e.what(), expected);
    }
}
