// A site registered with Windows by the real installer under Wine, seen
// through Wine's own programs (cmd's assoc, the 32-bit reg.exe, sc) and the
// shell's link object; then each registration failing in turn, unattended
// with and without -force and with -noRollback: the exact lines, the exit
// code and what the run left behind.
#include "tests/e2e/registrations/RegistrationFixture.h"

#include "ZeDezOva/TextConversion.h"
#include "ZeDezOva/WinErrorText.h"
#include "installer/common/UninstallEntry.h"
#include "package/ServiceName.h"
#include "rudaz/Handles.h"
#include "rudaz/OperationResult.h"
#include "tests/support/Services.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

using OstranePackage::ServiceNameForDirectory;

namespace {

// Ends the expected output of the installs that succeed here. An aborted run must stop without it,
// which the exact line comparisons prove.
const std::string Completed = "Tessaro Ostrane 4.26 installation completed.";
// Both key paths leave out the hive: MachineKeyExists and RegExeDefault take them like this, while
// a raw reg.exe command needs "HKLM\\" put in front.
const std::string ProgIdKey = std::string("SOFTWARE\\Classes\\") + SettingsProgId;
const std::string OsfKey = "SOFTWARE\\Classes\\.osf";

std::string Assoc() { return RunCapture("C:\\windows\\syswow64\\cmd.exe /c assoc .osf").out; }

// The service's program as the SCM keeps it in the registry.
std::string ServiceImagePath(const std::string& name)
{
    // Must match reg.exe's column layout exactly, with four spaces between name, type and data.
    // The line is searched rather than compared from its start because reg.exe indents its values.
    // What follows the marker is the data, for example "C:\x\Ostrane.exe" -runService with its
    // quotes. A value of another type, such as REG_EXPAND_SZ, does not match.
    const std::string marker = "ImagePath    REG_SZ    ";
    for (const auto& line : SplitLines(
             RegExe("query \"HKLM\\System\\CurrentControlSet\\Services\\" + name + "\" /v ImagePath"))) {
        std::string::size_type at = line.find(marker);
        if (at != std::string::npos)
            return line.substr(at + marker.size());
    }
    // A missing key or value gives an empty string, which cannot equal the quoted command line the
    // caller expects.
    return std::string();
}

// Covers the steps from the shortcuts up to the announcement of the service and stops there, since
// the next line depends on whether that registration succeeds. The tests pass true for the default
// site and false for the named one, because only the default site takes over the .osf extension.
std::vector<std::string> RegistrationLinesUpToService(const SiteUnderTest& site, bool association)
{
    // Both arms of the conditional have to be vectors of the same type. The empty one adds no
    // line, so the service line then follows the shortcuts directly.
    return Concat({CreatingShortcutLines(site.site), association ? std::vector<std::string>{RegisteringAssociationLine}
                                                            : std::vector<std::string>{},
                   {"Registering service " + ExePath(site)}});
}

// The directory keeps what the test double wrote beside itself, which
// nobody queued: no restart could remove it, so the rollback says it is
// kept and asks for no restart.
std::vector<std::string> DirectoryNotEmptyLines(const std::string& dir)
{
    // Belongs after the file rollback lines, and only in runs where the test double was started
    // and so left its record behind. When the double never ran, the directory is removed and these
    // lines must not be expected.
    return {"Rollback: removing previously created " + dir,
            "Rollback: error removing directory: " + WinErrorText(ERROR_DIR_NOT_EMPTY),
            "Rollback: Keeping directory '" + dir + "': it holds '" + dir + "\\Ostrane.cmdline', which is kept."};
}

// Takes the first list by value, so the caller's list stays as it was. The order is kept because
// it is also the order in which the installer writes the files and, reversed, the order in which
// it removes them.
PayloadFiles Plus(PayloadFiles files, const PayloadFiles& more)
{
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

// Looks at the links, their Start Menu folder, the COM class and the service. It does not look at
// the .osf association, the Uninstall entry or the installation directory, so tests that care
// about those check them separately. The COM class key is shared by all sites, so this can be true
// only when no other site has its server registered.
bool NothingOfTheSiteLeft(const SiteUnderTest& site)
{
    // One remaining link is enough to make this true, and later links cannot reset it.
    bool left = false;
    for (const auto& link : SiteLinkPaths(site.site))
        left = left || FileExists(link);
    return !left && !DirectoryExists(StartMenuFolderOf(site.site)) && !MachineKeyExists(ServerClassKey()) &&
           !ServiceExists(ServiceNameForDirectory(site.dir));
}

}  // namespace

// Installs both sites without cleaning up in between, the default site first. The order matters
// twice: the COM class has to move on to the DLL of each new site, while the association, checked
// after the loop, must still be the default site's although another site was installed after it.
TEST_F(RegistrationRun, DefaultAndNamedSitesSideBySideAreRegisteredWithWindows)
{
    // No payload is set in this test, so the built installer runs with its real package and the
    // staged files tell which "Installing" lines to expect. An empty stage would make that list
    // worthless, so the test stops before it installs anything.
    std::vector<std::string> packageFiles = ListFiles(BuildPath("package-stage"));
    ASSERT_FALSE(packageFiles.empty());

    for (const SiteUnderTest* site : {&DefaultSite(), &NamedSite()}) {
        SCOPED_TRACE(site->site);
        // Compares addresses, not contents, so DefaultSite() has to return the same object on
        // every call.
        const bool isDefault = site == &DefaultSite();
        ProcessOutput run = Install(*site);

        EXPECT_EQ(run.exitCode, 0u) << run.out;
        // The lines that begin with "Ostrane: " appear only when the real package is installed;
        // runs with the test double lack them. Their place in the list also checks that the output
        // of the installed program arrives in step with the installer's own lines.
        EXPECT_EQ(SplitLines(run.out),
                  Concat({{ProductKeyLine}, InstallingLines(site->dir, packageFiles),
                          InstallingLines(site->dir, {"uninst.exe"}), RegistrationLinesUpToService(*site, isDefault),
                          {"Ostrane: service " + ServiceNameForDirectory(site->dir) + " registered for " + site->dir,
                           "Registering server " + DllPath(*site), RegisteringUninstallerLine,
                           "Ostrane: default configuration written to " + site->dir + "\\Ostrane.osf",
                           "Ostrane: set-up complete.", Completed}}));

        // The service runs this site's own program; Wine's sc knows it.
        const std::string service = ServiceNameForDirectory(site->dir);
        // The quotes are part of the stored value. They keep the program path in one piece for
        // Windows even if a directory name contains a space.
        EXPECT_EQ(ServiceImagePath(service), "\"" + ExePath(*site) + "\" -runService");
        ProcessOutput sc = RunCapture("sc query " + service);
        EXPECT_EQ(sc.exitCode, 0u);
        EXPECT_NE(sc.out.find("SERVICE_NAME: " + service), std::string::npos) << sc.out;
        // Each site has an Uninstall entry of its own.
        EXPECT_NE(RegExe("query \"HKLM\\" + UninstallEntry::KeyPath(site->site) + "\" /v InstallDir")
                      .find("REG_SZ    " + site->dir),
                  std::string::npos);
        // The COM server is the DLL of the site installed last.
        EXPECT_EQ(RegExeDefault(ServerClassKey() + "\\InprocServer32"), DllPath(*site));

        const std::string controlPanel = site->dir + "\\ostrctrl.exe";
        const std::string version = " 4.26 Control Panel";
        // Paired by index with SiteLinkPaths, so the entries must stay in its order: control
        // panel, uninstaller, administrative tools. A site called Ostrane-Lab gets the description
        // "Tessaro Ostrane-Lab 4.26 Control Panel" for the first link, but "Tessaro Ostrane 4.26
        // Control Panel" for the last.
        const struct {
            std::string target, arguments, description;
        } links[] = {
            {controlPanel, "", "Tessaro " + site->site + version},
            {site->dir + "\\uninst.exe", site->site, "Uninstall Tessaro Ostrane 4.26"},
            // Among the administrative tools the product is named, not the site.
            {controlPanel, "", "Tessaro Ostrane" + version},
        };
        std::vector<std::string> paths = SiteLinkPaths(site->site);
        // Has to be an ASSERT: the loop below indexes links[i], which has three entries, and a
        // fourth path would read past its end.
        ASSERT_EQ(paths.size(), 3u) << "Wine knows the Administrative Tools folder";
        for (size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(paths[i]);
            ShortcutInfo link = ReadShortcut(paths[i]);
            // The other fields mean nothing if the link could not be read, so the test stops here
            // instead of reporting four more mismatches.
            ASSERT_TRUE(link.loaded);
            EXPECT_EQ(link.target, links[i].target);
            EXPECT_EQ(link.arguments, links[i].arguments);
            EXPECT_EQ(link.workingDirectory, site->dir);
            EXPECT_EQ(link.description, links[i].description);
        }
    }

    // One association, the default site's, with its Manage verb.
    const std::string tool = DefaultSite().dir + "\\ostrstgs.exe";
    EXPECT_EQ(SplitLines(Assoc()).at(0), std::string(".osf=") + SettingsProgId);
    EXPECT_EQ(RegExeDefault(ProgIdKey), "Tessaro Ostrane settings file");
    // The number after the comma selects an icon inside the program file.
    EXPECT_EQ(RegExeDefault(ProgIdKey + "\\DefaultIcon"), tool + ",3");
    // The default value of the Shell key names the verb that a double click runs, so it has to
    // match the name of the subkey checked next.
    EXPECT_EQ(RegExeDefault(ProgIdKey + "\\Shell"), "Manage");
    EXPECT_EQ(RegExeDefault(ProgIdKey + "\\Shell\\Manage"), "Manage");
    // "%1" becomes the path of the opened file, and its quotes keep a path with spaces as one
    // argument.
    EXPECT_EQ(RegExeDefault(ProgIdKey + "\\Shell\\Manage\\command"), "\"" + tool + "\" \"%1\"");
    // Two services side by side.
    EXPECT_TRUE(ServiceExists(ServiceNameForDirectory(DefaultSite().dir)));
    EXPECT_TRUE(ServiceExists(ServiceNameForDirectory(NamedSite().dir)));
}

// Plays the same failure three times: plain, with -force and with -noRollback. Each run must start
// from a clean machine, or leftovers of the one before could satisfy its checks.
TEST_F(RegistrationRun, FailingServiceRegistrationAbortsWarnsOrStays)
{
    const SiteUnderTest& site = DefaultSite();
    const std::string reason = "registration failed: Error code 0x00000001 received";
    // "service=1" makes the double answer the service registration with exit code 1, which the
    // installer reports as 0x00000001. The DLL is included for the forced run, which goes on to
    // register it.
    UsePayload(DoublePayload("service=1\r\n", {"OstraneCfgManip.dll"}));
    // The part that all three runs have in common. Ostrane.exitcodes is listed because the exit
    // codes travel as a payload file of their own, and uninst.exe comes last because the installer
    // writes it after the payload.
    const std::vector<std::string> installing =
        Concat({{ProductKeyLine},
                InstallingLines(site.dir, {"Ostrane.exe", "Ostrane.exitcodes", "OstraneCfgManip.dll", "uninst.exe"}),
                RegistrationLinesUpToService(site, true)});

    ProcessOutput aborted = Install(site);

    EXPECT_EQ(aborted.exitCode, 110u);
    // Undone newest first: association, shortcuts, then the files in reverse. There is no line for
    // unregistering the service, because its registration never succeeded.
    EXPECT_EQ(SplitLines(aborted.out),
              Concat({installing,
                      {"Service " + ExePath(site) + " " + reason + ", aborting",
                       AssociationRollbackLine},
                      ShortcutRollbackLines(site.site),
                      RollbackLines(site.dir, {"uninst.exe", "OstraneCfgManip.dll", "Ostrane.exitcodes", "Ostrane.exe"}),
                      DirectoryNotEmptyLines(site.dir)}));
    EXPECT_TRUE(NothingOfTheSiteLeft(site));
    EXPECT_FALSE(MachineKeyExists(OsfKey));
    // The only file left is the one the double wrote itself; every file the installer wrote is
    // gone.
    EXPECT_EQ(ListFiles(site.dir), std::vector<std::string>{"Ostrane.cmdline"});
    RemoveTree(site.dir);

    ProcessOutput forced = Install(site, " -force");

    EXPECT_EQ(forced.exitCode, 0u);
    // With -force the same reason becomes a warning without ", aborting", and the run goes on to
    // the server and the uninstaller as if the service had been registered.
    EXPECT_EQ(SplitLines(forced.out),
              Concat({installing,
                      {"Warning: service " + ExePath(site) + " " + reason, "Registering server " + DllPath(site),
                       RegisteringUninstallerLine, Completed}}));
    EXPECT_EQ(RegExeDefault(ServerClassKey() + "\\InprocServer32"), DllPath(site));
    // A forced run succeeds and so leaves its registrations behind. Without this clean-up, the
    // links and the association checked after the -noRollback run could be remains of this one.
    RemoveSiteRegistrations(site.dir, site.site);
    RemoveTree(site.dir);

    ProcessOutput kept = Install(site, " -noRollback");

    EXPECT_EQ(kept.exitCode, 110u);
    // The run still stops at the failure, without registering the server; -noRollback only leaves
    // out the undoing.
    EXPECT_EQ(SplitLines(kept.out),
              Concat({installing, {"Service " + ExePath(site) + " " + reason + ", aborting"}}));
    // Everything made before the failure stays in place.
    for (const auto& link : SiteLinkPaths(site.site))
        EXPECT_TRUE(FileExists(link)) << link;
    EXPECT_EQ(SplitLines(Assoc()).at(0), std::string(".osf=") + SettingsProgId);
    EXPECT_TRUE(FileExists(site.dir + "\\uninst.exe"));
}

TEST_F(RegistrationRun, FailingServerRegistrationNamesTheWindowsError)
{
    const SiteUnderTest& site = NamedSite();
    // The first payload has no DLL at all, so loading it fails. The second puts a different DLL
    // under the expected name: it loads, but lacks the function the installer asks for, so the
    // failure comes one step later.
    const struct {
        const char* what;
        PayloadFiles payload;
        std::string reason;
    } cases[] = {
        {"missing DLL", DoublePayload("", {}), "LoadLibraryA() failed: " + WinErrorText(ERROR_MOD_NOT_FOUND)},
        {"no entry point", Plus(DoublePayload("", {}), {{"OstraneCfgManip.dll", StagedBytes("SftpPluginSample.dll")}}),
         "GetProcAddress() failed: " + WinErrorText(ERROR_PROC_NOT_FOUND)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UsePayload(c.payload);
        std::vector<std::string> names;
        for (const auto& file : c.payload)
            names.push_back(file.first);
        // Leaves out uninst.exe, which is not part of the payload. It was written last, so the
        // expected rollback names it before these files.
        std::vector<std::string> reversed(names.rbegin(), names.rend());
        const std::string exe = "\"" + ExePath(site) + "\"";
        const std::vector<std::string> installing =
            Concat({{ProductKeyLine}, InstallingLines(site.dir, names), InstallingLines(site.dir, {"uninst.exe"}),
                    RegistrationLinesUpToService(site, false), {"Registering server " + DllPath(site)}});

        ProcessOutput aborted = Install(site);

        EXPECT_EQ(aborted.exitCode, 111u);
        // Here the service had been registered when the server failed, so the rollback starts with
        // the service, then takes the shortcuts and the files.
        EXPECT_EQ(SplitLines(aborted.out),
                  Concat({installing,
                          {"Server " + DllPath(site) + " registration failed: " + c.reason + ", aborting",
                           "Rollback: unregistering previously registered service " + ExePath(site)},
                          ShortcutRollbackLines(site.site), RollbackLines(site.dir, {"uninst.exe"}),
                          RollbackLines(site.dir, reversed), DirectoryNotEmptyLines(site.dir)}));
        // The service was removed the way it was registered.
        EXPECT_EQ(ReadWholeFile(site.dir + "\\Ostrane.cmdline"), exe + " -service\r\n" + exe + " /unregserver\r\n");
        EXPECT_TRUE(NothingOfTheSiteLeft(site));
        RemoveTree(site.dir);

        ProcessOutput forced = Install(site, " -force");

        EXPECT_EQ(forced.exitCode, 0u);
        EXPECT_EQ(SplitLines(forced.out),
                  Concat({installing,
                          {"Warning: server " + DllPath(site) + " registration failed: " + c.reason,
                           RegisteringUninstallerLine, Completed}}));
        // Clears the forced run's registrations, so that the next case begins without a shortcut
        // or service from this one.
        RemoveSiteRegistrations(site.dir, site.site);
        RemoveTree(site.dir);
    }
}

TEST_F(RegistrationRun, LinkThatCannotBeSavedAbortsOrIsLeftOut)
{
    const SiteUnderTest& site = NamedSite();
    // A directory where the first link goes: the shell cannot save the file.
    const std::string folder = StartMenuFolderOf(site.site);
    const std::vector<std::string> links = SiteLinkPaths(site.site);
    // The folder has to be made first, since CreateDirectoryA creates only the last part of a
    // path.
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(links[0].c_str(), nullptr));
    UsePayload(DoublePayload("", {"OstraneCfgManip.dll"}));
    const std::vector<std::string> installing =
        Concat({{ProductKeyLine}, InstallingLines(site.dir, {"Ostrane.exe", "OstraneCfgManip.dll", "uninst.exe"}),
                {"Creating shortcut " + links[0]}});
    // Starts in lower case because it follows "Warning: " in the forced run. The aborted run
    // begins its line with it, so there the first letter is replaced by a capital: "C" +
    // substr(1).
    const std::string failure = "creating shortcut '" + links[0] + "' failed: IPersistFile::Save() failed";

    ProcessOutput aborted = Install(site);

    EXPECT_EQ(aborted.exitCode, 105u);
    // The folder was there before, so the rollback leaves it.
    EXPECT_EQ(SplitLines(aborted.out),
              Concat({installing, {"C" + failure.substr(1) + ", aborting"},
                      RollbackLines(site.dir, {"uninst.exe", "OstraneCfgManip.dll", "Ostrane.exe", ""})}));
    // Unlike in the service tests, the directory can go: the run stopped at the first shortcut,
    // before the double was started and could write its record there.
    EXPECT_FALSE(DirectoryExists(site.dir));
    EXPECT_TRUE(DirectoryExists(links[0]));

    // The obstacle survived the rollback, so the first link fails again. Only that one is left
    // out; the other two links and all later registrations must still be made.
    ProcessOutput forced = Install(site, " -force");

    EXPECT_EQ(forced.exitCode, 0u);
    EXPECT_EQ(SplitLines(forced.out),
              Concat({installing, {"Warning: " + failure, "Creating shortcut " + links[1], "Creating shortcut " + links[2],
                                   "Registering service " + ExePath(site), "Registering server " + DllPath(site),
                                   RegisteringUninstallerLine, Completed}}));
    EXPECT_TRUE(ReadShortcut(links[1]).loaded);
    EXPECT_TRUE(ReadShortcut(links[2]).loaded);
}

// A plain file stands where the site's Start Menu folder should be created. The run fails after
// the files are written but before any shortcut is announced, so only files and the directory are
// rolled back.
TEST_F(RegistrationRun, StartMenuFolderInTheWayOfAFileAbortsAndRollsBack)
{
    const SiteUnderTest& site = NamedSite();
    const std::string folder = StartMenuFolderOf(site.site);
    WriteWholeFile(folder, "not a folder");
    UsePayload(DoublePayload("", {}));

    ProcessOutput run = Install(site);

    EXPECT_EQ(run.exitCode, 101u);
    EXPECT_EQ(SplitLines(run.out),
              Concat({{ProductKeyLine}, InstallingLines(site.dir, {"Ostrane.exe", "uninst.exe"}),
                      {"Unable to create target directory '" + folder +
                       "': The specified target path already exists and is not a directory, aborting"},
                      RollbackLines(site.dir, {"uninst.exe", "Ostrane.exe", ""})}));
    // The file was not made by the installer, so neither the failed step nor the rollback may
    // touch it.
    EXPECT_EQ(ReadWholeFile(folder), "not a folder");
    EXPECT_FALSE(DirectoryExists(site.dir));
    // The test put this file there, so the test takes it away itself.
    DeleteFileA(folder.c_str());
}

TEST_F(RegistrationRun, AssociationOfAnotherProgramIsReplacedAndGivenBack)
{
    const SiteUnderTest& site = DefaultSite();
    const std::string other = "Other.Editor.Document.1";
    // Goes through the 32-bit reg.exe, so the value lands in the registry view that Assoc() reads.
    // Only the extension key is written, with no description for the other ProgID; the warning
    // then shows the ProgID with spaces for its dots, "Other Editor Document 1".
    ASSERT_EQ(RunCapture("C:\\windows\\syswow64\\reg.exe add HKLM\\" + OsfKey + " /ve /d " + other + " /f").exitCode,
              0u);
    // The service has to fail, because that comes after the association was replaced and so forces
    // a rollback that must restore the old value. A DLL is not needed, as the run ends before the
    // server step.
    UsePayload(DoublePayload("service=1\r\n", {}));

    ProcessOutput run = Install(site);

    EXPECT_EQ(run.exitCode, 110u);
    EXPECT_EQ(SplitLines(run.out),
              Concat({{ProductKeyLine}, InstallingLines(site.dir, {"Ostrane.exe", "Ostrane.exitcodes", "uninst.exe"}),
                      CreatingShortcutLines(site.site),
                      {"Warning: Replacing file association for extension '.osf' currently associated with "
                       "Other Editor Document 1",
                       "Registering service " + ExePath(site),
                       "Service " + ExePath(site) + " registration failed: Error code 0x00000001 received, aborting",
                       AssociationRollbackLine},
                      ShortcutRollbackLines(site.site), RollbackLines(site.dir, {"uninst.exe", "Ostrane.exitcodes", "Ostrane.exe"}),
                      DirectoryNotEmptyLines(site.dir)}));
    EXPECT_EQ(SplitLines(Assoc()).at(0), ".osf=" + other);
    // The installer's own ProgID is not taken back by the rollback.
    EXPECT_EQ(RegExeDefault(ProgIdKey), "Tessaro Ostrane settings file");
}

TEST_F(RegistrationRun, AssociationThatCannotBeWrittenAbortsOrWarns)
{
    const SiteUnderTest& site = DefaultSite();
    // The ProgID key exists and may only be read: the description cannot be
    // written after the extension already points to the ProgID.
    MakeMachineKeyReadOnly(ProgIdKey);
    UsePayload(DoublePayload("", {"OstraneCfgManip.dll"}));
    // Built with the product's own WinResult, so the expected text follows the system's message
    // for "access denied" instead of a fixed wording.
    const std::string reason = WideToAnsi(WinResult(L"RegCreateKeyExA()", ERROR_ACCESS_DENIED).FailureDescription());
    const std::vector<std::string> installing =
        Concat({{ProductKeyLine}, InstallingLines(site.dir, {"Ostrane.exe", "OstraneCfgManip.dll", "uninst.exe"}),
                CreatingShortcutLines(site.site), {RegisteringAssociationLine}});
    // The first letter is missing on purpose: the aborted run puts "R" in front, the forced one
    // "Warning: r".
    const std::string failure = "egistering file association for extension '.osf' failed. Reason: " + reason;

    ProcessOutput aborted = Install(site);

    EXPECT_EQ(aborted.exitCode, 112u);
    // The association is rolled back although its own registration failed, because the step had
    // already written the extension key before it reached the read-only one.
    EXPECT_EQ(SplitLines(aborted.out),
              Concat({installing,
                      {"R" + failure + ", aborting",
                       AssociationRollbackLine},
                      ShortcutRollbackLines(site.site),
                      RollbackLines(site.dir, {"uninst.exe", "OstraneCfgManip.dll", "Ostrane.exe", ""})}));
    EXPECT_FALSE(MachineKeyExists(OsfKey));
    EXPECT_TRUE(NothingOfTheSiteLeft(site));

    // The ProgID key is still read-only, so the same write fails again, now only with a warning.
    ProcessOutput forced = Install(site, " -force");

    EXPECT_EQ(forced.exitCode, 0u);
    EXPECT_EQ(SplitLines(forced.out),
              Concat({installing,
                      {"Warning: r" + failure, "Registering service " + ExePath(site),
                       "Registering server " + DllPath(site), RegisteringUninstallerLine, Completed}}));
    // The extension already pointed to the ProgID when the write failed.
    EXPECT_EQ(SplitLines(Assoc()).at(0), std::string(".osf=") + SettingsProgId);
}

// The failure comes at the last step, the server's own set-up, when everything else is already
// registered. This makes it the one test here whose rollback has to undo every kind of
// registration.
TEST_F(RegistrationRun, FailingServerSetupUndoesEveryRegistrationNewestFirst)
{
    const SiteUnderTest& site = DefaultSite();
    std::vector<std::string> packageFiles = ListFiles(BuildPath("package-stage"));
    std::vector<std::string> reversed(packageFiles.rbegin(), packageFiles.rend());
    const std::string service = ServiceNameForDirectory(site.dir);
    // Never created, so the set-up cannot read its settings from it.
    const std::string settings = std::string(ScratchRoot) + "\\missing.osf";

    ProcessOutput run = Install(site, " -settings=" + settings);

    EXPECT_EQ(run.exitCode, 2u);
    // rfind with position 0 matches only at the start of the line, so this is a prefix test. The
    // reason after the colon is left open.
    EXPECT_EQ(SplitLines(run.err).at(0).rfind("Ostrane: settings file " + settings + " cannot be used: ", 0), 0u)
        << run.err;
    // From UnregisteringUninstallerLine on, the list mirrors the steps before it: uninstaller,
    // server, service, association, shortcuts, files. The real program leaves no record in the
    // directory as the double does, so the directory can be removed too.
    EXPECT_EQ(SplitLines(run.out),
              Concat({{ProductKeyLine}, InstallingLines(site.dir, packageFiles),
                      InstallingLines(site.dir, {"uninst.exe"}), RegistrationLinesUpToService(site, true),
                      {"Ostrane: service " + service + " registered for " + site.dir,
                       "Registering server " + DllPath(site), RegisteringUninstallerLine, UnregisteringUninstallerLine,
                       "Rollback: unregistering previously registered server " + DllPath(site),
                       "Rollback: unregistering previously registered service " + ExePath(site),
                       "Ostrane: service " + service + " removed",
                       AssociationRollbackLine},
                      ShortcutRollbackLines(site.site), RollbackLines(site.dir, {"uninst.exe"}),
                      RollbackLines(site.dir, reversed), RollbackLines(site.dir, {""})}));
    EXPECT_TRUE(NothingOfTheSiteLeft(site));
    EXPECT_EQ(RegExe("query \"HKLM\\System\\CurrentControlSet\\Services\\" + service + "\"").find(service),
              std::string::npos);
    // NothingOfTheSiteLeft does not cover the extension, the Uninstall entry or the directory, so
    // they are checked here one by one.
    EXPECT_FALSE(MachineKeyExists(OsfKey));
    EXPECT_FALSE(MachineKeyExists(UninstallEntry::KeyPath(site.site)));
    EXPECT_FALSE(DirectoryExists(site.dir));
}
