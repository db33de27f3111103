// The listing of installed sites and the directories derived from it, on a
// scratch Uninstall layout that holds every kind of entry the machine's list
// of installed programs may show.
#include "ZeDezOva/Exceptions.h"
#include "installer/sites/InstallationTarget.h"
#include "shared/InstalledSites.h"
#include "rudaz/SpecialFolders.h"
#include "tests/unit/sites/ScratchUninstallKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using Sites = std::vector<InstalledSite>;
using Row = std::tuple<std::string, std::string, std::string>;  // name, directory, version

std::vector<Row> Rows(const Sites& sites)
{
    std::vector<Row> rows;
    for (const InstalledSite& site : sites)
        rows.emplace_back(site.name, site.installDir, site.version);
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::string ProgramFiles(const std::string& name) { return RIDez::ProgramFilesFolder() + "\\" + name; }

class InstalledSitesLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string v = "Version";
        // The default site, in a directory of its own choosing.
        m_key.Put("Ostrane", v, "4.26");
        m_key.Put("Ostrane", "InstallDir", "C:\\Tools");
        // The prefix in capitals is still a named site.
        m_key.Put("OSTRANE-lab", v, "4.10");
        m_key.Put("OSTRANE-lab", "InstallDir", "D:\\Srv\\OSTRANE-lab");
        // Look-alikes of another program.
        m_key.Put("Ostrane_lab", v, "4.26");
        m_key.Put("Ostrane_lab", "InstallDir", "D:\\Srv\\Ostrane_lab");
        m_key.Put("OstraneLab", v, "4.26");
        m_key.Put("OstraneLab", "InstallDir", "D:\\Srv\\OstraneLab");
        m_key.Put("Other Program", v, "1.0");
        // No version: not a site the installer can act on.
        m_key.Put("Ostrane-NoVersion", "InstallDir", "D:\\Srv\\Ostrane-NoVersion");
        // A version that is not text cannot be read either.
        m_key.PutDword("Ostrane-DwordVersion", v, 4);
        m_key.Put("Ostrane-DwordVersion", "InstallDir", "D:\\Srv\\Ostrane-DwordVersion");
        // Older entries without "InstallDir": the quoted uninstaller's directory.
        m_key.Put("Ostrane-Old", v, "4.06");
        m_key.Put("Ostrane-Old", "UninstallString", "\"D:\\Old Sites\\Ostrane-Old\\uninst.exe\" Ostrane-Old ");
        // An unquoted uninstaller path does not say where the site is.
        m_key.Put("Ostrane-Unquoted", v, "4.06");
        m_key.Put("Ostrane-Unquoted", "UninstallString", "D:\\Old\\Ostrane-Unquoted\\uninst.exe Ostrane-Unquoted");
        // A quoted path without a directory part neither.
        m_key.Put("Ostrane-Bare", v, "4.06");
        m_key.Put("Ostrane-Bare", "UninstallString", "\"uninst.exe\" Ostrane-Bare");
        // An empty "InstallDir" counts as missing.
        m_key.Put("Ostrane-EmptyDir", v, "4.20");
        m_key.Put("Ostrane-EmptyDir", "InstallDir", "");
        m_key.Put("Ostrane-EmptyDir", "UninstallString", "\"E:\\Ostrane-EmptyDir\\uninst.exe\" Ostrane-EmptyDir ");
        // An expandable directory is read expanded.
        m_key.Put("Ostrane-Expand", v, "4.26");
        m_key.Put("Ostrane-Expand", "InstallDir", "%SystemDrive%\\Ostrane-Expand", REG_EXPAND_SZ);
    }

    ScratchUninstallKey m_key{"InstalledSites"};
};

TEST_F(InstalledSitesLayout, ListsTheDefaultAndNamedSitesThatSayWhereTheyAre)
{
    char systemDrive[16] = {};
    ASSERT_GT(GetEnvironmentVariableA("SystemDrive", systemDrive, sizeof systemDrive), 0u);

    EXPECT_EQ(Rows(ListInstalledSites("Ostrane", m_key.Path())),
              (std::vector<Row>{
                  {"OSTRANE-lab", "D:\\Srv\\OSTRANE-lab", "4.10"},
                  {"Ostrane", "C:\\Tools", "4.26"},
                  {"Ostrane-EmptyDir", "E:\\Ostrane-EmptyDir", "4.20"},
                  {"Ostrane-Expand", std::string(systemDrive) + "\\Ostrane-Expand", "4.26"},
                  {"Ostrane-Old", "D:\\Old Sites\\Ostrane-Old", "4.06"},
              }));
}

TEST_F(InstalledSitesLayout, DirectoryForSiteTakesTheRecordedDirectoryElseProgramFiles)
{
    const struct {
        const char* site;
        std::string directory;
    } cases[] = {
        {"Ostrane-New", ProgramFiles("Ostrane-New")},        // not installed
        {"OSTRANE-NEW", ProgramFiles("OSTRANE-NEW")},        // the case as typed is kept
        {"ostrane-lab", "D:\\Srv\\OSTRANE-lab"},             // installed, matched in any case
        {"Ostrane", "C:\\Tools"},                            // the default site
        {"Ostrane-old", "D:\\Old Sites\\Ostrane-Old"},       // directory of the quoted uninstaller
        {"Ostrane-NoVersion", ProgramFiles("Ostrane-NoVersion")},  // a damaged entry is no site
        {"Ostrane-Unquoted", ProgramFiles("Ostrane-Unquoted")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectoryForSite(c.site, m_key.Path()), c.directory) << c.site;
}

TEST(InstalledSites, MissingOrEmptyUninstallKeyListsNothing)
{
    ScratchUninstallKey empty("EmptyUninstall");
    EXPECT_TRUE(ListInstalledSites("Ostrane", empty.Path()).empty());
    EXPECT_TRUE(ListInstalledSites("Ostrane", empty.Path() + "\\Missing").empty());
    EXPECT_EQ(DirectoryForSite("Ostrane-Lab", empty.Path() + "\\Missing"), ProgramFiles("Ostrane-Lab"));
}

TEST(InstalledSites, DirectoryFromUninstallStringNeedsAQuotedPathWithADirectory)
{
    EXPECT_EQ(DirectoryFromUninstallString("\"C:\\a b\\Ostrane\\uninst.exe\" Ostrane "), "C:\\a b\\Ostrane");
    // Without a closing quote the rest is the path.
    EXPECT_EQ(DirectoryFromUninstallString("\"C:\\Ostrane\\uninst.exe"), "C:\\Ostrane");
    for (const char* invalid : {"", "C:\\Ostrane\\uninst.exe", "\"uninst.exe\"", "\"\\uninst.exe\"", "\"\""})
        EXPECT_THROW(DirectoryFromUninstallString(invalid), InvalidUninstData) << invalid;
}

TEST(InteractiveDefaultDirectory, PrefersTheDefaultSiteThenTheFirstListed)
{
    const InstalledSite defaultSite{"Ostrane", "C:\\Tools", "4.26"};
    const InstalledSite lab{"Ostrane-Lab", "D:\\Srv\\Ostrane-Lab", "4.26"};
    const InstalledSite web{"Ostrane-Web", "D:\\Srv\\Ostrane-Web", "4.20"};
    const InstalledSite upperDefault{"OSTRANE", "E:\\Ostrane", "4.26"};
    const struct {
        const char* what;
        Sites sites;
        std::string directory;
    } cases[] = {
        {"none installed", {}, ProgramFiles("Tessaro Ostrane")},
        {"one named site", {lab}, lab.installDir},
        {"named sites only", {web, lab}, web.installDir},
        {"default listed last", {lab, web, defaultSite}, defaultSite.installDir},
        {"default listed first", {defaultSite, lab}, defaultSite.installDir},
        {"default in capitals", {lab, upperDefault}, upperDefault.installDir},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InteractiveDefaultDirectory(c.sites), c.directory) << c.what;
}

}  // namespace
