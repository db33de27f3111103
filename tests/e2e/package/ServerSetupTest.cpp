// Ostrane.exe's set-up run, started the way the installer starts it: the
// configuration it leaves beside itself and its exit code.
#include "tests/e2e/package/PackageFixture.h"

#include "ZeDezOva/WinErrorText.h"
#include "installer/QuoteArgument.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

using namespace PackageTest;

namespace {

// The settings files live in a directory of their own, apart from the executable and the
// configuration it writes. Both directory names contain blanks, so the paths work only when they
// are quoted correctly.
class ServerSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = FreshDirectory("setup site");
        CopyStaged({"Ostrane.exe"}, m_dir);
        m_settingsDir = FreshDirectory("settings source dir");
    }
    void TearDown() override
    {
        RemoveTree(m_dir);
        RemoveTree(m_settingsDir);
    }

    std::string Exe() const { return m_dir + "\\Ostrane.exe"; }
    std::string Config() const { return m_dir + "\\Ostrane.osf"; }
    // The options are joined directly to the closing quote, so they must bring their own leading
    // blank; an empty string starts the program without arguments.
    ProcessOutput Run(const std::string& options) const { return RunCapture(Quoted(Exe()) + options); }

    std::string m_dir;
    std::string m_settingsDir;
};

TEST_F(ServerSetup, WritesDefaultConfigurationBesideItself)
{
    ProcessOutput result = Run(" -install");

    EXPECT_EQ(0u, result.exitCode) << result.err;
    std::string config = ReadBytes(Config());
    EXPECT_NE(std::string::npos, config.find("[Server]")) << config;
    // Compares the whole output, so an extra, missing or reordered line fails as well.
    EXPECT_EQ(std::vector<std::string>({"Ostrane: default configuration written to " + Config(),
                                        "Ostrane: set-up complete."}),
              SplitLines(result.out));
    EXPECT_EQ("", result.err);
}

TEST_F(ServerSetup, CopiesSettingsFileQuotedAsTheInstallerPassesIt)
{
    // The path holds blanks, so it reaches the server in the installer's
    // quotes.
    std::string settings = m_settingsDir + "\\lab settings.osf";
    WriteBytes(settings, "[Server]\r\nPort=2222\r\n");
    // An existing configuration must give way to a settings file that was named, unlike in
    // KeepsExistingConfigurationWithoutSettingsFile.
    WriteBytes(Config(), "old");

    ProcessOutput result = Run(" -install -force -interactive -settingsFile=" + QuoteArgument(settings));

    EXPECT_EQ(0u, result.exitCode) << result.err;
    // Compared byte for byte, line ends included: the file is to be copied, not parsed and written
    // anew.
    EXPECT_EQ("[Server]\r\nPort=2222\r\n", ReadBytes(Config()));
    EXPECT_EQ(std::vector<std::string>({"Ostrane: configuration " + Config() + " copied from " + settings,
                                        "Ostrane: interactive set-up complete."}),
              SplitLines(result.out));
}

TEST_F(ServerSetup, ReadOnlySettingsFileGivesWritableConfiguration)
{
    std::string settings = m_settingsDir + "\\ro.osf";
    WriteBytes(settings, "x");
    // CopyFile carries attributes over to the copy and cannot overwrite a read-only target. Unless
    // the attribute is cleared on the configuration, the second run below would fail.
    SetFileAttributesA(settings.c_str(), FILE_ATTRIBUTE_READONLY);

    ASSERT_EQ(0u, Run(" -install -settingsFile=" + QuoteArgument(settings)).exitCode);
    // A missing configuration fails here too: GetFileAttributesA then returns 0xFFFFFFFF, and
    // masking that with FILE_ATTRIBUTE_READONLY gives 1, not 0.
    EXPECT_EQ(0u, GetFileAttributesA(Config().c_str()) & FILE_ATTRIBUTE_READONLY);
    // A second run must be able to replace it.
    EXPECT_EQ(0u, Run(" -install -settingsFile=" + QuoteArgument(settings)).exitCode);
}

TEST_F(ServerSetup, KeepsExistingConfigurationWithoutSettingsFile)
{
    // Not a valid configuration on purpose, so any rewriting by the server would show in the
    // comparison.
    WriteBytes(Config(), "administrator's own");

    ProcessOutput result = Run(" -install");

    EXPECT_EQ(0u, result.exitCode);
    EXPECT_EQ("administrator's own", ReadBytes(Config()));
    // at() throws when there is no output, which fails the test, where an index would be undefined
    // behaviour.
    EXPECT_EQ("Ostrane: keeping the existing configuration " + Config(), SplitLines(result.out).at(0));
}

TEST_F(ServerSetup, MissingSettingsFileFailsWithoutForce)
{
    std::string missing = m_settingsDir + "\\missing.osf";

    ProcessOutput result = Run(" -install -settingsFile=" + QuoteArgument(missing));

    // An unusable settings file ends with 2, while a command line that is not understood ends with
    // 1, as the cases further down expect.
    EXPECT_EQ(2u, result.exitCode);
    // Without -force there is no fallback: not even the default configuration may be left behind.
    EXPECT_FALSE(PathExists(Config()));
    EXPECT_EQ("", result.out);
    // The expected text is built with FailedCallText, so only the call's name and the error code
    // are fixed here, not the wording of the message.
    EXPECT_EQ(std::vector<std::string>({"Ostrane: settings file " + missing + " cannot be used: " +
                                        FailedCallText("CopyFileW()", ERROR_FILE_NOT_FOUND)}),
              SplitLines(result.err));
}

TEST_F(ServerSetup, MissingSettingsFileIsOnlyAWarningWithForce)
{
    std::string missing = m_settingsDir + "\\missing.osf";

    ProcessOutput result = Run(" -install -force -settingsFile=" + QuoteArgument(missing));

    EXPECT_EQ(0u, result.exitCode) << result.err;
    // With -force the server falls back to the default configuration, so the file exists although
    // its source does not.
    EXPECT_TRUE(PathExists(Config()));
    std::vector<std::string> lines = SplitLines(result.out);
    // Asserted, not just expected, because the lines are indexed below.
    ASSERT_EQ(3u, lines.size()) << result.out;
    EXPECT_EQ("Warning: settings file " + missing + " ignored: " + FailedCallText("CopyFileW()", ERROR_FILE_NOT_FOUND),
              lines[0]);
    EXPECT_EQ("Ostrane: default configuration written to " + Config(), lines[1]);
}

TEST_F(ServerSetup, RejectsCommandLinesItDoesNotUnderstand)
{
    struct Case {
        const char* options;
        const char* firstErrorLine;
    };
    const Case cases[] = {
        {"", "Usage: Ostrane -install [-force] [-interactive] [-settingsFile=<path>]"},  // no run asked for
        {" -install -bogus", "Ostrane: unknown option '-bogus'."},                      // unknown switch
        {" -install stray", "Ostrane: unknown option 'stray'."},                         // positional word
        {" -install -settingsFile=", "Ostrane: option '-settingsFile=' needs a value."}, // empty value
        {" -install -service", "Ostrane: only one of -install, -service and -unregserver may be given."},
        {" -service -force", "Usage: Ostrane -install [-force] [-interactive] [-settingsFile=<path>]"},  // set-up option elsewhere
        {" -install=1", "Ostrane: unknown option '-install=1'."},  // a switch with a value is not the switch
    };
    // All cases share one directory, since SetUp runs once per test. Each must therefore leave no
    // configuration, or the later cases would fail along with it.
    for (const Case& c : cases) {
        ProcessOutput result = Run(c.options);
        EXPECT_EQ(1u, result.exitCode) << c.options;
        // Only the first line is compared, so further lines may follow it.
        EXPECT_EQ(c.firstErrorLine, SplitLines(result.err).at(0)) << c.options;
        EXPECT_FALSE(PathExists(Config())) << c.options;
    }
}

TEST_F(ServerSetup, OptionsIgnoreLetterCaseAndPrefix)
{
    // Both the slash and the letter case differ from the other tests; the configuration file
    // proves that the set-up ran and the options were not merely tolerated.
    EXPECT_EQ(0u, Run(" /INSTALL /Force").exitCode);
    EXPECT_TRUE(PathExists(Config()));
}

}  // namespace
