/*
 * Writes raw bytes as registry values and checks what the string and multi-string reads make of
 * them. Each table row gives a type, its data and the expected code, and ExpectRead runs the read
 * once in recording and once in throwing mode. A wrong type, a missing closing zero and a missing
 * value each have their own code. ReadRegString and ReadRegMultiString come last; they report the
 * same failures as InstallError.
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

namespace {

// It stands in the type column, so it must differ from each registry type the tables use.
const DWORD kNoValue = 0xFFFF;  // the row writes no value at all

// The size is passed because the data contains zeros, and a string built from the pointer alone
// would stop at the first.
std::string Bytes(const char* data, size_t size) { return std::string(data, size); }

// Builds the whole expected message; code 2 gives "RegOpenKeyExA() failed: Windows error: 2: " and
// then the system's text.
std::string Failure(const char* operation, DWORD code)
{
    return std::string(operation) + " failed: Windows error: " + std::to_string(code) + ": " +
           WinErrorMessage(code);
}

// Runs one read of an existing key in both error modes: recording reports through the object
// and leaves the output alone on failure; throwing raises the same failure.
template <typename Output, typename Read>
void ExpectRead(const std::string& what, const std::string& keyPath, DWORD code, const Output& expected, Read read)
{
    RegKey recording(HKEY_CURRENT_USER, keyPath, ErrorMode::Recording);
    Output output{};
    // A snapshot from before the read, so that a failing read which has filled part of the output
    // is caught.
    Output untouched = output;
    EXPECT_EQ(read(recording, output), code == 0) << what;
    EXPECT_EQ(recording.ResultCode(), code) << what;
    EXPECT_EQ(output, code == 0 ? expected : untouched) << what;

    RegKey throwing(HKEY_CURRENT_USER, keyPath);
    try {
        read(throwing, output);
        // Reached only when the read returned, which is right for code 0 alone. If a read expected
        // to succeed throws instead, the comparison of codes in the handler fails.
        EXPECT_EQ(code, 0u) << what << " did not throw";
    } catch (const RIDez::RegException& e) {
        EXPECT_EQ(e.ResultCode(), code) << what;
        // The key must exist for this to hold, since a missing key fails earlier, in
        // RegOpenKeyExA().
        EXPECT_EQ(e.OperationName(), "RegQueryValueExA()") << what;
        EXPECT_EQ(e.what(), Failure("RegQueryValueExA()", code)) << what;
    }
}

}  // namespace

TEST(QueryString, ReturnsTheTextOrTheCodeOfWhatIsWrongWithTheValue)
{
    // Set for this process, so the expanded text is known on every machine.
    SetEnvironmentVariableA("OSTRANE_TEST_DIR", "C:\\Ostrane");
    // 23 is 18 characters for the reference with its percent signs, 4 for "\bin" and 1 for the
    // closing zero.
    const std::string reference = Bytes("%OSTRANE_TEST_DIR%\\bin", 23);
    struct Case {
        const char* what;
        DWORD type;
        std::string data;
        bool expand;
        DWORD code;
        std::string text;
    } cases[] = {
        {"plain string", REG_SZ, Bytes("plain", 6), true, 0, "plain"},
        // a REG_SZ is never expanded
        {"REG_SZ reference", REG_SZ, reference, true, 0, "%OSTRANE_TEST_DIR%\\bin"},
        {"expanded", REG_EXPAND_SZ, reference, true, 0, "C:\\Ostrane\\bin"},
        {"not expanded", REG_EXPAND_SZ, reference, false, 0, "%OSTRANE_TEST_DIR%\\bin"},
        // the text ends at its first zero
        {"inner zero", REG_SZ, Bytes("ab\0cd", 6), false, 0, "ab"},
        {"no data", REG_SZ, std::string(), false, 0, ""},
        {"DWORD", REG_DWORD, Bytes("\1\0\0\0", 4), false, ERROR_INVALID_DATATYPE, ""},
        {"multi-string", REG_MULTI_SZ, Bytes("a\0\0", 3), false, ERROR_INVALID_DATATYPE, ""},
        // unterminated data is never used: it could run on into anything
        {"unterminated", REG_SZ, Bytes("abc", 3), false, ERROR_INVALID_DATA, ""},
        {"missing value", kNoValue, std::string(), false, ERROR_FILE_NOT_FOUND, ""},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so the row that writes nothing does not find the value of the
        // row before.
        ScratchKey scratch("QueryString");
        if (c.type != kNoValue)
            scratch.PutRaw("v", c.type, c.data);
        ExpectRead(c.what, scratch.Path(), c.code, c.text,
                   [&](RegKey& key, std::string& text) { return key.QueryString("v", c.expand, text); });
    }
}

TEST(QueryString, MissingKeyFailsInOpen)
{
    ScratchKey scratch("QueryStringNoKey");
    // ExpectRead does not fit here, because it expects failures to come from the query and this
    // one comes from the open.
    RegKey key(HKEY_CURRENT_USER, scratch.Sub("absent"), ErrorMode::Recording);
    std::string text;
    EXPECT_FALSE(key.QueryString("v", true, text));
    EXPECT_EQ(key.OperationName(), L"RegOpenKeyExA()");
    EXPECT_EQ(key.ResultCode(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(QueryMultiString, SplitsTheBlockIntoItems)
{
    using List = std::vector<std::string>;
    // Each zero ends an item, and a last empty item closes the list and is dropped. "a\0\0b\0\0"
    // splits into "a", "", "b" and "", which leaves three items; "a\0b\0" has no closing item, so
    // both stay. Two zeros alone are the exception: they read as an empty list, not as one empty
    // item.
    struct Case {
        const char* what;
        DWORD type;
        std::string data;
        DWORD code;
        List list;
    } cases[] = {
        {"two zeros", REG_MULTI_SZ, Bytes("\0\0", 2), 0, {}},
        {"no data", REG_MULTI_SZ, std::string(), 0, {}},
        {"one zero", REG_MULTI_SZ, Bytes("\0", 1), 0, {}},
        {"a and b", REG_MULTI_SZ, Bytes("a\0b\0\0", 5), 0, {"a", "b"}},
        // an empty item inside the list is kept
        {"empty middle item", REG_MULTI_SZ, Bytes("a\0\0b\0\0", 6), 0, {"a", "", "b"}},
        // a deletion pair of the pending-rename list: the empty target stays
        {"pair with empty target", REG_MULTI_SZ, Bytes("\\??\\C:\\x\0\0\0", 11), 0, {"\\??\\C:\\x", ""}},
        // written without the closing empty string
        {"no closing item", REG_MULTI_SZ, Bytes("a\0b\0", 4), 0, {"a", "b"}},
        {"unterminated", REG_MULTI_SZ, Bytes("a\0b", 3), ERROR_INVALID_DATA, {}},
        {"string value", REG_SZ, Bytes("a", 2), ERROR_INVALID_DATATYPE, {}},
        {"missing value", kNoValue, std::string(), ERROR_FILE_NOT_FOUND, {}},
    };
    for (const Case& c : cases) {
        ScratchKey scratch("QueryMultiString");
        if (c.type != kNoValue)
            scratch.PutRaw("v", c.type, c.data);
        // The lambda fixes the value name and leaves key and output to ExpectRead, which supplies
        // a new key object for each mode.
        ExpectRead(c.what, scratch.Path(), c.code, c.list,
                   [&](RegKey& key, List& list) { return key.QueryMultiString("v", list); });
    }
}

TEST(ReadRegString, ExpandsAndTurnsFailuresIntoInstallErrors)
{
    ScratchKey scratch("ReadRegString");
    SetEnvironmentVariableA("OSTRANE_TEST_DIR", "C:\\Ostrane");
    // 19 bytes: the 18 characters of the reference and the closing zero.
    scratch.PutRaw("v", REG_EXPAND_SZ, Bytes("%OSTRANE_TEST_DIR%", 19));
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, scratch.Path(), "v"), "C:\\Ostrane");
    try {
        ReadRegString(HKEY_CURRENT_USER, scratch.Sub("absent"), "v");
        FAIL() << "no InstallError";
    } catch (const InstallError& e) {
        // The message is the same text that the registry failure carries, so operation name and
        // code survive the change of exception type.
        EXPECT_EQ(e.what(), Failure("RegOpenKeyExA()", ERROR_FILE_NOT_FOUND));
    }
    try {
        // The value is still the expandable string written above, so reading it as a list fails on
        // its type.
        ReadRegMultiString(HKEY_CURRENT_USER, scratch.Path(), "v");
        FAIL() << "no InstallError";
    } catch (const InstallError& e) {
        EXPECT_EQ(e.what(), Failure("RegQueryValueExA()", ERROR_INVALID_DATATYPE));
    }
}
