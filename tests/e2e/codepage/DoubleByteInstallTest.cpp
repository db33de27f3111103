// A real installation into a directory whose last character has 0x5C as its
// second byte, run in code page 932 (this program runs with a Japanese
// locale, see tests/CMakeLists.txt; the installer inherits it).
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

const std::string Scratch = "C:\\OstraneCodePageE2E";
// KATAKANA LETTER SO in code page 932: 0x83 0x5C.
const std::string So = "\x83\x5C";

class DoubleByteInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetACP(), 932u) << "the ja_JP.UTF-8 locale was not found";
        RemoveTree(Scratch);
    }
    void TearDown() override { RemoveTree(Scratch); }
};

TEST_F(DoubleByteInstall, PackageGoesIntoTheDirectoryNotBesideIt)
{
    const std::string dir = Scratch + "\\j2\\" + So;
    std::vector<std::string> packageFiles = ListFiles(BuildPath("package-stage"));
    ASSERT_FALSE(packageFiles.empty());

    ProcessOutput run =
        RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + " -installDir=" + dir + " -acceptEULA");

    EXPECT_EQ(run.exitCode, 0u) << run.out;
    std::vector<std::string> expected;
    for (const auto& name : packageFiles)
        expected.push_back("j2\\" + So + "\\" + name);
    expected.push_back("j2\\" + So + "\\Ostrane.osf");  // the server's own configuration
    expected.push_back("j2\\" + So + "\\uninst.exe");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListFiles(Scratch), expected);
    std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Installing " + dir + "\\" + packageFiles.front());
    EXPECT_EQ(lines.back(), "Tessaro Ostrane 4.26 installation completed.");
}

}  // namespace
