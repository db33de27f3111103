// The site's registration failing for real: an Uninstall entry that an
// access list keeps from being written (and, having a subkey, from being
// deleted), and a server set-up run that fails after the entry was made.
#include "ZeDezOva/WinErrorText.h"
#include "actions/RebootDelete.h"
#include "installer/common/UninstallEntry.h"
#include "package/ServiceName.h"
#include "tests/e2e/sites/SitesFixture.h"
#include "tests/support/InstallerVariant.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"
#include "tools/packer/PayloadWriter.h"

#include <windows.h>

#include <algorithm>

namespace {

using Lines = std::vector<std::string>;

// Wine lists a program as its entry's name, three bars and its display name. The bars are part of
// the prefix compared, so a search for "Ostrane" passes over a line that begins with
// "Ostrane-Lab|||".
bool ListedByWine(const std::string& site)
{
    Lines programs = WineInstalledPrograms();
    return std::any_of(programs.begin(), programs.end(),
                       [&](const std::string& line) { return line.rfind(site + "|||", 0) == 0; });
}

// Each pass locks the key, installs, compares the whole output and clears up again. The run gets
// as far as registering the server before the entry fails, and the flags decide what follows: a
// rollback and 113, a warning and 0, or 113 with the files left in place.
TEST_F(SitesFixture, UninstallEntryThatCannotBeWrittenEndsWith113UnlessForced)
{
    const ScenarioSite lab = LabSite();
    const std::string keyPath = UninstallEntry::KeyPath(lab.name);
    const std::string reason = "RegCreateKeyExA() failed: Windows error: 5: " + WinErrorMessage(ERROR_ACCESS_DENIED);
    const Lines head = Concat({{ProductKeyLine}, InstallingLines(lab.directory),
                               RealServerRegistrationLines(lab.directory, lab.name)});
    // The registrations made before the entry, newest first; the entry itself was never made.
    const Lines registrationsUndone =
        Concat({{"Rollback: unregistering previously registered server " + lab.directory + "\\OstraneCfgManip.dll",
                 "Rollback: unregistering previously registered service " + lab.directory + "\\Ostrane.exe",
                 "Ostrane: service " + OstranePackage::ServiceNameForDirectory(lab.directory) + " removed"},
                ShortcutRollbackLines(lab.name)});
    // The flags are appended straight after -acceptEULA, so one that is not empty starts with its
    // own space. filesStay stands for uninst.exe and for the parent C:\Srv alike.
    struct Case {
        const char* flags;
        DWORD exitCode;
        Lines lines;
        bool filesStay;
    } cases[] = {
        // Everything the run made goes again, the created parent C:\Srv too.
        {"", 113,
         Concat({head, {"Uninstaller registration failed: " + reason + ", aborting"}, registrationsUndone,
                 RollbackLines(lab.directory, {lab.directory, "C:\\Srv"})}),
         false},
        // The installation completes, only without its entry.
        {" -force", 0,
         Concat({head,
                 {"Warning: uninstaller registration failed: " + reason,
                  "Ostrane: default configuration written to " + lab.directory + "\\Ostrane.osf",
                  "Ostrane: set-up complete.", "Tessaro Ostrane 4.26 installation completed."}}),
         true},
        {" -noRollback", 113, Concat({head, {"Uninstaller registration failed: " + reason + ", aborting"}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Needed anew in each pass: RemoveSite at the end of the pass before has unlocked the key
        // and removed the site's registrations.
        LockRegistryKey(HKEY_LOCAL_MACHINE, keyPath);

        ProcessOutput run = Install("-installDir=" + lab.directory + " -acceptEULA" + c.flags);

        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(SplitLines(run.out), c.lines);
        EXPECT_EQ(FileExists(lab.directory + "\\uninst.exe"), c.filesStay);
        EXPECT_EQ(DirectoryExists("C:\\Srv"), c.filesStay);
        // The locked key is as the test made it: no value was written.
        EXPECT_EQ(RegQueryValueLines(keyPath), Lines{});
        EXPECT_FALSE(ListedByWine(lab.name));
        RemoveSite(lab);
        // RemoveSite takes only the site's own directory. A C:\Srv left by the -force pass would
        // satisfy the DirectoryExists check of the -noRollback pass whatever that run did.
        RemoveTree("C:\\Srv");
    }
}

TEST_F(SitesFixture, FailingServerSetupRemovesTheEntryAgain)
{
    const ScenarioSite lab = LabSite();
    std::string doubleProgram = ReadWholeFile(BuildPath("OstraneDouble.exe"));
    ASSERT_FALSE(doubleProgram.empty());
    const std::string exitCodes = "install=5\r\n";
    Packer::Bytes stream;
    Packer::AppendFile(stream, "Ostrane.exe", Packer::Bytes(doubleProgram.begin(), doubleProgram.end()));
    Packer::AppendFile(stream, "Ostrane.exitcodes", Packer::Bytes(exitCodes.begin(), exitCodes.end()));
    std::string server = ReadWholeFile(BuildPath("package-stage\\OstraneCfgManip.dll"));
    ASSERT_FALSE(server.empty());
    Packer::AppendFile(stream, "OstraneCfgManip.dll", Packer::Bytes(server.begin(), server.end()));
    InstallerVariant variant("OstraneSitesE2E.exe");
    variant.ReplaceResource("BINARY", 130, Packer::CompressLzmaAlone(stream, 1u << 20));
    ASSERT_TRUE(CreateDirectoryA("C:\\Srv", nullptr));

    ProcessOutput run = RunCapture(Quoted(variant.Path()) + " -installDir=" + lab.directory + " -acceptEULA");

    const std::string file = "Rollback: removing previously created " + lab.directory + "\\";
    EXPECT_EQ(run.exitCode, 5u);
    EXPECT_EQ(SplitLines(run.out),
              Concat({{ProductKeyLine, "Installing " + lab.directory + "\\Ostrane.exe",
                       "Installing " + lab.directory + "\\Ostrane.exitcodes",
                       "Installing " + lab.directory + "\\OstraneCfgManip.dll",
                       "Installing " + lab.directory + "\\uninst.exe"},
                      RegistrationLines(lab.directory, lab.name), RegistrationRollbackLines(lab.directory, lab.name),
                      {file + "uninst.exe", file + "OstraneCfgManip.dll", file + "Ostrane.exitcodes",
                       file + "Ostrane.exe", "Rollback: removing previously created " + lab.directory,
                       "Rollback: error removing directory: " + WinErrorText(ERROR_DIR_NOT_EMPTY),
                       "Rollback: Keeping directory '" + lab.directory + "': it holds '" + lab.directory +
                           "\\Ostrane.cmdline', which is kept."}}));
    EXPECT_FALSE(RegQuerySucceeds(UninstallEntry::KeyPath(lab.name)));
    EXPECT_FALSE(ListedByWine(lab.name));
    // What the double wrote itself keeps the directory, which no restart
    // could remove: nothing is queued for it.
    EXPECT_FALSE(CancelDeleteOnReboot(lab.directory));
}

}  // namespace
