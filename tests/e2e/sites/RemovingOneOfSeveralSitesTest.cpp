// Removing one of several installed sites leaves the others as they were.
// All sites register the one class of the configuration server and the last
// registration wins, so the class must always name a site that is still
// installed: the newest remaining one once the registered site is removed,
// and unchanged when another site is removed. Wine's reg.exe reads it.
#include "tests/e2e/sites/SitesFixture.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UninstallerCopies.h"

#include <windows.h>

#include <algorithm>

namespace {

std::string ServerOf(const ScenarioSite& site) { return site.directory + "\\OstraneCfgManip.dll"; }

std::string RegisteredServer() { return RegExeDefault(ServerClassKey() + "\\InprocServer32"); }

class RemovingOneOfSeveralSites : public SitesFixture {
protected:
    UninstallerCopies m_copies;
};

TEST_F(RemovingOneOfSeveralSites, ServerClassAlwaysNamesARemainingSite)
{
    const ScenarioSite sites[] = {DefaultSite(), LabSite(), ThirdSite()};
    for (const ScenarioSite& site : sites) {
        ProcessOutput run = Install("\"-installDir=" + site.directory + "\" -acceptEULA");
        ASSERT_EQ(0u, run.exitCode) << run.out;
        // Entries written within one tick of the clock could not be told apart.
        Sleep(50);
    }
    ASSERT_EQ(ServerOf(sites[2]), RegisteredServer());

    const struct {
        int removed;
        std::string registeredAfter;  // empty: no class left
        std::string line;             // the hand-over line, empty when none is due
    } steps[] = {
        // The newest site holds the class; the newest of the two left takes it.
        {2, ServerOf(sites[1]),
         "Registering server '" + ServerOf(sites[1]) + "' of the site '" + sites[1].name + "' succeeded."},
        // A site whose server is not the registered one leaves the class alone.
        {0, ServerOf(sites[1]), ""},
        // The last site takes the class with it.
        {1, "", ""},
    };
    for (const auto& step : steps) {
        const ScenarioSite& site = sites[step.removed];
        SCOPED_TRACE(site.name);
        ProcessOutput removal =
            RunCapture(Quoted(site.directory + "\\uninst.exe") + " \"" + site.name + "\" -unat");
        std::vector<std::string> lines = SplitLines(removal.out);
        // The server's configuration keeps the directory, which no restart
        // would remove: none is asked for.
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ("Uninstall completed.", lines.back()) << removal.out;
        const bool handedOver = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("Registering server '") == 0;
        });
        EXPECT_EQ(!step.line.empty(), handedOver) << removal.out;
        if (!step.line.empty()) {
            EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), step.line)) << removal.out;
        }
        EXPECT_EQ(step.registeredAfter, RegisteredServer());
        EXPECT_EQ(!step.registeredAfter.empty(), MachineKeyExists(ServerClassKey()));
    }
}

}  // namespace
