// A quiet uninstallation ended outright (a power cut, a deployment tool's
// time-out) right after one of its last steps, and what the administrator's
// next command makes of it: the entry's quiet command, run through cmd.exe
// while its program is still there, finishes the removal with 0; wherever
// the run was ended, the site is then gone as an uninterrupted removal
// leaves it, as Wine's reg.exe and sc see it.
#include "installer/common/UninstallEntry.h"
#include "package/ServiceName.h"
#include "tests/e2e/sites/SitesFixture.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/Services.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"

#include "rudaz/Handles.h"
#include "rudaz/ProcessList.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string RegData(const std::vector<std::string>& lines, const std::string& name)
{
    const std::string prefix = "    " + name + "    REG_SZ    ";
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return std::string();
}

// The process and every process it started, the uninstaller's copy among
// them, children after their parent.
std::vector<DWORD> ProcessFamily(DWORD root)
{
    std::vector<DWORD> family{root};
    std::vector<RIDez::ListedProcess> all;
    RIDez::ListProcesses(all);
    for (size_t i = 0; i < family.size(); ++i)
        for (const RIDez::ListedProcess& process : all)
            if (process.parentId == family[i] && process.id != family[i])
                family.push_back(process.id);
    return family;
}

// Runs commandLine with its output going into a pipe that holds next to
// nothing, reading it as it comes, until the write that is waiting to be
// read holds line: each line is one write, after the step it reports and
// before the next step begins. There the run and every process it started
// are ended outright. False (and the output so far) when the run ended
// before it wrote the line.
bool EndRunAtLine(const std::string& commandLine, const std::string& line, std::string& output)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1))
        return false;
    RIDez::UniqueHandle reading(readEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    PROCESS_INFORMATION pi = {};
    std::string buffer = commandLine;
    const BOOL started = CreateProcessA(nullptr, &buffer[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(writeEnd);
    if (!started)
        return false;
    RIDez::UniqueHandle process(pi.hProcess);
    CloseHandle(pi.hThread);
    // Written in text mode: each line ends with "\r\n".
    const std::string wanted = line + "\r\n";
    for (int waited = 0; waited < 3000; ++waited) {
        char peeked[4096];
        DWORD got = 0;
        DWORD available = 0;
        if (!PeekNamedPipe(readEnd, peeked, sizeof peeked, &got, &available, nullptr))
            return false;  // every writer has gone: the run ended
        if (std::string(peeked, got).find(wanted) != std::string::npos) {
            for (DWORD id : ProcessFamily(pi.dwProcessId)) {
                RIDez::UniqueHandle member(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
                if (member && TerminateProcess(member.get(), 1))
                    WaitForSingleObject(member.get(), 10000);
            }
            return true;
        }
        // What is complete before the wanted line is read away, so that
        // the run goes on to it.
        const std::string pending(peeked, got);
        const std::string::size_type end = pending.rfind('\n');
        if (end != std::string::npos) {
            DWORD read = 0;
            ReadFile(readEnd, peeked, static_cast<DWORD>(end + 1), &read, nullptr);
            output += std::string(peeked, read);
        } else {
            Sleep(10);
        }
    }
    return false;
}

}  // namespace

TEST_F(SitesFixture, QuietUninstallEndedAfterAnyOfItsLastStepsIsFinishedByTheEntrysCommand)
{
    const ScenarioSite lab = LabSite();
    const std::string dir = lab.directory;
    const std::string service = OstranePackage::ServiceNameForDirectory(dir);
    const std::string entryKey = UninstallEntry::KeyPath(lab.name);
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"after a file in the middle", "Deleting file '" + dir + "\\ostrstgs.exe' succeeded."},
        {"after the entry", "Deleting registry key 'HKEY_LOCAL_MACHINE\\" + entryKey + "' succeeded."},
        {"after the uninstaller", "Deleting file '" + dir + "\\uninst.exe' succeeded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessOutput installed = Install("-installDir=" + dir + " -acceptEULA");
        ASSERT_EQ(0u, installed.exitCode) << installed.out;
        const std::vector<std::string> entry = RegQueryValueLines(entryKey);
        const std::string quietCommand = RegData(entry, "QuietUninstallString");
        const std::string uninstaller = UninstallEntry::UninstallerPath(RegData(entry, "UninstallString"));
        ASSERT_FALSE(quietCommand.empty());

        std::string killedOutput;
        ASSERT_TRUE(EndRunAtLine(quietCommand, c.line, killedOutput)) << killedOutput;

        // Whoever reruns the command has it from before; with its program
        // gone there is nothing to run.
        if (FileExists(uninstaller)) {
            ProcessOutput again = RunCapture("C:\\windows\\syswow64\\cmd.exe /c \"" + quietCommand + " -restartExitCode\"");
            EXPECT_EQ(0u, again.exitCode) << again.out;
        }
        EXPECT_FALSE(RegQuerySucceeds(entryKey)) << "the site is still listed";
        EXPECT_FALSE(ServiceExists(service));
        EXPECT_FALSE(FileExists(uninstaller));
        EXPECT_FALSE(FileExists(dir + "\\Ostrane.exe"));
        EXPECT_EQ(std::vector<std::string>{"Ostrane.osf"}, ListFiles(dir));
        EXPECT_FALSE(RegQuerySucceeds("SOFTWARE\\Tessaro\\Unfinished removals"));
        EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(dir));
        RemoveSite(lab);
    }
}

// The installer of the same site, run after a removal ended between the
// entry and the uninstaller it starts, finishes the removal first and then
// installs a site that a later removal takes away whole, the directories
// the ended run left included.
TEST_F(SitesFixture, InstallerAfterAnUninstallEndedBehindTheEntryFinishesItFirst)
{
    const ScenarioSite lab = LabSite();
    const std::string install = "-installDir=" + lab.directory + " -acceptEULA";
    ProcessOutput installed = Install(install);
    ASSERT_EQ(0u, installed.exitCode) << installed.out;
    const std::string entryKey = UninstallEntry::KeyPath(lab.name);
    const std::string quietCommand = RegData(RegQueryValueLines(entryKey), "QuietUninstallString");
    std::string killedOutput;
    ASSERT_TRUE(EndRunAtLine(quietCommand, "Deleting registry key 'HKEY_LOCAL_MACHINE\\" + entryKey + "' succeeded.",
                             killedOutput))
        << killedOutput;

    ProcessOutput again = Install(install);

    EXPECT_EQ(0u, again.exitCode) << again.out;
    const std::vector<std::string> lines = SplitLines(again.out);
    EXPECT_TRUE(Contains(lines, "Finishing an interrupted uninstallation of " + lab.name)) << again.out;
    EXPECT_TRUE(Contains(lines, "Tessaro Ostrane 4.26 installation completed.")) << again.out;
    EXPECT_FALSE(RegQuerySucceeds("SOFTWARE\\Tessaro\\Unfinished removals"));
    const std::string params = RegData(RegQueryValueLines(entryKey), "UninstallParam");
    EXPECT_NE(std::string::npos, params.find("\"-delDir=C:\\Srv\"")) << params;
    ProcessOutput removed = RunCapture(quietCommand + " -restartExitCode");
    EXPECT_EQ(0u, removed.exitCode) << removed.out;
    EXPECT_FALSE(RegQuerySucceeds(entryKey));
    EXPECT_EQ(std::vector<std::string>{"Ostrane.osf"}, ListFiles(lab.directory));
}
