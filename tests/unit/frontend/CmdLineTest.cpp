#include "installer/common/CmdLine.h"

#include <gtest/gtest.h>

namespace {

constexpr DWORD All = CmdLine::InstallerFlags;

// Words as [text], options as -name or -name=value, in entry order.
std::wstring Render(const CmdLine& cmdLine)
{
    std::wstring out;
    for (size_t i = 0; i < cmdLine.Entries().size(); ++i) {
        const CmdLine::Entry& entry = cmdLine.Entries()[i];
        bool word = false;
        for (size_t p : cmdLine.Positionals())
            word = word || p == i;
        if (!out.empty())
            out += L' ';
        if (word)
            out += L"[" + entry.name + L"]";
        else
            out += L"-" + entry.name + (entry.hasValue ? L"=" + entry.value : L"");
    }
    return out;
}

struct TokenCase {
    const wchar_t* source;
    DWORD flags;
    const wchar_t* expected;
};

const TokenCase kTokenCases[] = {
    // A quoted program path keeps its blanks and loses its quotes.
    {L"\"C:\\Program Files\\x.exe\" -a", All, L"[C:\\Program Files\\x.exe] -a"},
    // Quotes may open in the middle of an argument and never end a token.
    {L"p -installDir=\"C:\\My Dir\" \"-site=Ostrane-A b\"", All, L"[p] -installDir=C:\\My Dir -site=Ostrane-A b"},
    {L"p a\" \"b", All, L"[p] [a b]"},
    // An escaped quote is literal and does not open a quoted part.
    {L"p -s=a\\\"b c", All, L"[p] -s=a\"b [c]"},
    {L"p -s=\"a\\\" b\"", All, L"[p] -s=a\" b"},
    // Two backslashes before a quote: one backslash, and the quote toggles.
    {L"p -s=a\\\\\"b c\"", All, L"[p] -s=a\\b c"},
    // Three: one backslash and a literal quote.
    {L"p -s=a\\\\\\\"b", All, L"[p] -s=a\\\"b"},
    // Backslashes elsewhere: single ones stay, a pair stands for one.
    {L"p C:\\dir\\file a\\\\b", All, L"[p] [C:\\dir\\file] [a\\b]"},
    // A trailing backslash stays.
    {L"p -installDir=C:\\dir\\", All, L"[p] -installDir=C:\\dir\\"},
    // Without EscapeBackslash the backslash is plain text and the quote toggles.
    {L"p a\\\"b c\"", CmdLine::DoubleQuote | CmdLine::SlashPrefix, L"[p] [a\\b c]"},
    // Tabs, CR and LF separate like blanks; runs of them make no empty tokens.
    {L"p\t-a \t\r\n b  ", All, L"[p] -a [b]"},
    // "-" and "/" alone are words.
    {L"p - /", All, L"[p] [-] [/]"},
    // "/" is a prefix only with SlashPrefix.
    {L"p /x -y", CmdLine::EscapeBackslash | CmdLine::DoubleQuote, L"[p] [/x] -y"},
    // Spellings of one name share the entry, which keeps the first spelling.
    {L"p /FORCE -Force /force", All, L"[p] -FORCE"},
    // The last occurrence wins, with or without a value.
    {L"p -force -force=1", All, L"[p] -force=1"},
    {L"p -force=1 -force", All, L"[p] -force"},
    // Only the first "=" splits.
    {L"p -a=b=c -=x", All, L"[p] -a=b=c -=x"},
    // An argument that is only "" leaves nothing behind.
    {L"p \"\"", All, L"[p]"},
    {L"\"\"", All, L""},
    {L"", All, L""},
    // ...but an option with an empty quoted value keeps its empty value.
    {L"p -settings=\"\"", All, L"[p] -settings="},
    // A doubled quote inside a quoted value is one literal quote.
    {L"p -settings=\"a\"\"b\"", All, L"[p] -settings=a\"b"},
    {L"p \"a \"\"b\"\" c\"", All, L"[p] [a \"b\" c]"},
    // Without DoubleQuote the doubled quote just closes and reopens.
    {L"p -settings=\"a\"\"b\"", CmdLine::EscapeBackslash | CmdLine::SlashPrefix, L"[p] -settings=ab"},
    // An unterminated quote runs to the end of the text.
    {L"p \"a b", All, L"[p] [a b]"},
};

}  // namespace

TEST(CmdLine, TokenizesAndClassifiesEachCase)
{
    for (const TokenCase& c : kTokenCases) {
        CmdLine cmdLine(c.source, c.flags);
        EXPECT_EQ(Render(cmdLine), c.expected) << "source: " << testing::PrintToString(std::wstring(c.source));
    }
}

TEST(CmdLine, RepeatedOptionKeepsTheRangeOfItsFirstOccurrence)
{
    const std::wstring source = L"prog -force \"a b\" -force=1";
    CmdLine cmdLine(source, All);
    ASSERT_EQ(cmdLine.Entries().size(), 3u);
    const CmdLine::Entry& force = cmdLine.Entries()[1];
    EXPECT_EQ(source.substr(force.start, force.end - force.start), L"-force");
    const CmdLine::Entry& word = cmdLine.Entries()[2];
    EXPECT_EQ(source.substr(word.start, word.end - word.start), L"\"a b\"");
}

TEST(CmdLine, SwitchNamesMatchInAnyCaseWithEitherPrefix)
{
    for (const wchar_t* spelling : {L"-force", L"-FORCE", L"-Force", L"/force", L"/FORCE", L"/Force"}) {
        CmdLine cmdLine(std::wstring(L"p ") + spelling, All);
        EXPECT_TRUE(cmdLine.HasSwitch("force", false)) << spelling;
        EXPECT_TRUE(cmdLine.HasSwitch(L"FoRcE", false)) << spelling;
    }
}

TEST(CmdLine, SwitchAndParamAreTellApartByTheEqualsSign)
{
    CmdLine cmdLine(L"p -force=1 -dir= -flag", All);
    std::string value = "unchanged";
    EXPECT_FALSE(cmdLine.HasSwitch("force", true));
    EXPECT_TRUE(cmdLine.GetParam("force", value, false));
    EXPECT_EQ(value, "1");
    EXPECT_TRUE(cmdLine.GetParam("dir", value, false));
    EXPECT_EQ(value, "");
    value = "unchanged";
    EXPECT_FALSE(cmdLine.GetParam("flag", value, false));
    EXPECT_EQ(value, "unchanged");
    EXPECT_FALSE(cmdLine.GetParam("absent", value, false));
    EXPECT_TRUE(cmdLine.HasAnyOption());
    EXPECT_EQ(cmdLine.PositionalCount(), 1u);
}

TEST(CmdLine, HelpIsAnyOfThreeSwitchesAndConsumesNothing)
{
    const struct {
        const wchar_t* source;
        bool help;
    } cases[] = {
        {L"p -?", true},
        {L"p /?", true},
        {L"p /HELP", true},
        {L"p -h -bogus", true},
        {L"p -help=1", false},  // a value makes it no switch
        {L"p help ?", false},   // words are not options
        {L"p -helper", false},
    };
    for (const auto& c : cases) {
        CmdLine cmdLine(c.source, All);
        EXPECT_EQ(cmdLine.IsHelpRequested(), c.help) << testing::PrintToString(std::wstring(c.source));
        if (c.help) {
            EXPECT_THROW(cmdLine.CheckAllUsed(false), CmdLine::Err);
        }
    }
}

TEST(CmdLine, CheckAllUsedListsWordsThenOptionsInNameOrder)
{
    CmdLine cmdLine(L"prog -foo baz /installDir=C:\\x -bar=x qux /Zed", All);
    std::string dir;
    ASSERT_TRUE(cmdLine.GetParam("installDir", dir, true));
    try {
        cmdLine.CheckAllUsed(false);
        FAIL() << "no error";
    } catch (const CmdLine::Err& error) {
        EXPECT_STREQ(error.what(),
                     "Invalid command option: baz.\n"
                     "Invalid command option: qux.\n"
                     "Invalid command parameter: -bar=x.\n"
                     "Invalid command parameter: -foo.\n"
                     "Invalid command parameter: -Zed.");
    }
}

TEST(CmdLine, CheckAllUsedSkipsTheProgramPathUnlessAsked)
{
    CmdLine cmdLine(L"prog -a", All);
    EXPECT_TRUE(cmdLine.HasSwitch("a", false));
    EXPECT_THROW(cmdLine.CheckAllUsed(false), CmdLine::Err);  // not consumed by a plain look
    EXPECT_TRUE(cmdLine.HasSwitch("a", true));
    EXPECT_NO_THROW(cmdLine.CheckAllUsed(false));
    try {
        cmdLine.CheckAllUsed(true);
        FAIL() << "no error";
    } catch (const CmdLine::Err& error) {
        EXPECT_STREQ(error.what(), "Invalid command option: prog.");
    }
}
