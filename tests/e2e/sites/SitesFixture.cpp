/*
 * Gives the site tests a machine without their three sites, runs the installer on it, and builds
 * the output and registry text to compare with. SetUp and TearDown remove the same sites,
 * directories and product key, so a test can rely on none of them being there. The expected texts
 * are put together from the files staged on disk at the time of the call, so they follow the
 * package without being edited. Installed state is read back by running Wine's own 32-bit programs
 * and splitting what they print.
 */
#include "tests/e2e/sites/SitesFixture.h"

#include "installer/common/UninstallEntry.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"

#include <windows.h>

namespace {

const char* const ProductKey = "SOFTWARE\\Tessaro";

std::vector<std::string> PackageFiles()
{
    // An empty stage directory fails the test here; otherwise the expected lists would shrink to
    // uninst.exe without a word.
    std::vector<std::string> files = ListFiles(BuildPath("package-stage"));
    EXPECT_FALSE(files.empty());
    return files;
}

std::string ProgramFilesDirectory()
{
    // Zeroed so that an unset variable comes back as an empty string, which SetUp asserts against
    // before ThirdSite's directory is built from it and removed.
    char folder[MAX_PATH] = {};
    GetEnvironmentVariableA("ProgramFiles", folder, sizeof folder);
    return folder;
}

}  // namespace

ScenarioSite DefaultSite() { return {"Ostrane", "C:\\Tools"}; }
ScenarioSite LabSite() { return {"Ostrane-Lab", "C:\\Srv\\Ostrane-Lab"}; }
ScenarioSite ThirdSite() { return {"Ostrane-Third", ProgramFilesDirectory() + "\\Ostrane-Third"}; }

void RemoveSite(const ScenarioSite& site)
{
    // Comes first because a key that a test has locked could not be deleted with the other
    // registrations. Unlocking is asked for whether or not the test locked it.
    UnlockRegistryKey(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(site.name));
    RemoveSiteRegistrations(site.directory, site.name);
    RemoveTree(site.directory);
}

void SitesFixture::SetUp()
{
    ASSERT_FALSE(ProgramFilesDirectory().empty());
    for (const ScenarioSite& site : {DefaultSite(), LabSite(), ThirdSite()})
        RemoveSite(site);
    // RemoveSite leaves a site's parent directory standing, and some tests need to create C:\Srv
    // themselves or see the installer do it.
    RemoveTree("C:\\Srv");
    // The first run of each test makes the maker's key anew.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, ProductKey);
}

void SitesFixture::TearDown()
{
    for (const ScenarioSite& site : {DefaultSite(), LabSite(), ThirdSite()})
        RemoveSite(site);
    RemoveTree("C:\\Srv");
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, ProductKey);
}

ProcessOutput Install(const std::string& arguments)
{
    // The arguments are passed on as they are: a path with a space, such as ThirdSite's under
    // Program Files, has to be quoted by the caller.
    return RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + " " + arguments);
}

std::vector<std::string> InstallingLines(const std::string& dir)
{
    std::vector<std::string> lines;
    for (const std::string& file : PackageFiles())
        lines.push_back("Installing " + dir + "\\" + file);
    lines.push_back("Installing " + dir + "\\uninst.exe");
    return lines;
}

std::vector<std::string> CompletedRunLines(const ScenarioSite& site)
{
    const std::string& dir = site.directory;
    return Concat({{ProductKeyLine}, InstallingLines(dir), RealServerRegistrationLines(dir, site.name),
                   {"Ostrane: default configuration written to " + dir + "\\Ostrane.osf",
                    "Ostrane: set-up complete.", "Tessaro Ostrane 4.26 installation completed."}});
}

// Undoes InstallingLines backwards: uninst.exe, then the package files from last to first. The
// directories are printed in the order given, so the caller lists the innermost first, as in
// C:\Srv\Ostrane-Lab before C:\Srv.
std::vector<std::string> RollbackLines(const std::string& dir,
                                                     const std::vector<std::string>& createdDirs)
{
    std::vector<std::string> lines = {"Rollback: removing previously created " + dir + "\\uninst.exe"};
    std::vector<std::string> files = PackageFiles();
    for (auto file = files.rbegin(); file != files.rend(); ++file)
        lines.push_back("Rollback: removing previously created " + dir + "\\" + *file);
    for (const std::string& created : createdDirs)
        lines.push_back("Rollback: removing previously created " + created);
    return lines;
}

std::string ExpectedUninstallParam(const ScenarioSite& site,
                                                 const std::vector<std::string>& createdDirs)
{
    // Each later option brings its own leading space, so the text for a site other than Ostrane
    // begins with a space. Only Ostrane has the shared resource and, further down, the .osf
    // association.
    std::string params = site.name == "Ostrane" ? "\"-shareResWith=Quellmere\"" : "";
    for (const std::string& created : createdDirs)
        params += " \"-delDir=" + created + "\"";
    for (const std::string& file : PackageFiles())
        params += std::string(" \"-") + (file == "Ostrane.exe" ? "delMainFile" : "delFile") + "=" + site.directory +
                  "\\" + file + "\"";
    params += " \"-delFile=" + site.directory + "\\uninst.exe\"";
    params += " \"-delDir=" + StartMenuFolderOf(site.name) + "\"";
    for (const std::string& link : SiteLinkPaths(site.name))
        params += " \"-delFile=" + link + "\"";
    if (site.name == "Ostrane") {
        const std::string classes = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\";
        const std::string progId = classes + SettingsProgId;
        // The keys it created, the innermost first, then the association to give back.
        for (const std::string& key : {classes + ".osf", progId + "\\DefaultIcon", progId + "\\Shell\\Manage\\command",
                                       progId + "\\Shell\\Manage", progId + "\\Shell", progId})
            params += " \"-delRegKey=" + key + "\"";
        params += std::string(" \"-rstFileAssoc=.osf:") + SettingsProgId + "\"";
    }
    params += " \"-unregSvc=" + site.directory + "\\Ostrane.exe\"";
    params += " \"-unregSvr=" + site.directory + "\\OstraneCfgManip.dll\"";
    params += " \"-delRegKey=HKEY_LOCAL_MACHINE\\" + UninstallEntry::KeyPath(site.name) + "\"";
    return params;
}

std::vector<std::string> WineInstalledPrograms()
{
    ProcessOutput run = RunCapture("C:\\windows\\syswow64\\uninstaller.exe --list");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(run.out))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// A failed query and a key without values both give an empty list; RegQuerySucceeds tells them
// apart by the exit code. Values are recognised by their indent of four spaces, which the line
// with the key's name does not have.
std::vector<std::string> RegQueryValueLines(const std::string& keyPath)
{
    ProcessOutput run = RunCapture("C:\\windows\\syswow64\\reg.exe query \"HKLM\\" + keyPath + "\"");
    std::vector<std::string> values;
    if (run.exitCode != 0)
        return values;
    // A blank line, the key's name, its values, a blank line.
    for (const std::string& line : SplitLines(run.out))
        if (line.rfind("    ", 0) == 0)
            values.push_back(line);
    return values;
}

bool RegQuerySucceeds(const std::string& keyPath)
{
    return RunCapture("C:\\windows\\syswow64\\reg.exe query \"HKLM\\" + keyPath + "\"").exitCode == 0;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
