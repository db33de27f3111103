// One installation at a time on a machine: a run started while another holds
// the product's lock ends at once with exit code 1618 and one line, having
// changed nothing, and the run that holds the lock completes as if alone.
// Help and command-line errors change nothing, so they are still answered.
#include "payload/ResourceIds.h"
#include "tests/support/ConsoleLines.h"
#include "tests/support/InstallerVariant.h"
#include "tests/support/LockHolder.h"
#include "tests/support/RegistrationLines.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/unit/environment/WineVersionCopy.h"
#include "tools/packer/PayloadWriter.h"

#include "rudaz/Handles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char Root[] = "C:\\OstraneRunsE2E";
const std::string First = std::string(Root) + "\\Ostrane-First";
const std::string Second = std::string(Root) + "\\Ostrane-Second";
const char* const Refused = "Another installation or uninstallation of Tessaro Ostrane is running on this computer, aborting";
const char* const Completed = "Tessaro Ostrane 4.26 installation completed.";
const char* const UninstallerRefused =
    "ERROR: Another installation or uninstallation of Tessaro Ostrane is running on this computer; wait until it "
    "has ended, then run this uninstaller again.";

std::string InstallArgs(const std::string& dir) { return " -installDir=" + dir + " -acceptEULA"; }

class ConcurrentRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveInstalledSites();
        ASSERT_TRUE(CreateDirectoryA(Root, nullptr));
    }
    void TearDown() override { RemoveInstalledSites(); }
    static void RemoveInstalledSites()
    {
        RemoveSiteRegistrations(First, "Ostrane-First");
        RemoveSiteRegistrations(Second, "Ostrane-Second");
        RemoveTree(Root);
    }
};

void ExpectRefusedUnchanged(const ProcessOutput& run, const std::string& dir)
{
    EXPECT_EQ(run.exitCode, 1618u) << run.out;
    EXPECT_EQ(SplitLines(run.out), std::vector<std::string>{Refused});
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(DirectoryExists(dir));
}

TEST_F(ConcurrentRuns, SecondRunIsRefusedWhileTheFirstInstallsAndTheFirstCompletes)
{
    // The first program run of the double (the service registration) waits
    // for this event, so the run holds its lock with its directory and files
    // in place.
    const std::string eventName = "OstraneRunsE2E-" + std::to_string(GetCurrentProcessId());
    RIDez::UniqueHandle proceed(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
    ASSERT_TRUE(proceed);
    std::string doubleProgram = ReadWholeFile(BuildPath("OstraneDouble.exe"));
    ASSERT_FALSE(doubleProgram.empty());
    Packer::Bytes stream;
    Packer::AppendFile(stream, "Ostrane.exe", Packer::Bytes(doubleProgram.begin(), doubleProgram.end()));
    Packer::AppendFile(stream, "Ostrane.waitfor", Packer::Bytes(eventName.begin(), eventName.end()));
    std::string server = ReadWholeFile(BuildPath("package-stage\\OstraneCfgManip.dll"));
    ASSERT_FALSE(server.empty());
    Packer::AppendFile(stream, "OstraneCfgManip.dll", Packer::Bytes(server.begin(), server.end()));
    InstallerVariant variant("OstraneRunsE2E.exe");
    variant.ReplaceResource("BINARY", IDR_PAYLOAD, Packer::CompressLzmaAlone(stream, 1u << 20));

    ProcessOutput first;
    std::thread firstRun([&] { first = RunCapture(Quoted(variant.Path()) + InstallArgs(First)); });
    // Whatever happens below, the first run is let go and waited for.
    struct Finish {
        HANDLE proceed;
        std::thread& run;
        ~Finish()
        {
            SetEvent(proceed);
            if (run.joinable())
                run.join();
        }
    } finish{proceed.get(), firstRun};

    const std::string serverRecord = First + "\\Ostrane.cmdline";
    for (int waited = 0; waited < 600 && !FileExists(serverRecord); ++waited)
        Sleep(100);
    ASSERT_TRUE(FileExists(serverRecord)) << "the first run did not reach its service registration";

    const struct {
        const char* what;
        std::string dir;
    } seconds[] = {
        // another site entirely
        {"other directory", Second},
        // the very directory the first run is filling
        {"same directory", First},
    };
    for (const auto& second : seconds) {
        SCOPED_TRACE(second.what);
        ProcessOutput run = RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + InstallArgs(second.dir));
        EXPECT_EQ(run.exitCode, 1618u) << run.out;
        EXPECT_EQ(SplitLines(run.out), std::vector<std::string>{Refused});
        EXPECT_EQ(run.err, "");
    }
    // An uninstallation of the site being installed, as a deployment tool
    // might start it: the code such tools retry by themselves.
    ProcessOutput removal = RunCapture(Quoted(BuildPath("uninst.exe")) + " Ostrane-First -unat");
    EXPECT_EQ(removal.exitCode, 1618u) << removal.out;
    EXPECT_EQ(SplitLines(removal.out), std::vector<std::string>{UninstallerRefused});
    EXPECT_FALSE(DirectoryExists(Second));
    EXPECT_EQ(ListFiles(First), (std::vector<std::string>{"Ostrane.cmdline", "Ostrane.exe", "Ostrane.waitfor",
                                                            "OstraneCfgManip.dll", "uninst.exe"}));

    SetEvent(proceed.get());
    firstRun.join();
    EXPECT_EQ(first.exitCode, 0u) << first.out;
    EXPECT_EQ(SplitLines(first.out),
              Concat({{ProductKeyLine},
                      InstallingLines(First, {"Ostrane.exe", "Ostrane.waitfor", "OstraneCfgManip.dll", "uninst.exe"}),
                      RegistrationLines(First, "Ostrane-First"), {Completed}}));
    EXPECT_EQ(ReadWholeFile(First + "\\uninst.exe"), ReadWholeFile(BuildPath("uninst.exe")));

    // Its lock went with it: the next run installs.
    ProcessOutput next = RunCapture(Quoted(variant.Path()) + InstallArgs(Second));
    EXPECT_EQ(next.exitCode, 0u) << next.out;
    EXPECT_TRUE(FileExists(Second + "\\uninst.exe"));
}

TEST_F(ConcurrentRuns, HeldLockRefusesEveryInstallationButNotHelpOrCommandLineErrors)
{
    const struct {
        const char* what;
        const char* lockName;
        const char* wineVersion;  // nullptr: the prefix's own
        std::string arguments;
        DWORD exitCode;
    } cases[] = {
        // an unattended installation
        {"installation", GlobalLockName, nullptr, InstallArgs(Second), 1618},
        // an installation that would stop at its -acceptEULA check later
        {"no -acceptEULA", GlobalLockName, nullptr, " -installDir=" + Second, 1618},
        // the usage text is still there for the asking
        {"help", GlobalLockName, nullptr, " -?", 200},
        // and a mistyped command line is still told so
        {"unknown option", GlobalLockName, nullptr, " -bogus", 201},
        // NT 4.0 has no namespaces: the lock there is the plain name
        {"NT 4.0", PlainLockName, "nt40", InstallArgs(Second), 1618},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LockHolder holder(c.lockName);
        std::string program = BuildPath("OstraneInstaller.exe");
        std::unique_ptr<wine_version::VersionedCopy> copy;
        if (c.wineVersion) {
            copy = std::make_unique<wine_version::VersionedCopy>(program, c.wineVersion);
            program = copy->Path();
        }
        ProcessOutput run = RunCapture(Quoted(program) + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        if (c.exitCode == 1618)
            ExpectRefusedUnchanged(run, Second);
        else
            EXPECT_EQ(run.out.find(Refused), std::string::npos) << run.out;
    }
}

}  // namespace
