#include "installer/QuoteArgument.h"

#include "installer/common/CmdLine.h"
#include "ZeDezOva/TextConversion.h"

#include <gtest/gtest.h>

#include <shellapi.h>

namespace {

struct QuoteCase {
    const char* text;
    const char* quoted;
};

const QuoteCase kQuoteCases[] = {
    {"", ""},                                                       // empty stays empty
    {"C:\\Tools\\s.osf", "C:\\Tools\\s.osf"},                       // nothing to quote
    {"C:\\My Dir\\s.osf", "\"C:\\My Dir\\s.osf\""},                 // a blank encloses
    {"a\tb", "\"a\tb\""},                                           // so do the other separators
    {"a\rb", "\"a\rb\""},
    {"a\nb\\", "\"a\nb\\\\\""},
    {"a\"b", "\"a\\\"b\""},                                         // a quote is escaped and encloses
    {"C:\\dir\\", "C:\\dir\\"},                                     // a trailing backslash not before a quote
    {"C:\\a b\\", "\"C:\\a b\\\\\""},                               // ...but doubled before the closing quote
    {"C:\\a b\\\\", "\"C:\\a b\\\\\\\\\""},                         // ...every one of a run
    {"a\\\"b", "\"a\\\\\\\"b\""},                                   // backslash before a quote: doubled, plus the escape
};

}  // namespace

TEST(QuoteArgument, QuotesOnlyWhatNeedsIt)
{
    for (const QuoteCase& c : kQuoteCases)
        EXPECT_EQ(QuoteArgument(c.text), c.quoted) << c.text;
}

// The point of quoting: the child reads back the text it was given, whether it
// parses with our command-line reader or with the system's.
TEST(QuoteArgument, ChildParsersReadTheOriginalTextBack)
{
    for (const QuoteCase& c : kQuoteCases) {
        if (!*c.text)
            continue;
        std::string commandLine = "prog -settingsFile=" + QuoteArgument(c.text) + " -next";

        CmdLine ours(AnsiToWide(commandLine), CmdLine::InstallerFlags);
        std::string value;
        EXPECT_TRUE(ours.GetParam("settingsFile", value, false));
        EXPECT_EQ(value, c.text) << commandLine;
        EXPECT_TRUE(ours.HasSwitch("next", false)) << commandLine;

        int count = 0;
        LPWSTR* argv = CommandLineToArgvW(AnsiToWide(commandLine).c_str(), &count);
        ASSERT_NE(argv, nullptr);
        ASSERT_EQ(count, 3) << commandLine;
        EXPECT_EQ(WideToAnsi(argv[1]), std::string("-settingsFile=") + c.text) << commandLine;
        LocalFree(argv);
    }
}
