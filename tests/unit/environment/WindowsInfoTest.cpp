/*
 * Tests how versions are compared, how the Internet Explorer version is read, and how the Windows
 * version is reported. The first two parsing and comparison tests use fixed values; the registry
 * test changes real values under guards and follows what the WindowsInfo singleton remembers
 * between calls. The Windows version is tested by starting copies of the program under different
 * Wine settings, with the expected answer passed in an environment variable.
 */
#include "rudaz/WindowsInfo.h"

#include "tests/unit/environment/SavedRegistryValue.h"
#include "tests/unit/environment/WineVersionCopy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const IEKey = "Software\\Microsoft\\Internet Explorer";

TEST(VersionTriple, ComparesFirstElementFirst)
{
    // The elements are compared in order and the first difference decides: {1, 9, 99} is below {2,
    // 4, 0} because 1 is below 2, whatever follows.
    EXPECT_TRUE(IE4_70_1155 < IE4_71_1712);
    EXPECT_TRUE((VersionTriple{4, 71, 1711}) < IE4_71_1712);
    EXPECT_TRUE((VersionTriple{4, 72, 0}) >= IE4_71_1712);       // minor outweighs build
    EXPECT_TRUE((VersionTriple{1, 9, 99}) < WindowsNT4);          // Windows 9x is below every NT
    EXPECT_TRUE((VersionTriple{2, 6, 0}) >= WindowsNT4);          // Vista passes the check
    EXPECT_FALSE((VersionTriple{2, 3, 51}) >= WindowsNT4);        // NT 3.51 does not
}

TEST(ParseIEVersion, ReadsVersionOrOldMarkers)
{
    // A null pointer stands for a registry value that is absent, which is not the same as one with
    // unreadable text.
    struct Case {
        const char* version;
        const char* iver;
        const char* build;
        VersionTriple expected;
    } cases[] = {
        {"6.0.2900.2180", nullptr, nullptr, {6, 0, 2900}},  // fourth number ignored
        {"5.50", nullptr, nullptr, {5, 50, 0}},             // missing build reads as 0
        {"0.1.2", "103", "1712", {0, 0, 0}},                // a present Version decides, even a useless one
        {"junk", nullptr, nullptr, {0, 0, 0}},
        {nullptr, "101", nullptr, IE4_40_308},
        {nullptr, "102", "999", IE4_40_520},                // Build only matters for 103
        {nullptr, "103", nullptr, IE4_70_1155},
        {nullptr, "103", "1712", {4, 70, 1712}},
        {nullptr, "103", "x", IE4_70_1155},                 // unreadable Build keeps 1155
        {nullptr, "104", nullptr, {0, 0, 0}},               // unknown marker
        {nullptr, nullptr, "1712", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        VersionTriple got = ParseIEVersion(c.version, c.iver, c.build);
        // Null pointers are replaced by a dash, because they must not be streamed as text.
        EXPECT_EQ(c.expected, got) << (c.version ? c.version : "-") << " / " << (c.iver ? c.iver : "-") << ": "
                                   << got.first << "." << got.second << "." << got.third;
    }
}

TEST(WindowsInfo, InternetExplorerVersionComesFromTheRegistryAndOnlyAKnownOneIsKept)
{
    // All three guards are made before the first change, so each one saves the original value.
    SavedRegistryValue version(HKEY_LOCAL_MACHINE, IEKey, "Version");
    SavedRegistryValue iver(HKEY_LOCAL_MACHINE, IEKey, "IVer");
    SavedRegistryValue build(HKEY_LOCAL_MACHINE, IEKey, "Build");
    WindowsInfo& info = WindowsInfo::Instance();

    version.SetString("0.0.0");
    // The singleton may still hold a version read by an earlier test.
    info.Reset();
    EXPECT_EQ(VersionTriple{}, info.IEVersion());
    version.SetString("5.1.2600");  // the unknown result was not kept
    EXPECT_EQ((VersionTriple{5, 1, 2600}), info.IEVersion());
    version.SetString("9.0.1");  // the known one is
    // The registry now says 9.0.1, but the answer stays 5.1.2600 until Reset is called.
    EXPECT_EQ((VersionTriple{5, 1, 2600}), info.IEVersion());

    // Version has to go first, because while it is present IVer and Build are not considered.
    version.Delete();
    iver.SetString("103");
    build.SetString("1712");
    info.Reset();
    EXPECT_EQ((VersionTriple{4, 70, 1712}), info.IEVersion());

    iver.Delete();
    info.Reset();
    // Build is still 1712 here, but without IVer it says nothing.
    EXPECT_EQ(VersionTriple{}, info.IEVersion());
    // Leaves no remembered version for later tests; the guards restore the registry right after.
    info.Reset();
}

// Runs in the versioned copies started below; OSTRANE_EXPECTED_VERSION says
// what Wine was told to answer.
TEST(AsVersionedCopy, VersionIsWhatWindowsReports)
{
    const char* expected = std::getenv("OSTRANE_EXPECTED_VERSION");
    if (expected == nullptr)
        GTEST_SKIP() << "only in a versioned copy";
    VersionTriple v = WindowsInfo::Instance().Version();
    char text[40];
    // Three numbers of at most 10 digits, two dots and the terminating null need 33 bytes, so 40
    // are enough.
    std::snprintf(text, sizeof text, "%lu.%lu.%lu", v.first, v.second, v.third);
    EXPECT_STREQ(expected, text);
}

TEST(WindowsInfo, VersionFollowsWinesPerProgramSetting)
{
    struct Case {
        const char* wineVersion;
        const char* expected;  // platform.major.minor
    } cases[] = {
        {"win98", "1.4.10"},  // the Windows 95 family
        {"nt351", "2.3.51"},
        {"nt40", "2.4.0"},
        {"win2k", "2.5.0"},
        {"winxp", "2.5.1"},
        {"win7", "2.6.1"},
    };
    for (const Case& c : cases) {
        // Set in this process before the copy is started, so the copy finds it in its inherited
        // environment.
        SetEnvironmentVariableA("OSTRANE_EXPECTED_VERSION", c.expected);
        wine_version::ExpectTestsPassAs(c.wineVersion, "AsVersionedCopy.VersionIsWhatWindowsReports");
    }
    // Null removes the variable, so copies started by later tests do not see it.
    SetEnvironmentVariableA("OSTRANE_EXPECTED_VERSION", nullptr);
}

}  // namespace
