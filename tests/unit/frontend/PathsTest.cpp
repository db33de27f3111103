#include "rudaz/LongPath.h"
#include "rudaz/Paths.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include "ZeDezOva/Exceptions.h"
#include "shared/SiteName.h"

#include <random>

#include <gtest/gtest.h>

TEST(JoinPath, PutsExactlyOneBackslashBetweenNonEmptyParts)
{
    const struct {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"C:\\Srv", "Ostrane.exe", "C:\\Srv\\Ostrane.exe"},   // neither has one: inserted
        {"C:\\Srv\\", "Ostrane.exe", "C:\\Srv\\Ostrane.exe"}, // a has it
        {"C:\\Srv", "\\Ostrane.exe", "C:\\Srv\\Ostrane.exe"}, // b has it
        {"C:\\Srv\\", "\\Ostrane.exe", "C:\\Srv\\Ostrane.exe"},  // both: one dropped
        {"C:\\", "\\\\x", "C:\\\\x"},                         // only one of b's is dropped
        {"", "uninst.exe", "uninst.exe"},                     // empty part: plain concatenation
        {"C:\\Srv", "", "C:\\Srv"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(FullDirectoryPath, GivesOneFormWithoutTrailingSeparatorExceptForRoots)
{
    const struct {
        const char* typed;
        const char* full;
    } cases[] = {
        {"C:\\rb2\\sub\\.", "C:\\rb2\\sub"},
        {"C:\\rb2\\sub\\\\", "C:\\rb2\\sub"},
        {"C:\\rb2\\sub\\..", "C:\\rb2"},
        {"C:\\ts\\x ", "C:\\ts\\x"},
        {"C:/a//b/./c", "C:\\a\\b\\c"},
        {"C:\\x\\Ostrane-Lab\\.", "C:\\x\\Ostrane-Lab"},
        {"C:\\", "C:\\"},
        {"C:\\..\\..", "C:\\"},
        {"\\\\srv\\share\\", "\\\\srv\\share\\"},
        // A blank or dot before the last separator: Windows drops it once the
        // separator is gone, so these are the roots and the site they lead to.
        {"C:\\ \\", "C:\\"},
        {"C:\\. .\\", "C:\\"},
        {"\\\\srv\\share\\ \\", "\\\\srv\\share\\"},
        {"C:\\Srv\\Ostrane-Lab\\ \\", "C:\\Srv\\Ostrane-Lab"},
        {"C:\\Srv\\Ostrane-Lab. \\ .\\", "C:\\Srv\\Ostrane-Lab"},
    };
    for (const auto& c : cases) {
        const std::string full = FullDirectoryPath(c.typed);
        EXPECT_EQ(full, c.full) << c.typed;
        // Whatever is used later is taken in this form again: it must stay.
        EXPECT_EQ(FullDirectoryPath(full), full) << c.typed;
    }
}

TEST(FullDirectoryPath, IsAFixedPointAndKeepsItsSiteForPathsMadeOfAwkwardPieces)
{
    // Seeded, so that a failure comes back: drives and a share, then
    // components that Windows reads in its own ways (dots, blanks, a way up,
    // doubled and forward separators).
    const char* const starts[] = {"C:", "C:\\", "D:\\", "\\\\srv\\share", "C:/"};
    const char* const pieces[] = {"Srv", "Ostrane-Lab", ".", "..", " ", ". .", "x ", "y.", "Ostrane-Lab. ", "", "a b"};
    const char* const separators[] = {"\\", "/", "\\\\", "\\ \\"};
    std::mt19937 random(19);
    auto pick = [&](auto& table) { return table[random() % (sizeof table / sizeof table[0])]; };
    for (int round = 0; round < 3000; ++round) {
        std::string typed = pick(starts);
        for (unsigned n = random() % 6; n > 0; --n)
            typed += std::string(pick(separators)) + pick(pieces);
        if (random() % 2)
            typed += pick(separators);
        std::string full;
        try {
            full = FullDirectoryPath(typed);
        } catch (const SystemError&) {
            continue;  // a form Windows does not take
        }
        ASSERT_EQ(FullDirectoryPath(full), full) << typed;
        // The directory the site lives in does not move under a trailing
        // separator or a "." given after it.
        if (!IsRootOrDevicePath(full)) {
            EXPECT_EQ(FullDirectoryPath(full + "\\"), full) << typed;
            EXPECT_EQ(SiteFromDirectory("Ostrane", FullDirectoryPath(full + "\\.")),
                      SiteFromDirectory("Ostrane", full))
                << typed;
        }
    }
}

TEST(IsRootOrDevicePath, RootsOfDrivesAndSharesAndDevices)
{
    const struct {
        const char* path;
        bool root;
    } cases[] = {
        {"C:\\", true},
        {"C:", true},
        {"\\\\srv\\share", true},
        {"\\\\srv\\share\\", true},
        {"\\\\srv", true},
        {"\\\\?\\C:\\", true},
        {"\\\\?\\UNC\\srv\\share", true},
        {"\\\\?\\unc\\srv\\share\\", true},  // the prefix in any letter case
        {"\\\\?\\Volume{6f1d2a3c-0000-0000-0000-100000000000}\\", true},  // a volume by its name
        {"\\\\?\\GLOBALROOT", true},
        {"\\\\.\\con", true},
        {"C:\\x", false},
        {"\\\\srv\\share\\x", false},
        {"\\\\?\\C:\\x", false},
        {"\\\\?\\Volume{6f1d2a3c-0000-0000-0000-100000000000}\\x", false},
        {"\\\\?\\UNC\\srv\\share\\x", false},
        {"\\\\?\\Unc\\srv\\share\\x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRootOrDevicePath(c.path), c.root) << c.path;
}

TEST(LongPathForm, ShortNamesOfWhatExistsBecomeLongTheRestStaysAsTyped)
{
    const std::string root = "C:\\OstraneLongPathUnit";
    RemoveTree(root);
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root + "\\Ostrane-Lab").c_str(), nullptr));
    char shortForm[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameA((root + "\\Ostrane-Lab").c_str(), shortForm, MAX_PATH), 0u);
    const std::string shortDir = shortForm;
    ASSERT_NE(shortDir, root + "\\Ostrane-Lab") << "no short name to test with";

    const struct {
        std::string typed;
        std::string longForm;
    } cases[] = {
        {shortDir, root + "\\Ostrane-Lab"},
        {shortDir + "\\NEW~1\\x", root + "\\Ostrane-Lab\\NEW~1\\x"},  // below it nothing exists yet
        {"\\\\?\\" + shortDir, "\\\\?\\" + root + "\\Ostrane-Lab"},
        {"\\\\?\\" + shortDir + "\\y", "\\\\?\\" + root + "\\Ostrane-Lab\\y"},
        {root + "\\missing", root + "\\missing"},
        {"C:\\", "C:\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LongPathForm(c.typed), c.longForm) << c.typed;
        EXPECT_EQ(LongPathForm(c.typed, LongNameLookup::Components), c.longForm) << c.typed;
    }
    RemoveTree(root);
}
