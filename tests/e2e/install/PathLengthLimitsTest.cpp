// Paths beyond what the ANSI functions of Windows take: a site whose
// directory, package files, start-menu folder or links would be too long is
// refused before anything is written. Before, a long site name installed with
// exit 0 and left links the uninstaller could not delete.
#include "tests/e2e/install/InstallFixture.h"

#include "installer/common/Product.h"
#include "installer/common/UninstallEntry.h"
#include "rudaz/SpecialFolders.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"

#include <windows.h>

namespace {

const std::string Scratch = ScratchRoot;

// "Ostrane-" and as many letters as make the name `length` long.
std::string SiteOfLength(size_t length) { return "Ostrane-" + std::string(length - 8, 'q'); }

// A run that wrongly went on would have registered the long site: taken off
// again before and after, so that no other test meets it.
class LongSiteGuard {
public:
    LongSiteGuard(const std::string& dir, const std::string& site) : m_dir(dir), m_site(site) { Remove(); }
    ~LongSiteGuard() { Remove(); }

private:
    void Remove()
    {
        RemoveSiteRegistrations(m_dir, m_site);
        RemoveTree(RIDez::ProgramsFolder() + "\\Tessaro " + m_site);
        RemoveTree(m_dir);
    }
    std::string m_dir;
    std::string m_site;
};

}  // namespace

TEST_F(InstallFixture, OverlongDirectoryFileOrLinkIsRefusedNamingThePathAndTheLimit)
{
    const std::string programs = RIDez::ProgramsFolder();
    ASSERT_FALSE(programs.empty());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessaro");
    const std::string nested = Scratch + "\\" + std::string(200, 'd') + "\\";
    const std::string longSite = SiteOfLength(150);
    LongSiteGuard guard(Scratch + "\\" + longSite, longSite);
    const struct {
        std::string dir;
        std::string path;  // the first path that does not fit
        size_t limit;
    } cases[] = {
        // the directory itself
        {nested + std::string(248 - nested.size(), 'e'), nested + std::string(248 - nested.size(), 'e'), 247},
        // the directory fits, its longest package file does not
        {nested + std::string(239 - nested.size(), 'f'),
         nested + std::string(239 - nested.size(), 'f') + "\\SftpPluginSample.cpp", 259},
        // so long that Windows cannot even form it
        {Scratch + "\\" + std::string(260, 'g'), Scratch + "\\" + std::string(260, 'g'), 247},
        // a long site's start-menu link
        {Scratch + "\\" + longSite, programs + "\\Tessaro " + longSite + "\\" + longSite + " Control Panel.lnk", 259},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ProcessOutput run = Install("-installDir=" + c.dir + " -acceptEULA");

        EXPECT_EQ(run.exitCode, 102u);
        EXPECT_EQ(SplitLines(run.out),
                  std::vector<std::string>{"Unable to create target directory '" + c.dir + "': The path '" + c.path +
                                           "' would be longer than the " + std::to_string(c.limit) +
                                           " characters that Windows accepts there, aborting"});
        EXPECT_EQ(ListFiles(Scratch), std::vector<std::string>{});
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessaro")) << "written before the refusal";
    }
    EXPECT_FALSE(DirectoryExists(programs + "\\Tessaro " + longSite));
}

// The check counts on the longest name of the package: a longer file added
// to it would pass the check and then fail half-way through a run.
TEST(PackageFileNames, NoneIsLongerThanTheOneTheChecksCountOn)
{
    std::vector<std::string> files = ListFiles(BuildPath("package-stage"));
    ASSERT_FALSE(files.empty());
    for (const std::string& name : files)
        EXPECT_LE(name.size(), std::string(LongestPackageFileName).size()) << name;
}

TEST_F(InstallFixture, OverlongSiteNameOnTheCommandLineIsAParameterError)
{
    const std::string programs = RIDez::ProgramsFolder();
    const std::string programFiles = RIDez::ProgramFilesFolder();
    const struct {
        std::string site;
        std::string path;  // the first path that does not fit
        size_t limit;
    } cases[] = {
        {SiteOfLength(150),
         programs + "\\Tessaro " + SiteOfLength(150) + "\\" + SiteOfLength(150) + " Control Panel.lnk", 259},
        // so long that Windows cannot even form its directory
        {SiteOfLength(270), programFiles + "\\" + SiteOfLength(270), 247},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site.size());
        LongSiteGuard guard(programFiles + "\\" + c.site, c.site);

        ProcessOutput run = Install("-site=" + c.site + " -acceptEULA");

        EXPECT_EQ(run.exitCode, 201u);
        std::vector<std::string> lines = SplitLines(run.out);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "The site '" + c.site + "' cannot be installed: the path '" + c.path +
                                "' would be longer than the " + std::to_string(c.limit) +
                                " characters that Windows accepts there.");
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], "This program will install Tessaro Ostrane 4.26");
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(c.site)));
        EXPECT_FALSE(DirectoryExists(programs + "\\Tessaro " + c.site));
    }
}
