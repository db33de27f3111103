// Reading the uninstall parameter string: what the installer writes and the
// damaged forms the uninstaller must either read leniently or refuse.
#include "shared/UninstParam.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* text;
    bool parses;
    std::vector<std::pair<DWORD, std::string>> entries;
};

std::vector<std::pair<DWORD, std::string>> EntriesOf(const UninstParam& list)
{
    std::vector<std::pair<DWORD, std::string>> entries;
    for (const UninstCommand& entry : list.Entries())
        entries.emplace_back(entry.kind, entry.argument);
    return entries;
}

const ParseCase kCases[] = {
    // Nothing to do is a valid list.
    {"", true, {}},
    {"   ", true, {}},
    // The default site's form: the first command without its leading blank.
    {"\"-shareResWith=Quellmere\" \"-delDir=C:\\Srv\\Ostrane\" \"-delMainFile=C:\\Srv\\Ostrane\\Ostrane.exe\"",
     true,
     {{ShareResWith, "Quellmere"}, {DelDir, "C:\\Srv\\Ostrane"}, {DelMainFile, "C:\\Srv\\Ostrane\\Ostrane.exe"}}},
    // Blanks inside a quoted value belong to it.
    {" \"-delFile=C:\\Program Files\\Tessaro Ostrane-Lab\\Ostrane.lnk\"", true,
     {{DelFile, "C:\\Program Files\\Tessaro Ostrane-Lab\\Ostrane.lnk"}}},
    // Plain form: the value ends at the next blank.
    {"-delFile=C:\\a.txt -delDir=C:\\d", true, {{DelFile, "C:\\a.txt"}, {DelDir, "C:\\d"}}},
    // Names compare without case; unknown names are dropped, the rest kept.
    {" \"-DELREGKEY=HKLM\\Software\\X\" \"-launchRocket=now\" \"-unregsvc=C:\\s.exe\"", true,
     {{DelRegKey, "HKLM\\Software\\X"}, {UnregSvc, "C:\\s.exe"}}},
    // A value's "=" and ":" are text, only the first "=" ends the name.
    {" \"-rstFileAssoc=.osf:Tessaro.Ostrane.4.26.Settings\" \"-execNow=cmd /c a=b\"", true,
     {{RstFileAssoc, ".osf:Tessaro.Ostrane.4.26.Settings"}, {ExecNow, "cmd /c a=b"}}},
    // A closing quote missing at the end: the value runs to the end of the text.
    {" \"-delFile=C:\\a.txt\" \"-delFile=C:\\last file.txt", true,
     {{DelFile, "C:\\a.txt"}, {DelFile, "C:\\last file.txt"}}},
    // An empty value is a value.
    {"\"-delFile=\" \"-delDir=C:\\d\"", true, {{DelFile, ""}, {DelDir, "C:\\d"}}},
    // Refused: a word without "=", a name ending in a quote or a blank, a
    // name with nothing after it.
    {"-delFile", false, {}},
    {" \"-delFile=C:\\a\" -delDir", false, {}},
    {"-delFile\"=C:\\a", false, {}},
    {"\"-delFile =C:\\a\"", false, {}},
    {"\"-delFile=", false, {}},
    {"-delFile=", false, {}},
};

TEST(ParseParams, ReadsTheInstallersFormsAndRefusesBrokenOnes)
{
    for (const ParseCase& c : kCases) {
        UninstParam list;
        EXPECT_EQ(c.parses, list.ParseParams(c.text)) << c.text;
        if (c.parses)
            EXPECT_EQ(c.entries, EntriesOf(list)) << c.text;
        else
            EXPECT_TRUE(list.Empty()) << c.text;
    }
}

TEST(ParseParams, FailureKeepsWhatTheListHeld)
{
    UninstParam list;
    ASSERT_TRUE(list.ParseParams(" \"-delFile=C:\\a\""));

    EXPECT_FALSE(list.ParseParams(" \"-delDir=C:\\b\" \"-delFile"));

    EXPECT_EQ((std::vector<std::pair<DWORD, std::string>>{{DelFile, "C:\\a"}}), EntriesOf(list));
    EXPECT_FALSE(list.Entries()[0].shared);
}

TEST(ParseParams, UnknownNamesAreKeptApartInTheFormTheyHad)
{
    UninstParam list;
    ASSERT_TRUE(list.ParseParams(" \"-delFile=C:\\a\" \"-delFiel=C:\\b\" -launchRocket=now"));

    EXPECT_EQ((std::vector<std::pair<DWORD, std::string>>{{DelFile, "C:\\a"}}), EntriesOf(list));
    EXPECT_EQ((std::vector<std::string>{"-delFiel=C:\\b", "-launchRocket=now"}), list.Unrecognized());
}

// The table is the vocabulary of both sides: every kind it spells is
// written in the form the reader takes back as that kind, and in the order
// of its number, which is the order the uninstaller works in.
TEST(UndoCommands, EveryKindOfTheTableReadsBackAsItselfInTheOrderOfItsNumber)
{
    DWORD previous = UnknownKind;
    for (const UndoCommands::Spelling& spelling : UndoCommands::Table) {
        EXPECT_LT(previous, static_cast<DWORD>(spelling.kind)) << spelling.name;
        previous = spelling.kind;
        UninstParam list;
        ASSERT_TRUE(list.ParseParams(UndoCommands::Text(spelling.kind, "C:\\x y"))) << spelling.name;
        EXPECT_EQ((std::vector<std::pair<DWORD, std::string>>{{spelling.kind, "C:\\x y"}}), EntriesOf(list))
            << spelling.name;
    }
    // Kinds that only the uninstaller makes: the site's own entry is written
    // as the "-delRegKey" it came from, a reassociation not at all.
    EXPECT_EQ(" \"-delRegKey=HKLM\\X\"", UndoCommands::Text(DelOwnEntry, "HKLM\\X"));
    EXPECT_EQ("", UndoCommands::Text(Reassociate, ".osf:P"));
}

}  // namespace
