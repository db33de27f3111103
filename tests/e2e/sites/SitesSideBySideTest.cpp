// Sites installed one after the other by the real installer, and what Wine's
// own list of installed programs and its reg.exe then show.
#include "installer/common/UninstallEntry.h"
#include "tests/e2e/sites/SitesFixture.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <algorithm>

namespace {

std::string DisplayName(const ScenarioSite& site) { return "Tessaro " + site.name + " 4.26 (remove only)"; }

// reg.exe prints four blanks, the name, four blanks, the type, four blanks
// and the data.
std::vector<std::string> EntryLines(const ScenarioSite& site, const std::vector<std::string>& createdDirs)
{
    auto line = [](const char* name, const std::string& data) {
        return std::string("    ") + name + "    REG_SZ    " + data;
    };
    const std::string uninstaller = site.directory + "\\uninst.exe";
    std::vector<std::string> lines = {
        line("DisplayName", DisplayName(site)),
        line("DisplayIcon", uninstaller),
        line("UninstallString", "\"" + uninstaller + "\" " + site.name + " "),
        line("UninstallParam", ExpectedUninstallParam(site, createdDirs)),
        line("InstallDir", site.directory),
        line("Version", "4.26"),
    };
    // Wine lists a key's values sorted by name, whatever order they were written in.
    std::sort(lines.begin(), lines.end());
    // The standard values the list of installed programs reads follow; the
    // deployment tests check their data.
    for (const char* name : {"DisplayVersion", "EstimatedSize", "InstallDate", "InstallLocation", "NoModify",
                             "NoRepair", "Publisher", "QuietUninstallString", "URLInfoAbout", "VersionMajor",
                             "VersionMinor"})
        lines.push_back(std::string("    ") + name);
    return lines;
}

// The lines of the six values as they are, of the standard values their
// names only.
std::vector<std::string> ValueLinesWithStandardNamesOnly(std::vector<std::string> lines)
{
    const std::vector<std::string> six = {"DisplayName", "DisplayIcon", "UninstallString", "UninstallParam",
                                          "InstallDir", "Version"};
    std::vector<std::string> ours, standard;
    for (const std::string& line : lines) {
        const std::string name = line.substr(4, line.find("    ", 4) - 4);
        if (std::find(six.begin(), six.end(), name) != six.end())
            ours.push_back(line);
        else
            standard.push_back("    " + name);
    }
    ours.insert(ours.end(), standard.begin(), standard.end());
    return ours;
}

std::string ListLine(const ScenarioSite& site) { return site.name + "|||" + DisplayName(site); }

bool Listed(const std::vector<std::string>& list, const std::string& line)
{
    return std::find(list.begin(), list.end(), line) != list.end();
}

TEST_F(SitesFixture, DefaultNamedAndSiteOnlyInstallationsStandSideBySide)
{
    const ScenarioSite sites[] = {DefaultSite(), LabSite(), ThirdSite()};
    // The default site in a directory of its own choosing, a named site by
    // its directory, and one named only by -site.
    const std::string arguments[] = {"-installDir=" + sites[0].directory, "-installDir=" + sites[1].directory,
                                     "-site=" + sites[2].name};
    const std::vector<std::string> createdDirs[] = {
        {sites[0].directory}, {sites[1].directory, "C:\\Srv"}, {sites[2].directory}};

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(arguments[i]);
        ProcessOutput run = Install("\"" + arguments[i] + "\" -acceptEULA");
        EXPECT_EQ(run.exitCode, 0u) << run.out;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(SplitLines(run.out), CompletedRunLines(sites[i]));
        EXPECT_TRUE(FileExists(sites[i].directory + "\\uninst.exe"));
    }

    std::vector<std::string> programs = WineInstalledPrograms();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(sites[i].name);
        EXPECT_TRUE(Listed(programs, ListLine(sites[i]))) << ::testing::PrintToString(programs);
        EXPECT_EQ(ValueLinesWithStandardNamesOnly(RegQueryValueLines(UninstallEntry::KeyPath(sites[i].name))),
                  EntryLines(sites[i], createdDirs[i]));
    }
    // The maker's key is there for every site, and belongs to none.
    EXPECT_TRUE(RegQuerySucceeds("SOFTWARE\\Tessaro"));
}

}  // namespace

namespace {

TEST_F(SitesFixture, SiteValueThatIsNoSiteNameIsACommandLineError)
{
    ProcessOutput run = Install("-site=Lab -acceptEULA");

    EXPECT_EQ(run.exitCode, 201u);
    std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], "Invalid '-site' parameter: Lab (a site is named \"Ostrane\" or \"Ostrane-<name>\").");
    EXPECT_EQ(lines[1], "");
    // Refused before anything was made: not even the maker's key.
    EXPECT_FALSE(RegQuerySucceeds("SOFTWARE\\Tessaro"));
}

}  // namespace
