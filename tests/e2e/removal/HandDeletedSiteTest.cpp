// A site whose directory an administrator deleted by hand: its programs can
// no longer unregister themselves, so the uninstaller removes what names
// them directly (the service through the Service Control Manager, the class
// of its server), and when even that fails it keeps the site's entry and ends
// with 13, so that the site stays listed and can be removed later. Wine's
// sc, reg and uninstaller programs look at the result.
#include "package/ServiceName.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/QuietDesktop.h"
#include "tests/support/Services.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char kSite[] = "Ostrane-Gone";
const char kRoot[] = "C:\\OstraneHandDeletedE2E";
const char kDir[] = "C:\\OstraneHandDeletedE2E\\Ostrane-Gone";
const char kEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrane-Gone";

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool ListedByWine()
{
    ProcessOutput list = RunCapture("C:\\windows\\syswow64\\uninstaller.exe --list");
    return list.out.find(std::string(kSite) + "|||") != std::string::npos;
}

class HandDeletedSite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDesktopQuietly(); }
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        UnlockRegistryKey(HKEY_LOCAL_MACHINE, ServerClassKey());
        RemoveSiteRegistrations(kDir, kSite);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kEntry);
        RemoveTree(kRoot);
    }
    static std::string Service() { return OstranePackage::ServiceNameForDirectory(kDir); }
    // The site installed, then its directory deleted as an administrator would.
    static void InstallAndDeleteDirectory()
    {
        ProcessOutput install = RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + " -installDir=" + kDir +
                                           " -acceptEULA");
        ASSERT_EQ(0u, install.exitCode) << install.out;
        ASSERT_TRUE(ServiceExists(Service()));
        RemoveTree(kDir);
        ASSERT_FALSE(DirectoryExists(kDir));
    }
    // An uninstaller that is not the registered one (that is gone with the
    // directory) works in place.
    static ProcessOutput Uninstall()
    {
        return RunCapture(Quoted(BuildPath("uninst.exe")) + " " + kSite + " -unat");
    }

    PendingDeletionsGuard m_pending;
};

TEST_F(HandDeletedSite, ServiceAndClassAreRemovedDirectly)
{
    InstallAndDeleteDirectory();
    const std::string classKey = "HKEY_LOCAL_MACHINE\\" + ServerClassKey();

    ProcessOutput removal = Uninstall();

    EXPECT_EQ(0u, removal.exitCode) << removal.out;
    std::vector<std::string> lines = SplitLines(removal.out);
    EXPECT_TRUE(Contains(lines, "Deleting service '" + Service() + "' of the missing program '" + kDir +
                                    "\\Ostrane.exe' succeeded."))
        << removal.out;
    EXPECT_TRUE(Contains(lines, "Deleting registry key '" + classKey + "' of the missing server '" + kDir +
                                    "\\OstraneCfgManip.dll' succeeded."))
        << removal.out;
    EXPECT_TRUE(Contains(lines, "Uninstall completed.")) << removal.out;
    // Wine's sc no longer knows the service, its reg no longer the class.
    ProcessOutput sc = RunCapture("sc query " + Service());
    EXPECT_EQ(std::string::npos, sc.out.find("SERVICE_NAME")) << sc.out;
    EXPECT_FALSE(ServiceExists(Service()));
    EXPECT_FALSE(MachineKeyExists(ServerClassKey()));
    EXPECT_FALSE(ListedByWine());
}

TEST_F(HandDeletedSite, ClassThatCannotBeRemovedKeepsTheEntryAndEndsWith13)
{
    InstallAndDeleteDirectory();
    // A subkey and a denying access list keep the class key in place.
    LockRegistryKey(HKEY_LOCAL_MACHINE, ServerClassKey());

    ProcessOutput removal = Uninstall();

    EXPECT_EQ(13u, removal.exitCode) << removal.out;
    std::vector<std::string> lines = SplitLines(removal.out);
    const std::string entryKey = "HKEY_LOCAL_MACHINE\\" + std::string(kEntry);
    EXPECT_TRUE(Contains(lines, "ERROR: Keeping registry key '" + entryKey +
                                    "': the site can be removed again once the failures above are mended."))
        << removal.out;
    EXPECT_FALSE(Contains(lines, "Uninstall completed.")) << removal.out;
    EXPECT_FALSE(ServiceExists(Service()));
    EXPECT_TRUE(ListedByWine());

    // Mended, the site is removed for good.
    UnlockRegistryKey(HKEY_LOCAL_MACHINE, ServerClassKey());
    ProcessOutput again = Uninstall();
    EXPECT_EQ(0u, again.exitCode) << again.out;
    EXPECT_FALSE(ListedByWine());
}

// Only the server deleted by hand, the class locked: the kept entry's own
// command must still start once the failure is mended, so the uninstaller it
// starts stays with it.
TEST_F(HandDeletedSite, KeptEntryKeepsTheUninstallerItsCommandStarts)
{
    ProcessOutput install =
        RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + " -installDir=" + kDir + " -acceptEULA");
    ASSERT_EQ(0u, install.exitCode) << install.out;
    const std::string uninstaller = std::string(kDir) + "\\uninst.exe";
    ASSERT_TRUE(DeleteFileA((std::string(kDir) + "\\OstraneCfgManip.dll").c_str()));
    LockRegistryKey(HKEY_LOCAL_MACHINE, ServerClassKey());
    const std::string quietCommand = Quoted(uninstaller) + " " + kSite + " -unat";

    ProcessOutput removal = RunCapture(quietCommand);

    EXPECT_EQ(13u, removal.exitCode) << removal.out;
    EXPECT_TRUE(Contains(SplitLines(removal.out),
                         "Keeping file '" + uninstaller + "': the kept registry key starts it."))
        << removal.out;
    EXPECT_TRUE(FileExists(uninstaller));
    EXPECT_TRUE(ListedByWine());

    UnlockRegistryKey(HKEY_LOCAL_MACHINE, ServerClassKey());
    ProcessOutput again = RunCapture(quietCommand);
    EXPECT_EQ(0u, again.exitCode) << again.out;
    EXPECT_FALSE(ListedByWine());
    EXPECT_FALSE(FileExists(uninstaller));
}

}  // namespace
