// The Ostrane.exe test double other tests put into their payloads: it must
// record every start exactly and answer with the chosen exit code per run.
#include "tests/e2e/package/PackageFixture.h"

#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

using namespace PackageTest;

namespace {

class ServerDouble : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = FreshDirectory("double site");
        ASSERT_TRUE(CopyFileA(BuildPath("OstraneDouble.exe").c_str(), Exe().c_str(), FALSE));
    }
    void TearDown() override { RemoveTree(m_dir); }

    std::string Exe() const { return m_dir + "\\Ostrane.exe"; }

    std::string m_dir;
};

TEST_F(ServerDouble, RecordsEachCommandLineAndAnswersPerRun)
{
    WriteBytes(m_dir + "\\Ostrane.exitcodes", "service=0\r\ninstall=5\r\nunregserver=7\r\n");
    struct Case {
        std::string commandLine;
        DWORD exitCode;
    };
    const Case cases[] = {
        {Quoted(Exe()) + " -service", 0},                                                // registration succeeds
        {Quoted(Exe()) + " -install -force -settingsFile=\"C:\\a b\\s.osf\"", 5},        // chosen set-up failure
        {Quoted(Exe()) + " /unregserver", 7},                                            // rollback spelling
        {Quoted(Exe()) + " -unregserver", 7},                                            // uninstaller spelling
        {Quoted(Exe()) + " -other", 0},                                                  // no line: 0
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(c.exitCode, RunCapture(c.commandLine).exitCode) << c.commandLine;
        expected.push_back(c.commandLine);
    }
    EXPECT_EQ(expected, SplitLines(ReadBytes(m_dir + "\\Ostrane.cmdline")));
}

TEST_F(ServerDouble, WithoutExitCodeFileEveryRunSucceeds)
{
    EXPECT_EQ(0u, RunCapture(Quoted(Exe()) + " -install").exitCode);
    EXPECT_EQ(Quoted(Exe()) + " -install\r\n", ReadBytes(m_dir + "\\Ostrane.cmdline"));
}

}  // namespace
