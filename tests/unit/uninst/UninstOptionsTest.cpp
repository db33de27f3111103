// What the uninstaller takes from its command line: only the text
// HandleText writes is a handle, and none that could never have been handed
// over (a pseudo-handle, this process itself) is taken; the site's name is
// taken only as the code page holds it.
#include "installer/common/HandleText.h"
#include "uninst/Relocation.h"
#include "uninst/UninstOptions.h"

#include "ZeDezOva/TextConversion.h"
#include "rudaz/Handles.h"

#include <gtest/gtest.h>

TEST(ParseHandleText, TakesOnlyLowerCaseHexadecimalThatFitsAHandle)
{
    const struct {
        const char* text;
        bool taken;
        ULONG_PTR value;
    } cases[] = {
        {"1a", true, 0x1a},
        {"0", true, 0},          // the null handle: as good as none
        {"7fffffff", true, 0x7fffffff},
        {"", false, 0},
        {"1A", false, 0},        // upper case is not what HandleText writes
        {"-1", false, 0},        // strtoul read these as numbers
        {"+1a", false, 0},
        {" 1a", false, 0},
        {"1a ", false, 0},
        {"0x1a", false, 0},
        {"100000000", false, 0}, // overflows a 32-bit handle (strtoul clamped it to ffffffff)
        {"00000001a", true, 0x1a},  // leading zeros add no width: only the value can overflow
        {"0ffffffff", false, 0},    // ... and they do not hide a pseudo-handle
        {"ffffffff", false, 0},  // the pseudo-handle of the process itself
        {"fffffffe", false, 0},  // ... of its thread
        {"fffffffc", false, 0},  // ... of its token
    };
    for (const auto& c : cases) {
        HANDLE handle = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x55));
        EXPECT_EQ(ParseHandleText(c.text, handle), c.taken) << "'" << c.text << "'";
        if (c.taken) {
            EXPECT_EQ(reinterpret_cast<ULONG_PTR>(handle), c.value) << c.text;
        }
    }
    HANDLE back = nullptr;
    ASSERT_TRUE(ParseHandleText(HandleText(reinterpret_cast<HANDLE>(0x7f4)), back));
    EXPECT_EQ(back, reinterpret_cast<HANDLE>(0x7f4));
}

TEST(ParseUninstOptions, RefusesAHandleThatCannotBeHandedOver)
{
    HANDLE self = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    RIDez::UniqueHandle selfOwner(self);
    RIDez::UniqueHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    const std::wstring ownHandle = AnsiToWide(HandleText(self));
    const std::wstring eventHandle = AnsiToWide(HandleText(event.get()));

    const struct {
        std::wstring arguments;
        bool refused;
    } cases[] = {
        {L"-unat -wait=" + eventHandle, false},  // any waitable object of another process could be meant
        {L"-unat", false},
        {L"-unat -wait=ffffffff", true},         // itself: it would wait for ever
        {L"-unat -wait=" + ownHandle, true},     // itself through a real handle
        {L"-unat -result=0x10 -done=" + eventHandle, true},
        {L"-unat -done=-1", true},
    };
    for (const auto& c : cases) {
        UninstOptions options = ParseUninstOptions(L"uninst.exe Ostrane " + c.arguments);
        EXPECT_EQ(options.handleRefused, c.refused) << WideToAnsi(c.arguments);
        if (c.refused) {
            EXPECT_EQ(options.waitFor, nullptr);
        }
        EXPECT_EQ(options.productName, "Ostrane");
    }
}

// Entries quote a site with a character special to cmd.exe; earlier ones
// wrote it bare. Both name the same site.
TEST(ParseUninstOptions, SiteReadsTheSameQuotedOrBare)
{
    EXPECT_EQ(ParseUninstOptions(L"uninst.exe \"Ostrane-q&b\" -unat").productName, "Ostrane-q&b");
    EXPECT_EQ(ParseUninstOptions(L"uninst.exe Ostrane-q&b -unat").productName, "Ostrane-q&b");
    EXPECT_EQ(ParseUninstOptions(L"uninst.exe \"Ostrane-q%b^c\"").productName, "Ostrane-q%b^c");
}

TEST(ParseUninstOptions, SiteNameOutsideTheCodePageNamesNoSite)
{
    // Code page 1252 here; best fit would give "Ostrane-Lab".
    EXPECT_EQ(ParseUninstOptions(L"uninst.exe Ostrane-\xFF2C" L"ab -unat").productName, "");
    EXPECT_EQ(ParseUninstOptions(L"uninst.exe Ostrane-L\xE4" L"b -unat").productName, "Ostrane-L\xE4" "b");
}

TEST(LogFileOption, TheCopyReadsTheLogPathAsTheStarterWroteIt)
{
    // The command line reads two backslashes as one: a network path's
    // leading pair, and a blank, must come over as they are.
    for (const std::string& path : {std::string("C:\\Users\\a b\\Temp\\Ostrane-uninstall.log"),
                                   std::string("\\\\srv\\share\\logs\\u.log")}) {
        UninstOptions options = ParseUninstOptions(AnsiToWide("uninst.exe Ostrane -unat" + LogFileOption(path)));
        EXPECT_EQ(options.logFile, path);
        EXPECT_EQ(options.productName, "Ostrane");
    }
    EXPECT_EQ(LogFileOption(""), "");
}
