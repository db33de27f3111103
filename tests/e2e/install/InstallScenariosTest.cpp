// Unattended installations through the real installer program under Wine:
// every console line, the exit code, and what the run left on the machine.
#include "tests/e2e/install/InstallFixture.h"

#include "ZeDezOva/WinErrorText.h"
#include "actions/RebootDelete.h"
#include "installer/common/UninstallEntry.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"

#include <windows.h>

namespace {

const std::string Site = ScenarioSite;
// Built from Site, which must stay defined above it: strings at namespace scope are initialised in
// the order they stand in the file.
const std::string TargetDir = std::string(ScratchRoot) + "\\" + Site;
const std::string Completed = "Tessaro Ostrane 4.26 installation completed.";

// Further options are appended by the caller and bring their own leading blank, as in " -force".
std::string InstallArgs(const std::string& dir = TargetDir) { return "-installDir=" + dir + " -acceptEULA"; }

// Directory rollback leaves the server's own output behind, which nobody
// queued: no restart could remove the directory, so the rollback says it
// is kept and queues nothing.
std::vector<std::string> DirectoryNotEmptyLines()
{
    return {"Rollback: removing previously created " + TargetDir,
            "Rollback: error removing directory: " + WinErrorText(ERROR_DIR_NOT_EMPTY),
            "Rollback: Keeping directory '" + TargetDir + "': it holds '" + TargetDir +
                "\\Ostrane.cmdline', which is kept."};
}

}  // namespace

TEST_F(InstallFixture, TypicalRunInstallsThePackageAndSecuresTheDirectory)
{
    std::vector<std::string> packageFiles = ListFiles(BuildPath("package-stage"));
    // With an empty listing the file comparison below would check nothing and still pass.
    ASSERT_FALSE(packageFiles.empty());

    // No payload was set, so this runs the built installer with the real server, whose own output
    // lines appear among the expected ones.
    ProcessOutput run = Install(InstallArgs());

    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.err, "");
    // The package files are expected in the order ListFiles returns them, so the payload must hold
    // them in that order. The uninstaller follows separately because it comes from a resource of
    // its own.
    EXPECT_EQ(SplitLines(run.out),
              Concat({{ProductKeyLine}, InstallingLines(TargetDir, packageFiles), InstallingLines(TargetDir, {"uninst.exe"}),
                      RealServerRegistrationLines(TargetDir, Site),
                      {"Ostrane: default configuration written to " + TargetDir + "\\Ostrane.osf",
                       "Ostrane: set-up complete.", Completed}}));

    for (const auto& name : packageFiles)
        EXPECT_EQ(ReadWholeFile(TargetDir + "\\" + name), ReadWholeFile(BuildPath("package-stage\\" + name)))
            << name;
    std::string uninstaller = ReadWholeFile(TargetDir + "\\uninst.exe");
    // Two empty strings would also compare equal below; the signature shows that an unpacked
    // program was written.
    EXPECT_EQ(uninstaller.substr(0, 2), "MZ");
    EXPECT_EQ(uninstaller, ReadWholeFile(BuildPath("uninst.exe")));

    // The directory's protected access list cannot be read back here: Wine
    // keeps no security descriptors on files and answers with one made from
    // the Unix mode. The list the installer builds is proven by the actions'
    // own tests.
}

TEST_F(InstallFixture, FailingServerSetupRollsBackEverythingNewestFirst)
{
    // The rollback leaves nothing a restart could complete: no restart line,
    // and a failure keeps its code with -restartExitCode too.
    PendingDeletionsGuard pending;
    for (const char* restartOption : {"", " -restartExitCode"}) {
        const DWORD code = *restartOption ? 5u : 1u;
        SCOPED_TRACE(code);
        UseDoublePayload({{"Ostrane.exitcodes", "install=" + std::to_string(code) + "\r\n"}, {"notes.txt", "x"}});

        ProcessOutput run = Install(InstallArgs() + restartOption);

        EXPECT_EQ(run.exitCode, code);
        // The log ends as the console does, with no restart line.
        const std::vector<std::string> log = SplitLines(ReadWholeFile(run.logFile));
        ASSERT_GE(log.size(), 2u) << run.logFile;
        EXPECT_EQ(DirectoryNotEmptyLines().back(), log[log.size() - 2]);
        EXPECT_EQ("Exit code: " + std::to_string(code), log.back());
        DeleteFileA(run.logFile.c_str());
        EXPECT_EQ(SplitLines(run.out),
                  Concat({{ProductKeyLine}, InstallingLines(TargetDir, {"Ostrane.exe", "OstraneCfgManip.dll", "Ostrane.exitcodes",
                                                      "notes.txt", "uninst.exe"}),
                          RegistrationLines(TargetDir, Site), RegistrationRollbackLines(TargetDir, Site),
                          RollbackLines(TargetDir, {"uninst.exe", "notes.txt", "Ostrane.exitcodes",
                                                    "OstraneCfgManip.dll", "Ostrane.exe"}),
                          DirectoryNotEmptyLines()}));
        // Only what the server wrote itself is left, and nothing waits for a
        // restart: not in the pending list, no value.
        EXPECT_EQ(ListFiles(TargetDir), std::vector<std::string>{"Ostrane.cmdline"});
        EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(TargetDir));
        EXPECT_EQ(std::string::npos, RegExe("query HKLM\\SOFTWARE\\Tessaro\\RestartRequired").find(Site));
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(Site)));
        RemoveInstalledSite(TargetDir);
    }
}

TEST_F(InstallFixture, NoRollbackLeavesEverythingInPlace)
{
    UseDoublePayload({{"Ostrane.exitcodes", "install=5\r\n"}});

    ProcessOutput run = Install(InstallArgs() + " -noRollback");

    EXPECT_EQ(run.exitCode, 5u);
    // The output ends with the registration: no rollback lines, and no completion line either,
    // since the server's set-up failed.
    EXPECT_EQ(SplitLines(run.out),
              Concat({{ProductKeyLine}, InstallingLines(TargetDir, {"Ostrane.exe", "OstraneCfgManip.dll", "Ostrane.exitcodes", "uninst.exe"}),
                      RegistrationLines(TargetDir, Site)}));
    // The order is by name, not by installation: '.' sorts before 'C', and ".exe" before
    // ".exitcodes". The parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(ListFiles(TargetDir), (std::vector<std::string>{"Ostrane.cmdline", "Ostrane.exe", "Ostrane.exitcodes",
                                                               "OstraneCfgManip.dll", "uninst.exe"}));
}

TEST_F(InstallFixture, ServerSetupCommandLineCarriesForceAndQuotedSettings)
{
    const std::string exe = "\"" + TargetDir + "\\Ostrane.exe\"";
    // In the last row the installer receives C:\My Settings\a"b.osf, as the command line rules
    // strip the outer quotes and the backslash before the inner one. To hand the path on, it has
    // to put both back.
    const struct {
        const char* arguments;
        std::string serverCommandLine;
    } cases[] = {
        // No options to pass on.
        {"", exe + " -install"},
        // -force goes on; a plain path stays unquoted.
        {" -force -settings=C:\\cfg.osf", exe + " -install -force -settingsFile=C:\\cfg.osf"},
        // Blanks and a double quote: the path in quotes, the quote escaped.
        {" \"-settings=C:\\My Settings\\a\\\"b.osf\"", exe + " -install -settingsFile=\"C:\\My Settings\\a\\\"b.osf\""},
    };
    // Without an Ostrane.exitcodes file the double reports success. One payload serves all rounds,
    // as only the arguments change.
    UseDoublePayload({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        ProcessOutput run = Install(InstallArgs() + c.arguments);

        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(SplitLines(run.out),
                  Concat({{ProductKeyLine}, InstallingLines(TargetDir, {"Ostrane.exe", "OstraneCfgManip.dll", "uninst.exe"}),
                          RegistrationLines(TargetDir, Site), {Completed}}));
        // The double is started twice in a run, first with -service and then with -install; only
        // the second start carries the options passed on.
        EXPECT_EQ(ReadWholeFile(TargetDir + "\\Ostrane.cmdline"),
                  exe + " -service\r\n" + c.serverCommandLine + "\r\n");
        RemoveSiteRegistrations(TargetDir, Site);
        // Files left behind would make the next round stop with 104, or print overwrite warnings
        // under -force.
        RemoveTree(TargetDir);
    }
}

TEST_F(InstallFixture, MissingAcceptEulaStopsBeforeAnythingIsCreated)
{
    ProcessOutput run = Install("-installDir=" + TargetDir);

    EXPECT_EQ(run.exitCode, 140u);
    // The refusal goes to the error stream alone; not even the product key line is printed before
    // it.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "Missing -acceptEULA parameter to indicate your acceptance of the Ostrane End-User License Agreement. "
              "Please run this installer without parameters to read the EULA, then supply the -acceptEULA "
              "parameter for unattended installation.\r\n");
    EXPECT_FALSE(DirectoryExists(TargetDir));
}

TEST_F(InstallFixture, ExistingTargetFileAbortsUnlessForced)
{
    UseDoublePayload({{"Ostrane.exitcodes", "install=5\r\n"}});
    // Created by the test and not by the installer, so the rollback of the forced run must leave
    // the directory alone.
    ASSERT_TRUE(CreateDirectoryA(TargetDir.c_str(), nullptr));
    WriteWholeFile(TargetDir + "\\Ostrane.exe", "old");

    ProcessOutput refused = Install(InstallArgs());

    // The run stops at the first payload file, before any registration, so the failing server is
    // never asked.
    EXPECT_EQ(refused.exitCode, 104u);
    EXPECT_EQ(SplitLines(refused.out),
              (std::vector<std::string>{ProductKeyLine,
                                        "Target file '" + TargetDir + "\\Ostrane.exe' already exists, aborting"}));
    EXPECT_EQ(ReadWholeFile(TargetDir + "\\Ostrane.exe"), "old");

    // Forced, then rolled back by the failing server: the overwritten file
    // and the directory that existed before both stay.
    ProcessOutput forced = Install(InstallArgs() + " -force");

    EXPECT_EQ(forced.exitCode, 5u);
    // Four files are installed but only three rolled back: Ostrane.exe was there before the run,
    // so it is not removed, and no line names the directory.
    EXPECT_EQ(SplitLines(forced.out),
              Concat({{ProductKeyLine, "Warning: '" + TargetDir + "\\Ostrane.exe' already exists, will be overwritten"},
                      InstallingLines(TargetDir, {"Ostrane.exe", "OstraneCfgManip.dll", "Ostrane.exitcodes", "uninst.exe"}),
                      RegistrationLines(TargetDir, Site), RegistrationRollbackLines(TargetDir, Site),
                      RollbackLines(TargetDir, {"uninst.exe", "Ostrane.exitcodes", "OstraneCfgManip.dll"})}));
    // Rollback does not bring the old contents back: the file keeps what the forced run wrote.
    EXPECT_EQ(ReadWholeFile(TargetDir + "\\Ostrane.exe"), ReadWholeFile(BuildPath("OstraneDouble.exe")));
}

TEST_F(InstallFixture, TargetPathThatIsAFileAborts)
{
    // The file takes the very path of the site directory, so the installer finds the name in use
    // by something that is no directory.
    WriteWholeFile(TargetDir, "not a directory");

    ProcessOutput run = Install(InstallArgs());

    EXPECT_EQ(run.exitCode, 101u);
    EXPECT_EQ(SplitLines(run.out),
              (std::vector<std::string>{ProductKeyLine, "Unable to create target directory '" + TargetDir +
                                                            "': The specified target path already exists and is "
                                                            "not a directory, aborting"}));
    EXPECT_EQ(ReadWholeFile(TargetDir), "not a directory");
}

TEST_F(InstallFixture, PayloadNameOutsideTheDirectoryRollsBackCreatedParentsChildFirst)
{
    const std::string parent = std::string(ScratchRoot) + "\\a";
    // Neither a nor b exists yet, so the run has to create three directories and remember each of
    // them for the rollback.
    const std::string dir = parent + "\\b\\" + Site;
    // The bad name is the third entry of the payload, so two files are already written when the
    // run reaches it.
    UseDoublePayload({{"..\\escape.txt", "x"}});

    ProcessOutput run = Install(InstallArgs(dir));

    EXPECT_EQ(run.exitCode, 150u);
    // An empty name in RollbackLines stands for the directory itself. The order is files newest
    // first, then the site directory, then b, then a; the exception's text is printed after the
    // rollback.
    EXPECT_EQ(SplitLines(run.out),
              Concat({{ProductKeyLine}, InstallingLines(dir, {"Ostrane.exe", "OstraneCfgManip.dll"}),
                      RollbackLines(dir, {"OstraneCfgManip.dll", "Ostrane.exe", ""}),
                      RollbackLines(parent + "\\b", {""}),
                      RollbackLines(parent, {""}),
                      {"std::exception caught: WriteFilesFromLzmaStream::ProcessData() - file name "
                       "'..\\escape.txt' leads outside the installation directory"}}));
    EXPECT_FALSE(DirectoryExists(parent));
    // Seen from a\b\Ostrane-Lab, "..\escape.txt" would land in a\b, one level above the site
    // directory.
    EXPECT_FALSE(FileExists(std::string(ScratchRoot) + "\\a\\b\\escape.txt"));
}
