// A site deployed and removed the way a configuration-management tool does
// it: the installer run silently, the standard values of the Uninstall entry
// read back with Wine's 32-bit reg.exe, the quiet uninstall command taken
// from the entry and run, its exit code trusted, an installation started
// right after it, and the log every run leaves.
#include "installer/common/UninstallEntry.h"
#include "package/ServiceName.h"
#include "tests/e2e/sites/SitesFixture.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/Services.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace {

// The data of one value as reg.exe prints it ("    NAME    TYPE    DATA");
// empty when the value is missing.
std::string RegData(const std::vector<std::string>& lines, const std::string& name, const std::string& type)
{
    const std::string prefix = "    " + name + "    " + type + "    ";
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return std::string();
}

unsigned long long SizeOf(const std::string& path) { return ReadFileBytes(path).size(); }

// What the installer writes of the built package: every staged file and
// the uninstaller, in KiB rounded up, as reg.exe shows a REG_DWORD.
std::string ExpectedEstimatedSize()
{
    unsigned long long bytes = SizeOf(BuildPath("uninst.exe"));
    for (const std::string& file : ListFiles(BuildPath("package-stage")))
        bytes += SizeOf(BuildPath("package-stage\\" + file));
    char text[16];
    std::snprintf(text, sizeof text, "0x%llx", (bytes + 1023) / 1024);
    return text;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(SitesFixture, QuietUninstallCommandFromTheEntryRemovesTheSiteBeforeItReturns)
{
    const ScenarioSite lab = LabSite();
    ProcessOutput installed = Install("-installDir=" + lab.directory + " -acceptEULA");
    ASSERT_EQ(0u, installed.exitCode) << installed.out;

    const std::vector<std::string> entry = RegQueryValueLines(UninstallEntry::KeyPath(lab.name));
    const std::string uninstallString = RegData(entry, "UninstallString", "REG_SZ");
    EXPECT_EQ("4.26", RegData(entry, "DisplayVersion", "REG_SZ"));
    EXPECT_EQ("Tessaro", RegData(entry, "Publisher", "REG_SZ"));
    EXPECT_EQ(lab.directory, RegData(entry, "InstallLocation", "REG_SZ"));
    EXPECT_EQ(ExpectedEstimatedSize(), RegData(entry, "EstimatedSize", "REG_DWORD"));
    EXPECT_EQ("0x1", RegData(entry, "NoModify", "REG_DWORD"));
    EXPECT_EQ("0x1", RegData(entry, "NoRepair", "REG_DWORD"));
    EXPECT_EQ(uninstallString + " -unat", RegData(entry, "QuietUninstallString", "REG_SZ"));
    EXPECT_EQ("https://www.tessaro.example/ostrane/", RegData(entry, "URLInfoAbout", "REG_SZ"));
    const std::string service = OstranePackage::ServiceNameForDirectory(lab.directory);
    ASSERT_TRUE(ServiceExists(service));

    // As the README's deployment example runs it: 3010 would make the tool
    // restart the server.
    ProcessOutput removed = RunCapture(RegData(entry, "QuietUninstallString", "REG_SZ") + " -restartExitCode");

    EXPECT_EQ(0u, removed.exitCode) << removed.out;
    EXPECT_FALSE(RegQuerySucceeds(UninstallEntry::KeyPath(lab.name)));
    EXPECT_FALSE(Contains(WineInstalledPrograms(), lab.name + "|||Tessaro " + lab.name + " 4.26 (remove only)"));
    EXPECT_FALSE(ServiceExists(service));
    EXPECT_FALSE(MachineKeyExists(ServerClassKey()));
    EXPECT_FALSE(FileExists(lab.directory + "\\Ostrane.exe"));
    // The server's configuration keeps the directory, and the directory its
    // parent; no restart could remove either: each is said to be kept, with
    // no failure line for a removal that goes as intended, nothing is
    // queued, and no restart is asked for.
    const std::vector<std::string> removalLines = SplitLines(removed.out);
    EXPECT_TRUE(Contains(removalLines, "Keeping directory '" + lab.directory + "': it holds '" + lab.directory +
                                           "\\Ostrane.osf', which is kept."))
        << removed.out;
    EXPECT_TRUE(Contains(removalLines, "Keeping directory 'C:\\Srv': it holds '" + lab.directory + "', which stays."))
        << removed.out;
    for (const std::string& line : removalLines)
        EXPECT_NE(0u, line.rfind("Warning: ", 0)) << line;
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf("C:\\Srv"));
    EXPECT_EQ("Uninstall completed.", removalLines.back()) << removed.out;
    EXPECT_TRUE(FileExists(lab.directory + "\\Ostrane.osf"));
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(lab.directory));
    const std::string restartValue =
        "C:\\windows\\syswow64\\reg.exe query HKLM\\SOFTWARE\\Tessaro\\RestartRequired /v " + lab.name;
    EXPECT_NE(0u, RunCapture(restartValue).exitCode);

    // The next installation finds no site to remove first (only the
    // server's own configuration, which an uninstallation leaves).
    ProcessOutput again = Install("-installDir=" + lab.directory + " -acceptEULA");
    EXPECT_EQ(0u, again.exitCode) << again.out;
    std::vector<std::string> lines = SplitLines(again.out);
    EXPECT_EQ(CompletedRunLines(lab).size(), lines.size()) << again.out;
    EXPECT_FALSE(Contains(lines, "Uninstalling the existing " + lab.name + " 4.26 installation")) << again.out;
    EXPECT_EQ("Tessaro Ostrane 4.26 installation completed.", lines.back());
    EXPECT_NE(0u, RunCapture(restartValue).exitCode);
}

// A deployment script runs the entry's quiet command through cmd.exe, which
// splits an unquoted "Ostrane-q&b" at the "&": the site would stay installed.
// The entry also carries the install date and the version's two numbers,
// read here with Wine's reg.exe, and they go with it.
TEST_F(SitesFixture, SiteWithACharacterSpecialToCmdIsRemovedByItsQuietCommandFromAScript)
{
    const ScenarioSite site = {"Ostrane-q&b", "C:\\Srv\\Ostrane-q&b"};
    RemoveSite(site);
    ProcessOutput installed = Install("\"-installDir=" + site.directory + "\" -acceptEULA");
    ASSERT_EQ(0u, installed.exitCode) << installed.out;

    const std::vector<std::string> entry = RegQueryValueLines(UninstallEntry::KeyPath(site.name));
    const std::string uninstaller = site.directory + "\\uninst.exe";
    EXPECT_EQ("\"" + uninstaller + "\" \"" + site.name + "\" ", RegData(entry, "UninstallString", "REG_SZ"));
    const std::string quiet = RegData(entry, "QuietUninstallString", "REG_SZ");
    EXPECT_EQ("\"" + uninstaller + "\" \"" + site.name + "\"  -unat", quiet);
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    char today[16];
    std::snprintf(today, sizeof today, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    EXPECT_EQ(today, RegData(entry, "InstallDate", "REG_SZ"));
    EXPECT_EQ("0x4", RegData(entry, "VersionMajor", "REG_DWORD"));
    EXPECT_EQ("0x1a", RegData(entry, "VersionMinor", "REG_DWORD"));

    const std::string script = "C:\\Srv\\remove-site.cmd";
    WriteWholeFile(script, "@echo off\r\n" + quiet + "\r\necho result %errorlevel%\r\n");
    ProcessOutput removed = RunCapture("C:\\windows\\syswow64\\cmd.exe /c " + script);
    DeleteFileA(script.c_str());

    EXPECT_NE(std::string::npos, removed.out.find("result 0\r\n")) << removed.out << removed.err;
    EXPECT_FALSE(RegQuerySucceeds(UninstallEntry::KeyPath(site.name)));
    EXPECT_FALSE(FileExists(site.directory + "\\Ostrane.exe"));
    RemoveSite(site);
}

TEST_F(SitesFixture, EveryInstallerRunLeavesALogEndingWithItsExitCode)
{
    const ScenarioSite lab = LabSite();
    const std::string chosen = "C:\\Srv\\chosen.log";
    ASSERT_TRUE(CreateDirectoryA("C:\\Srv", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);

    struct Case {
        const char* what;
        std::string arguments;
        DWORD exitCode;
        std::string lastRunLine;  // the last line the run shows, in the log before its exit code
    };
    const Case cases[] = {
        {"completed, default file", "-installDir=" + lab.directory + " -acceptEULA", 0,
         "Tessaro Ostrane 4.26 installation completed."},
        // The EULA refusal goes to standard error: the log has it too.
        {"failed, chosen file", "-installDir=" + lab.directory + " \"-log=" + chosen + "\"", 140,
         "for unattended installation."},
        {"command-line error", "-installDir=" + lab.directory + " -bogus \"-log=" + chosen + "\"", 201,
         "            site's files and start-menu links stay within 259"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(chosen.c_str());
        ProcessOutput run = Install(c.arguments);

        EXPECT_EQ(c.exitCode, run.exitCode) << run.out;
        if (c.arguments.find("-log=") == std::string::npos)
            EXPECT_NE(std::string::npos, run.logFile.find("\\Temp\\" + lab.name + "-install-")) << run.logFile;
        else
            EXPECT_EQ(chosen, run.logFile);
        std::vector<std::string> log = SplitLines(ReadWholeFile(run.logFile));
        ASSERT_GE(log.size(), 8u) << run.logFile;
        EXPECT_EQ("Tessaro Ostrane 4.26 installer log", log[0]);
        EXPECT_EQ("Mode: unattended", log[4]);
        EXPECT_NE(std::string::npos, log[2].find(c.arguments)) << log[2];
        // The log's last line: the exit code, right after the run's own last line.
        EXPECT_EQ("Exit code: " + std::to_string(c.exitCode), log.back());
        const std::string& last = log[log.size() - 2];
        EXPECT_EQ(last.size() - std::min(last.size(), c.lastRunLine.size()), last.rfind(c.lastRunLine)) << last;
        RemoveSite(lab);
    }
    DeleteFileA(chosen.c_str());
}

TEST_F(SitesFixture, LogThatCannotBeWrittenLeavesTheRunAsItWasWithOneWarning)
{
    const ScenarioSite lab = LabSite();
    const std::string unwritable = "C:\\no such folder\\x.log";

    ProcessOutput run = Install("-installDir=" + lab.directory + " -acceptEULA \"-log=" + unwritable + "\"");

    EXPECT_EQ(0u, run.exitCode) << run.out;
    std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines.back().find("Warning: the log file '" + unwritable + "' cannot be written")) << lines.back();
    lines.pop_back();
    EXPECT_EQ(CompletedRunLines(lab), lines);
    EXPECT_EQ("", run.logFile);
}

}  // namespace
