// Path and command-line handling in a double-byte ANSI code page. This
// program runs with a Japanese locale (see tests/CMakeLists.txt), so Wine
// gives it code page 932, where the second byte of a character may be 0x5C,
// the byte of the backslash. Every case below goes wrong when the text is
// scanned byte by byte.
#include "actions/DirectoryAction.h"
#include "installer/CommandLineParameters.h"
#include "installer/QuoteArgument.h"
#include "installer/common/BoxText.h"
#include "shared/SiteName.h"
#include "shared/TargetLocationChecks.h"
#include "installer/common/CmdLine.h"
#include "installer/common/InstallSettings.h"
#include "shared/InstalledSites.h"
#include "ui/SiteChoiceRules.h"
#include "payload/PayloadFileName.h"
#include "rudaz/Paths.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// KATAKANA LETTER SO in code page 932: 0x83 0x5C.
const std::string So = "\x83\x5C";
// Two katakana whose second bytes differ only as ASCII 'A' and 'a' do.
const std::string KatakanaA = "\x83\x41";
const std::string KatakanaSmallYa = "\x83\x61";

class DoubleByte : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the locale Wine falls back to 1252 and nothing here is tested.
        ASSERT_EQ(GetACP(), 932u) << "the ja_JP.UTF-8 locale was not found";
    }
};

TEST_F(DoubleByte, JoinPathSeesNoSeparatorInsideACharacter)
{
    EXPECT_EQ(JoinPath("C:\\j2\\" + So, "Ostrane.exe"), "C:\\j2\\" + So + "\\Ostrane.exe");
    EXPECT_EQ(JoinPath("C:\\j2\\" + So + "\\", "Ostrane.exe"), "C:\\j2\\" + So + "\\Ostrane.exe");
    EXPECT_EQ(JoinPath(So, "\\x"), So + "\\x");
}

TEST_F(DoubleByte, SiteAndParentComeFromTheLastRealSeparator)
{
    EXPECT_EQ(SiteFromDirectory("Ostrane", "D:\\Srv\\Ostrane-" + So), "Ostrane-" + So);
    EXPECT_EQ(SiteFromDirectory("Ostrane", "D:\\Srv\\Ostrane-" + So + "\\"), "Ostrane-" + So);
    EXPECT_EQ(ParentDirectoryOf("C:\\j2\\" + So + "x"), "C:\\j2");
    const SplitLocation split = SplitAtLastFolder("C:\\j2\\Ostrane-" + So);
    EXPECT_EQ(split.parent, "C:\\j2");
    EXPECT_EQ(split.folder, "Ostrane-" + So);
    EXPECT_EQ(DirectoryFromUninstallString("\"C:\\j2\\" + So + "\" Ostrane "), "C:\\j2");
    EXPECT_EQ(ParentDirectoryOf("C:\\j2\\" + So + "\\sub"), "C:\\j2\\" + So);
    EXPECT_EQ(FullDirectoryPath("C:\\j2\\" + So), "C:\\j2\\" + So);
    EXPECT_EQ(FullDirectoryPath("C:\\j2\\" + So + "\\"), "C:\\j2\\" + So);
    EXPECT_TRUE(IsRootOrDevicePath("\\\\srv\\" + So));  // a share named SO
    EXPECT_FALSE(IsRootOrDevicePath("\\\\srv\\share\\" + So));
}

TEST_F(DoubleByte, SiteNamesFoldOnlySingleByteLetters)
{
    EXPECT_TRUE(SameSiteName("OSTRANE-" + KatakanaA, "ostrane-" + KatakanaA));
    EXPECT_FALSE(SameSiteName("Ostrane-" + KatakanaA, "Ostrane-" + KatakanaSmallYa));
    // The window's rules read sites the same way.
    EXPECT_TRUE(EqualNoCase("C:\\J2\\OSTRANE-" + KatakanaA, "c:\\j2\\ostrane-" + KatakanaA));
    EXPECT_FALSE(EqualNoCase("Ostrane-" + KatakanaA, "Ostrane-" + KatakanaSmallYa));
    std::vector<InstalledSite> sites(1);
    sites[0].name = "Ostrane-" + KatakanaA;
    sites[0].installDir = "C:\\j2\\Ostrane-" + KatakanaA;
    int firstDefault = 0;
    EXPECT_EQ(MatchingSite(sites, "C:\\other\\ostrane-" + KatakanaA, &firstDefault), 0);
    EXPECT_EQ(MatchingSite(sites, "C:\\j2\\Ostrane-" + KatakanaSmallYa, &firstDefault), -1);
}

TEST_F(DoubleByte, QuotingAndNameChecksTakeTheCharacterWhole)
{
    // No backslash of the path stands before the closing quote.
    EXPECT_EQ(QuoteArgument("C:\\a b\\" + So), "\"C:\\a b\\" + So + "\"");
    EXPECT_EQ(QuoteArgument(So + "\""), "\"" + So + "\\\"\"");
    // One component that is not a way up, not "\x83" followed by "..".
    EXPECT_TRUE(IsContainedFileName(So + ".."));
    EXPECT_FALSE(IsContainedFileName("a\\..\\" + So));
}

TEST_F(DoubleByte, CommandLineKeepsWhatThisCodePageHoldsAndRefusesTheRest)
{
    auto read = [](const wchar_t* source) -> std::string {
        CmdLine cmdLine(source, CmdLine::InstallerFlags);
        InstallSettings settings;
        DecideMode(cmdLine, settings);
        try {
            ReadUnattendedParameters(settings);
        } catch (const CmdLine::Err& e) {
            return std::string("error: ") + e.what();
        }
        return settings.installDir;
    };
    // SO arrives as its two bytes; the fullwidth backslash is a character of
    // 932 (0x81 0x5F), not a separator.
    EXPECT_EQ(read(L"p -installDir=C:\\j2\\\x30BD"), "C:\\j2\\" + So);
    EXPECT_EQ(read(L"p -installDir=C:\\bf3\xFF3Csub"), "C:\\bf3\x81\x5Fsub");
    // e with acute accent is not in 932.
    EXPECT_EQ(read(L"p -installDir=C:\\caf\xE9"),
              "error: The '-installDir' parameter contains characters that the ANSI code page of this system (932) "
              "cannot represent.");
}

TEST_F(DoubleByte, ABoxBreaksAPathBetweenCharactersNeverInsideOne)
{
    // One unit a byte, at most five a line: a byte scan would cut after a
    // 0x5C that ends a character, or between its two bytes.
    auto bytes = [](const std::string& piece) { return static_cast<int>(piece.size()); };
    EXPECT_EQ(BreakOverlongWords("C:\\" + So + So + So + "\\ab", 5, bytes),
              "C:\\\n" + So + So + "\n" + So + "\\ab");
}

// The limits are what the ANSI functions pass on, in characters: a name of
// two-byte characters is twice as long in bytes.
TEST_F(DoubleByte, PathLimitsCountCharactersNotBytes)
{
    const std::string parent = "C:\\OstraneCodePageUnit\\";
    const struct {
        size_t characters;  // of the directory's last component, each two bytes
        bool overlong;
    } cases[] = {
        // 143 characters, 263 bytes: fits
        {120, false},
        // 248 characters: one more than a directory may have
        {248 - 23, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        std::string directory = parent;
        for (size_t n = 0; n < c.characters; ++n)
            directory += "\x95\x5C";  // a two-byte character whose second byte is the backslash's
        OverlongPath found;
        EXPECT_EQ(c.overlong, FindOverlongSitePath(directory, "Ostrane", found)) << found.path;
        if (c.overlong) {
            EXPECT_EQ(directory, found.path);
            EXPECT_EQ(247u, found.limit);
        }
    }
}

}  // namespace
