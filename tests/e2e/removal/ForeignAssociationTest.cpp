// The default site takes over the settings extension from another program
// and gives it back when the site is removed, as long as that program's
// ProgID is still there; Wine's own cmd reads the association.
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

const char kRoot[] = "C:\\OstraneForeignAssocE2E";
const char kDir[] = "C:\\OstraneForeignAssocE2E\\Server";
const char kEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrane";
const char kForeignProgId[] = "Sketchpad.Sheet.3";

std::string ForeignKey() { return std::string("SOFTWARE\\Classes\\") + kForeignProgId; }

class ForeignAssociation : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDesktopQuietly(); }
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        RemoveSiteRegistrations(kDir, "Ostrane");
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kEntry);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, ForeignKey());
        RemoveTree(kRoot);
    }

    UninstallerCopies m_copies;
    PendingDeletionsGuard m_pending;
};

TEST_F(ForeignAssociation, EarlierOwnerGetsTheExtensionBackWhileItsProgIdExists)
{
    const struct {
        bool ownerStays;
        std::vector<std::string> assoc;  // what cmd's assoc prints afterwards
    } cases[] = {
        {true, {std::string(".osf=") + kForeignProgId}},
        // The owner was removed meanwhile: nothing to point to, no key left.
        {false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ownerStays ? "owner stays" : "owner gone");
        Clean();
        SetRegistryString(HKEY_LOCAL_MACHINE, ForeignKey(), "", "Sketchpad sheet");
        SetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.osf", "", kForeignProgId);
        ProcessOutput install = RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + " -installDir=" + kDir +
                                           " -acceptEULA");
        ASSERT_EQ(0u, install.exitCode) << install.out;
        const std::string params = ReadRegistryString(HKEY_LOCAL_MACHINE, kEntry, "UninstallParam");
        EXPECT_NE(std::string::npos, params.find(std::string(" \"-prevFileAssoc=.osf:") + kForeignProgId + "\""))
            << params;
        if (!c.ownerStays)
            DeleteRegistryTree(HKEY_LOCAL_MACHINE, ForeignKey());

        ProcessOutput removal = RunCapture(Quoted(std::string(kDir) + "\\uninst.exe") + " Ostrane -unat");

        std::vector<std::string> lines = SplitLines(removal.out);
        // The server's configuration keeps the directory, which no restart
        // would remove: none is asked for.
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ("Uninstall completed.", lines.back());
        const bool reassociated =
            std::find(lines.begin(), lines.end(), "Reassociating extension '.osf'.") != lines.end();
        EXPECT_EQ(c.ownerStays, reassociated) << removal.out;
        ProcessOutput assoc = RunCapture("C:\\windows\\syswow64\\cmd.exe /c assoc .osf");
        EXPECT_EQ(c.assoc, SplitLines(assoc.out)) << assoc.err;
        EXPECT_EQ(c.ownerStays, MachineKeyExists("SOFTWARE\\Classes\\.osf"));
        // The product's own ProgID is gone either way.
        EXPECT_FALSE(MachineKeyExists(std::string("SOFTWARE\\Classes\\") + SettingsProgId));
    }
}

}  // namespace
