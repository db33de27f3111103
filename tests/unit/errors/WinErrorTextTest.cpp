#include "ZeDezOva/WinErrorText.h"

#include "tests/unit/errors/AssertionCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The system's message for a code, read here without the product's code.
std::string SystemMessage(DWORD code)
{
    char* buffer = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                      FORMAT_MESSAGE_FROM_SYSTEM,
                                  nullptr, code, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = length ? std::string(buffer, length) : std::string();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// What the fake FormatMessageA answers; null makes it fail.
const char* g_fakeMessage = nullptr;

DWORD WINAPI FakeFormatMessageA(DWORD flags, LPCVOID, DWORD, DWORD, LPSTR buffer, DWORD, va_list*)
{
    if (g_fakeMessage == nullptr || !(flags & FORMAT_MESSAGE_ALLOCATE_BUFFER)) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    size_t length = std::strlen(g_fakeMessage);
    char* text = static_cast<char*>(LocalAlloc(LMEM_FIXED, length + 1));
    std::memcpy(text, g_fakeMessage, length + 1);
    *reinterpret_cast<char**>(buffer) = text;
    return static_cast<DWORD>(length);
}

FormatMessageAFunction LookUpFake() { return &FakeFormatMessageA; }
FormatMessageAFunction LookUpNothing() { return nullptr; }

// Puts the fake in place of the system's FormatMessageA for one test.
class WinErrorTextWithFakeSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = g_lookUpFormatMessageA;
        g_lookUpFormatMessageA = &LookUpFake;
        g_fakeMessage = nullptr;
    }
    void TearDown() override { g_lookUpFormatMessageA = m_previous; }

private:
    FormatMessageAFunction (*m_previous)() = nullptr;
};

}  // namespace

TEST(WinErrorText, PrefixIsDecimalBelowOneHundredThousandAndHexFromThere)
{
    struct Row {
        DWORD code;
        const char* prefix;
    };
    const Row rows[] = {
        {0, "Windows error 0"},                // success has a system text too
        {5, "Windows error 5"},                // the common access-denied case
        {99999, "Windows error 99999"},        // last code in decimal
        {100000, "Windows error 0x000186a0"},  // first code in hex, eight digits
        {0x80070005, "Windows error 0x80070005"},  // HRESULT-sized codes stay unsigned
    };
    for (const Row& row : rows) {
        std::string message = SystemMessage(row.code);
        std::string expected = std::string(row.prefix) + ": " +
                               (message.empty() ? WinErrorMessage(row.code) : message);
        EXPECT_EQ(WinErrorText(row.code), expected) << row.code;
    }
}

TEST(WinErrorText, CodeWithoutSystemTextGetsTheGenericText)
{
    // Neither Windows nor the built-in table knows these codes.
    EXPECT_EQ(WinErrorText(99999), "Windows error 99999: Error errorCode 99999 received.");
    EXPECT_EQ(WinErrorText(100000), "Windows error 0x000186a0: Error errorCode 100000 received.");
}

TEST(WinErrorText, WideFormMatchesTheAnsiForm)
{
    const std::string message = SystemMessage(5);
    EXPECT_EQ(WinErrorTextW(5), L"Windows error 5: " + std::wstring(message.begin(), message.end()));
}

TEST(WinErrorText, KeepsTheCallersLastError)
{
    SetLastError(1234);
    WinErrorText(100000);  // FormatMessageA fails for this code and sets its own error
    EXPECT_EQ(GetLastError(), 1234u);
}

TEST_F(WinErrorTextWithFakeSystem, FailedLookupUsesTheBuiltInTable)
{
    struct Row {
        DWORD code;
        const char* message;
    };
    const Row rows[] = {
        {5, "Access is denied."},                                                   // a code of the table
        {7, "Error errorCode 7 received."},                                         // not in the table
        {10024, "A non-blocking socket operation could not be completed immediately."},  // shares 10035's text
        {10035, "A non-blocking socket operation could not be completed immediately."},
        {10048, "Only one usage of each socket address (protocol/network address/port is normally permitted."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WinErrorMessage(row.code), row.message) << row.code;
    EXPECT_EQ(WinErrorText(7), "Windows error 7: Error errorCode 7 received.");
}

TEST_F(WinErrorTextWithFakeSystem, TrailingLineBreaksAreStripped)
{
    struct Row {
        const char* system;
        const char* text;
    };
    const Row rows[] = {
        {"Access is denied.\r\n", "Windows error 5: Access is denied."},  // the usual ending
        {"Two lines.\r\nSecond.\n\r\n", "Windows error 5: Two lines.\r\nSecond."},  // inner breaks stay
        {"\r\n", "Windows error 5"},  // nothing left: the prefix stands alone
    };
    for (const Row& row : rows) {
        g_fakeMessage = row.system;
        EXPECT_EQ(WinErrorText(5), row.text) << row.system;
    }
}

TEST_F(WinErrorTextWithFakeSystem, FailedLookupKeepsTheCallersLastError)
{
    SetLastError(4321);
    WinErrorText(7);
    EXPECT_EQ(GetLastError(), 4321u);
}

TEST_F(WinErrorTextWithFakeSystem, MissingFormatMessageFailsTheCheck)
{
    g_lookUpFormatMessageA = &LookUpNothing;
    CapturedAssertion captured = RunOnCheckedThread([] { WinErrorMessage(5); });
    EXPECT_EQ(captured.text, ExpectedAssertionText("formatMessage", "ZeDezOva/WinErrorMessage", 33));
    EXPECT_EQ(captured.threadExitCode, AssertionExitCode);
}
