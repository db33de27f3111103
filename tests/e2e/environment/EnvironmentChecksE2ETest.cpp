// The installer's own administrator and Windows-version checks, run for real
// under the Windows versions Wine emulates per program.
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/unit/environment/WineVersionCopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const TargetDir = "C:\\OstraneEnvTest";
const char* const TooOldLine =
    "Ostrane requires Windows NT 4.0, or higher (use /Force flag to override version checking), aborting";
const char* const TooOldWarning = "Warning: Ostrane requires Windows NT 4.0, or higher";

// A file where the installation directory would go stops every run that
// gets past the checks at the target-directory step, so these runs never
// leave an installed site behind; the checks come before it.
class InstallerChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveTree(TargetDir);
        WriteWholeFile(TargetDir, "in the way");
    }
    void TearDown() override { RemoveTree(TargetDir); }

    static ProcessOutput RunAs(const char* wineVersion, const std::string& extraOptions)
    {
        wine_version::VersionedCopy installer(BuildPath("OstraneInstaller.exe"), wineVersion);
        return RunCapture(Quoted(installer.Path()) + " -installDir=" + TargetDir + " -acceptEULA" + extraOptions);
    }
};

TEST_F(InstallerChecks, OlderThanNT4AbortsWith130)
{
    // the Windows 95 family, and the NT release just below the threshold
    for (const char* version : {"win98", "nt351"}) {
        ProcessOutput run = RunAs(version, "");
        EXPECT_EQ(130u, run.exitCode) << version << "\n" << run.out << run.err;
        EXPECT_EQ(std::vector<std::string>{TooOldLine}, SplitLines(run.out)) << version << "\n" << run.out;
        EXPECT_EQ("", run.err) << version;
    }
}

TEST_F(InstallerChecks, Windows98WithForceWarnsAndGoesOn)
{
    ProcessOutput run = RunAs("win98", " -force");
    std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_FALSE(lines.empty()) << run.err;
    EXPECT_EQ(TooOldWarning, lines[0]);
    EXPECT_NE(130u, run.exitCode) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find(TooOldLine)) << run.out;
}

TEST_F(InstallerChecks, NewerWindowsPassesBothChecks)
{
    for (const char* version : {"nt40", "win7"}) {
        ProcessOutput run = RunAs(version, "");
        EXPECT_NE(130u, run.exitCode) << version << "\n" << run.out;
        EXPECT_NE(131u, run.exitCode) << version << "\n" << run.out;
        EXPECT_EQ(std::string::npos, run.out.find("Ostrane requires Windows NT 4.0")) << version << "\n" << run.out;
        EXPECT_EQ(std::string::npos, run.out.find("administrator privileges")) << version << "\n" << run.out;
    }
}

}  // namespace
