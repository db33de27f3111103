// The default site beside the maker's sibling product Quellmere: what
// Quellmere's own entry lists is left to it, and the settings extension the
// site took over is given back to Quellmere's ProgID, as Wine's own cmd sees.
#include "rudaz/Handles.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/QuietDesktop.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/UninstallerCopies.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char kRoot[] = "C:\\OstraneSiblingE2E";
const char kDir[] = "C:\\OstraneSiblingE2E\\Server";
const char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kSiblingProgId[] = "Quellmere.Settings.2";

std::string Entry(const char* name) { return std::string(kUninstall) + "\\" + name; }

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SiblingProduct : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDesktopQuietly(); }
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        RemoveSiteRegistrations(kDir, "Ostrane");
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, Entry("Ostrane"));
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, Entry("Quellmere"));
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.osf");
        RemoveTree(kRoot);
    }

    UninstallerCopies m_copies;
    PendingDeletionsGuard m_pending;
};

TEST_F(SiblingProduct, SharedEntriesAreSkippedAndTheExtensionGoesBackToTheSibling)
{
    ProcessOutput install = RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + " -installDir=" + kDir +
                                       " -acceptEULA");
    ASSERT_EQ(0u, install.exitCode) << install.out;
    const std::string params = ReadRegistryString(HKEY_LOCAL_MACHINE, Entry("Ostrane"), "UninstallParam");
    ASSERT_EQ(0u, params.find("\"-shareResWith=Quellmere\"")) << params;
    // Quellmere lives in the same parent directory and claims the extension.
    const std::string extensionKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.osf";
    SetRegistryString(HKEY_LOCAL_MACHINE, Entry("Quellmere"), "DisplayName", "Tessaro Quellmere 2.0");
    SetRegistryString(HKEY_LOCAL_MACHINE, Entry("Quellmere"), "UninstallParam",
             " \"-delDir=" + std::string(kRoot) + "\" \"-delRegKey=" + extensionKey + "\" \"-rstFileAssoc=.osf:" +
                 kSiblingProgId + "\"");

    ProcessOutput removal = RunCapture(Quoted(std::string(kDir) + "\\uninst.exe") + " Ostrane -unat");

    // Started on its own, the registered uninstaller ends with the result of
    // the whole removal.
    EXPECT_EQ(0u, removal.exitCode);
    std::vector<std::string> lines = SplitLines(removal.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(Contains(lines, "Uninstall completed.")) << removal.out;
    EXPECT_TRUE(Contains(lines, "Skipping directory deletion '" + std::string(kRoot) +
                                    "': The specified directory is also used by the other products."))
        << removal.out;
    EXPECT_TRUE(Contains(lines, "Reassociating extension '.osf'.")) << removal.out;
    if (params.find("\"-delRegKey=" + extensionKey + "\"") != std::string::npos) {
        EXPECT_TRUE(Contains(lines, "Skipping registry key removal '" + extensionKey +
                                        "': The specified registry value is also used by the other products."))
            << removal.out;
    }
    EXPECT_TRUE(DirectoryExists(kRoot));
    // Wine's own cmd sees the extension with the sibling's ProgID.
    ProcessOutput assoc = RunCapture("C:\\windows\\syswow64\\cmd.exe /c assoc .osf");
    EXPECT_EQ(std::vector<std::string>({std::string(".osf=") + kSiblingProgId}), SplitLines(assoc.out));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, Entry("Ostrane")));
}

}  // namespace
