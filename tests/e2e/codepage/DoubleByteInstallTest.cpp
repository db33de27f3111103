// A real installation into a directory whose last character has 0x5C as its
// second byte, run in code page 932 (this program runs with a Japanese
// locale, see tests/CMakeLists.txt; the installer inherits it).
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

const std::string Scratch = "C:\\OstraneCodePageE2E";
// KATAKANA LETTER SO in code page 932: 0x83 0x5C.
const std::string So = "\x83\x5C";
// The directory's last component names no site, so this is the default site.
const std::string Site = "Ostrane";

class DoubleByteInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetACP(), 932u) << "the ja_JP.UTF-8 locale was not found";
        RemoveTree(Scratch);
        RemoveSiteRegistrations(Scratch + "\\j2\\" + So, Site);
    }
    void TearDown() override
    {
        RemoveTree(Scratch);
        RemoveSiteRegistrations(Scratch + "\\j2\\" + So, Site);
    }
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
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Creating Tessaro registry key");
    EXPECT_EQ(lines[1], "Installing " + dir + "\\" + packageFiles.front());
    EXPECT_EQ(lines.back(), "Tessaro Ostrane 4.26 installation completed.");
}

}  // namespace
