// A directory may be typed by its 8.3 short name. The site is the one whose
// long name the directory has, and a directory that another site's entry
// already records (as an old run could leave it, in the short form) is not
// installed into under a second site name, not even with -force: removing
// one of the two would take the other's files and service.
#include "installer/common/UninstallEntry.h"
#include "rudaz/PathMatching.h"
#include "tests/e2e/sites/SitesFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"

#include <windows.h>

#include <algorithm>

namespace {

bool Listed(const std::string& siteName)
{
    std::vector<std::string> programs = WineInstalledPrograms();
    return std::any_of(programs.begin(), programs.end(),
                       [&](const std::string& line) { return line.compare(0, siteName.size() + 3, siteName + "|||") == 0; });
}

TEST_F(SitesFixture, ShortNameOfADirectoryInstallsTheSiteOfItsLongName)
{
    const ScenarioSite lab = LabSite();
    const ScenarioSite base = DefaultSite();
    ASSERT_EQ(Install("-installDir=" + lab.directory + " -acceptEULA").exitCode, 0u);
    ASSERT_EQ(Install("-installDir=" + base.directory + " -acceptEULA").exitCode, 0u);
    const std::string shortDir = ShortPathOf(lab.directory);
    ASSERT_NE(shortDir.substr(shortDir.rfind('\\') + 1), "Ostrane-Lab") << "no short name: " << shortDir;

    ProcessOutput run = Install("-installDir=" + shortDir + " -acceptEULA");

    // Lab was replaced in its own directory, spelt in full; the default site
    // elsewhere was left alone.
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    std::vector<std::string> lines = SplitLines(run.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Installing " + lab.directory + "\\uninst.exe"), lines.end())
        << run.out;
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(lab.name), "InstallDir"), lab.directory);
    EXPECT_TRUE(FileExists(base.directory + "\\Ostrane.exe"));
    EXPECT_TRUE(Listed(base.name));
    EXPECT_TRUE(Listed(lab.name));
}

TEST_F(SitesFixture, DirectoryOfAnotherInstalledSiteIsRefusedEvenWithForce)
{
    const ScenarioSite lab = LabSite();
    const ScenarioSite base = DefaultSite();
    ASSERT_EQ(Install("-installDir=" + lab.directory + " -acceptEULA").exitCode, 0u);
    // The default site as an earlier run recorded it from the short name of Lab's directory.
    const std::string shortDir = ShortPathOf(lab.directory);
    SetRegistryString(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(base.name), "Version", "4.26");
    SetRegistryString(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(base.name), "InstallDir", shortDir);
    const std::string params = ReadRegistryString(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(lab.name), "UninstallParam");

    for (const std::string& typed : {lab.directory, shortDir}) {
        SCOPED_TRACE(typed);
        ProcessOutput run = Install("-installDir=" + typed + " -acceptEULA -force");

        EXPECT_EQ(run.exitCode, 102u);
        EXPECT_EQ(SplitLines(run.out),
                  std::vector<std::string>{"Unable to create target directory '" + lab.directory +
                                           "': The directory is already the directory of the installed site "
                                           "Ostrane, aborting"});
        // Nothing changed: Lab is installed as it was.
        EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(lab.name), "UninstallParam"), params);
        EXPECT_TRUE(FileExists(lab.directory + "\\Ostrane.exe"));
    }
}

}  // namespace
