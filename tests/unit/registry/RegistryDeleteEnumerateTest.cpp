/*
 * Deletes values and keys and lists entries through RegKey, then looks at what is left through the
 * scratch key. A RegKey in recording mode returns false and keeps the operation name and code; by
 * default it throws RegException. DeleteKey opens the key first, so a missing key fails there and
 * not in the deletion.
 */
#include "rudaz/RIDezExceptions.h"
#include "rudaz/Registry.h"

#include "ScratchKey.h"

#include <gtest/gtest.h>

using RIDez::ErrorMode;
using RIDez::RegEntry;
using RIDez::RegKey;

TEST(DeleteValue, RemovesTheValueAndFailsWithCode2WhenMissing)
{
    ScratchKey scratch("DeleteValue");
    // The length of 2 counts the closing zero, which belongs to the stored data of a string value.
    scratch.PutRaw("v", REG_SZ, std::string("x", 2));
    scratch.PutRaw("", REG_SZ, std::string("d", 2));

    EXPECT_TRUE(RegKey(scratch.Text()).DeleteValue("v"));
    EXPECT_FALSE(scratch.HasValue("v"));
    // the empty name is the default value
    EXPECT_TRUE(RegKey(scratch.Text()).DeleteValue(""));
    EXPECT_FALSE(scratch.HasValue(""));

    // Recording mode is needed to read the operation name and code after the failure; the last
    // line repeats the deletion in the default mode, which throws.
    RegKey again(scratch.Text(), ErrorMode::Recording);
    EXPECT_FALSE(again.DeleteValue("v"));
    EXPECT_EQ(again.OperationName(), L"RegDeleteValueA()");
    EXPECT_EQ(again.ResultCode(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_THROW(RegKey(scratch.Text()).DeleteValue("v"), RIDez::RegException);
}

TEST(DeleteKey, RemovesALeafKey)
{
    ScratchKey scratch("DeleteKeyLeaf");
    scratch.PutRaw("v", REG_SZ, std::string("x", 2), "leaf");
    RegKey key(scratch.Text() + "\\leaf");
    EXPECT_TRUE(key.DeleteKey());
    // The last recorded operation shows that the key itself was deleted, not just emptied.
    EXPECT_EQ(key.OperationName(), L"RegDeleteKeyA()");
    EXPECT_FALSE(scratch.Exists("leaf"));
}

// RegDeleteKeyA refuses a key that has subkeys. DeleteKey still reports success then, with the
// values gone and the key left standing.
TEST(DeleteKey, KeyWithSubkeyOnlyLosesItsValues)
{
    ScratchKey scratch("DeleteKeyParent");
    scratch.PutRaw("one", REG_SZ, std::string("1", 2), "parent");
    scratch.PutRaw("two", REG_DWORD, std::string("\2\0\0\0", 4), "parent");
    scratch.PutRaw("", REG_SZ, std::string("d", 2), "parent");
    scratch.PutRaw("kept", REG_SZ, std::string("k", 2), "parent\\child");

    // The second round meets a parent that is already empty of values, and it must succeed too,
    // without throwing.
    for (ErrorMode mode : {ErrorMode::Recording, ErrorMode::Throwing}) {
        RegKey key(scratch.Text() + "\\parent", mode);
        EXPECT_TRUE(key.DeleteKey());
    }
    EXPECT_TRUE(scratch.Exists("parent"));
    EXPECT_FALSE(scratch.HasValue("one", "parent"));
    EXPECT_FALSE(scratch.HasValue("two", "parent"));
    EXPECT_FALSE(scratch.HasValue("", "parent"));
    // Only the named key loses its values; those of its child stay.
    EXPECT_TRUE(scratch.HasValue("kept", "parent\\child"));
}

TEST(DeleteKey, MissingKeyFailsInOpenWithCode2)
{
    ScratchKey scratch("DeleteKeyMissing");
    RegKey recording(scratch.Text() + "\\absent", ErrorMode::Recording);
    EXPECT_FALSE(recording.DeleteKey());
    EXPECT_EQ(recording.OperationName(), L"RegOpenKeyExA()");
    EXPECT_EQ(recording.ResultCode(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    RegKey throwing(scratch.Text() + "\\absent");
    try {
        throwing.DeleteKey();
        FAIL() << "no RegException";
    } catch (const RIDez::RegException& e) {
        EXPECT_EQ(e.OperationName(), "RegOpenKeyExA()");
        EXPECT_EQ(e.ResultCode(), static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    }
    // Throwing does not replace recording: the code can still be read from the object after the
    // catch.
    EXPECT_EQ(throwing.ResultCode(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Enumerate, ListsSubkeysFirstThenValuesAsTheFlagsAsk)
{
    ScratchKey scratch("Enumerate");
    // Windows lists values in the order they were made and Wine by name:
    // these names give both the same order.
    scratch.PutRaw("a_text", REG_SZ, std::string("x", 2));
    // Subkeys and values are made in turns, so listing the subkeys first must come from Enumerate
    // and not from the order of creation.
    scratch.CreateSubkey("k1");
    scratch.PutRaw("b_list", REG_MULTI_SZ, std::string("\0\0", 2));
    scratch.CreateSubkey("k2");

    // Flattens each entry to one string, so that kind, name, type and order are compared at once.
    // Subkeys show type 0, REG_SZ shows 1 and REG_MULTI_SZ 7.
    auto names = [&](unsigned flags) {
        std::vector<RegEntry> entries;
        EXPECT_TRUE(RegKey(scratch.Text()).Enumerate(flags, entries));
        std::vector<std::string> out;
        for (const RegEntry& e : entries)
            out.push_back((e.kind == RegEntry::Subkey ? "key " : "value ") + e.name + " " +
                          std::to_string(e.type));
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(RIDez::EnumerateSubkeys | RIDez::EnumerateValues),
              (Names{"key k1 0", "key k2 0", "value a_text 1", "value b_list 7"}));
    EXPECT_EQ(names(RIDez::EnumerateSubkeys), (Names{"key k1 0", "key k2 0"}));
    EXPECT_EQ(names(RIDez::EnumerateValues), (Names{"value a_text 1", "value b_list 7"}));
}
