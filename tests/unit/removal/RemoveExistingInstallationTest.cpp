// Removing the installed site before it is installed again: the registered
// uninstaller run through the result channel (including its hand-over to a
// relocated copy), and every failure through the policy with exit code 107.
#include "installer/removal/RemoveExistingInstallation.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "installer/CurrentSite.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/Product.h"
#include "shared/PreviousSite.h"
#include "payload/ZlibExtract.h"
#include "rudaz/Handles.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/HoldingFolders.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/QuietDesktop.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/UninstallerCopies.h"
#include "installer/common/InstallationJournal.h"

#include <gtest/gtest.h>

#include <stdexcept>


namespace {

const char kSite[] = "Ostrane-RmUnit";
const char kDir[] = "C:\\OstraneRemovalUnit\\Ostrane-RmUnit";
// The parent of kDir: it has to be created first, and removing it takes kDir along.
const char kRoot[] = "C:\\OstraneRemovalUnit";
const char kEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrane-RmUnit";

std::string InDir(const std::string& name) { return std::string(kDir) + "\\" + name; }

void SetValue(const char* name, const std::string& text) { SetRegistryString(HKEY_LOCAL_MACHINE, kEntry, name, text); }

// Takes off one period at most. The check for an empty text is needed because back() must not be
// called on one.
std::string WithoutPeriod(std::string text)
{
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// What the removal keeps aside is dropped again at once: these tests look at
// the removal alone.
long ExitCodeOfRemoval()
{
    PreviousSite previous;
    long code = -1;
    try {
        RemoveExistingInstallation(previous);
    } catch (const SilentExit& exit) {
        // A removal that ends the run leaves its exit code here; one that returns normally leaves
        // the -1.
        code = static_cast<long>(exit.ExitCode());
    }
    // Stands after the catch, so it runs whether the removal returned or ended the run. Another
    // exception skips it and fails the test.
    previous.Commit(std::string());
    return code;
}

class RemovalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDesktopQuietly(); }
    void SetUp() override
    {
        Clean();
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
        SetCurrentSite(kSite);
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
        ASSERT_TRUE(CreateDirectoryA(kDir, nullptr));
    }
    void TearDown() override
    {
        Clean();
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
    }
    static void Clean()
    {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kEntry);
        RemoveTree(kRoot);
        RemoveHoldingFolders(kSite);
    }

    // The site as the installer registers it, with its uninstaller and one
    // data file; the version is the test's.
    void RegisterSite(const std::string& version)
    {
        // The real uninstaller from the build is used, so it has to be built before these tests
        // run. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(CopyFileA(BuildPath("uninst.exe").c_str(), InDir("uninst.exe").c_str(), FALSE));
        WriteWholeFile(InDir("Ostrane.exe"), "main");
        SetValue("DisplayName", std::string("Tessaro ") + kSite + " " + version + " (remove only)");
        SetValue("DisplayIcon", InDir("uninst.exe"));
        SetValue("UninstallString", "\"" + InDir("uninst.exe") + "\" " + kSite + " ");
        // Each switch is quoted together with its value, so that a path with spaces would stay one
        // argument. The directory is named first but is removed only after the files in it, as the
        // lines expected in the next test but one show.
        SetValue("UninstallParam", " \"-delDir=" + std::string(kDir) + "\" \"-delMainFile=" + InDir("Ostrane.exe") +
                                       "\" \"-delFile=" + InDir("uninst.exe") + "\" \"-delRegKey=HKEY_LOCAL_MACHINE\\" +
                                       kEntry + "\"");
        SetValue("InstallDir", kDir);
        SetValue("Version", version);
    }
    // Members are constructed before SetUp and destroyed after TearDown, so both of these span the
    // cleaning as well.
    PendingDeletionsGuard m_pending;
    // The relocated copies of the uninstaller stay behind.
    UninstallerCopies m_copies;
};

// The site's folder exists here but its registry entry does not: a folder alone must cause neither
// a removal nor any output.
TEST_F(RemovalTest, NothingRegisteredIsNothingToRemove)
{
    StdoutCapture out;
    EXPECT_EQ(-1, ExitCodeOfRemoval());
    EXPECT_EQ("", out.Stop());
}

TEST_F(RemovalTest, RegisteredUninstallerRemovesTheSiteThroughItsCopy)
{
    RegisterSite("4.26");

    std::vector<std::string> lines;
    {
        StdoutCapture out(StdoutCapture::Mode::Text);
        EXPECT_EQ(-1, ExitCodeOfRemoval());
        lines = SplitLines(out.Stop());
    }

    // The registered uninstaller ends with 1 at once; the lines and the
    // result are its relocated copy's.
    EXPECT_EQ(std::vector<std::string>({
                  "Uninstalling the existing Ostrane-RmUnit 4.26 installation",
                  "",
                  "Installation information loaded succesfully.",
                  "Deleting main file '" + InDir("Ostrane.exe") + "' succeeded.",
                  // The uninstaller that the entry starts, and its directory,
                  // go after the entry.
                  "Deleting registry key 'HKEY_LOCAL_MACHINE\\" + std::string(kEntry) + "' succeeded.",
                  "Deleting file '" + InDir("uninst.exe") + "' succeeded.",
                  "Removing directory '" + std::string(kDir) + "' succeeded.",
                  "Uninstall completed.",
                  "",
              }),
              lines);
    EXPECT_FALSE(DirectoryExists(kDir));
}

struct FailureCase {
    const char* what;
    const char* version;
    std::string uninstallString;  // empty: the registered uninstaller
    std::string uninstallParam;   // empty: the one RegisterSite writes
    // Holds Ostrane.exe open during the removal, so that deleting it fails.
    bool lockMainFile;
    std::string text;             // the failure text, without the policy's additions
};

// Runs the four failures twice, without and with the force setting. Without it each must end the
// run with 107 and a hint at the flag; with it the same text becomes a warning and the run goes
// on.
TEST_F(RemovalTest, FailuresEndTheRunWith107UnlessForced)
{
    const std::string missing = std::string(kRoot) + "\\missing\\uninst.exe";
    // The last -delFile has no file name after it, which makes the whole string unloadable.
    const std::string damaged = " \"-delFile=" + InDir("keep.txt") + "\" -delFile";
    const FailureCase cases[] = {
        {"main file locked", "4.26", "", "", true,
         "Uninstaller failed with error code 13: Uninstallation failed partally or completely"},
        {"damaged parameter string", "4.26", "", damaged, false,
         "Uninstaller failed with error code 12: Loading uninstallation information failed"},
        // The trailing period of the Windows text is taken off.
        {"uninstaller missing", "4.26", "\"" + missing + "\" Ostrane-RmUnit ", "", false,
         "Launching uninstaller failed: " + WithoutPeriod(FailedCallText("CreateProcess()", ERROR_FILE_NOT_FOUND))},
        // An old installation is removed with this program's own uninstaller,
        // which a test program does not carry.
        {"own uninstaller not carried", "4.06", "", "", false, "Copying uninstaller to temporary path failed: "},
    };
    for (bool force : {false, true}) {
        for (const FailureCase& c : cases) {
            // Rebuilt for every case, because a removal that fails midway or is forced leaves the
            // site in another state than it found it.
            Clean();
            ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
            ASSERT_TRUE(CreateDirectoryA(kDir, nullptr));
            RegisterSite(c.version);
            if (!c.uninstallString.empty())
                SetValue("UninstallString", c.uninstallString);
            if (!c.uninstallParam.empty())
                SetValue("UninstallParam", c.uninstallParam);
            RIDez::UniqueFile lock;
            // Share mode 0 keeps everyone else from opening or deleting the file. RegisterSite
            // must have written it already, since OPEN_EXISTING creates nothing. The handle is
            // closed at the end of the turn, before the next Clean has to delete the same file.
            if (c.lockMainFile)
                lock.reset(CreateFileA(InDir("Ostrane.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                       nullptr));
            g_settings.force = force;
        
            std::vector<std::string> lines;
            long code;
            {
                StdoutCapture out(StdoutCapture::Mode::Text);
                code = ExitCodeOfRemoval();
                lines = SplitLines(out.Stop());
            }
        
            ASSERT_FALSE(lines.empty()) << c.what;
            EXPECT_EQ("Uninstalling the existing Ostrane-RmUnit " + std::string(c.version) + " installation",
                      lines.front())
                << c.what;
            const std::string& last = lines.back();
            if (force) {
                EXPECT_EQ(-1, code) << c.what;
                // A position of 0 means that the line begins with the text. What follows is left
                // open, so the last case can do without the reason that comes after its colon.
                EXPECT_EQ(0u, last.find("Warning: " + c.text)) << c.what << ": " << last;
            } else {
                EXPECT_EQ(107, code) << c.what;
                EXPECT_EQ(0u, last.find(c.text)) << c.what << ": " << last;
                // The hint comes after the failure text, so it is searched for anywhere in the
                // line.
                EXPECT_NE(std::string::npos,
                          last.find(" (use /Force flag to override uninstallation failure); aborting"))
                    << c.what;
            }
        }
    }
}

// Global because g_writeOwnUninstaller is a plain function pointer: RefuseAttempt has no object in
// which to collect the paths.
std::vector<std::string> g_attempts;

void RefuseAttempt(const std::string& path, unsigned short)
{
    g_attempts.push_back(path);
    // The text of this exception must turn up as the reason in the final failure.
    throw std::runtime_error("refused");
}

// Replaces the function that writes the uninstaller by one that always refuses, then looks at the
// names that were tried: uninst.exe first, then ten with a number.
TEST_F(RemovalTest, OwnUninstallerCopyTriesElevenNamesBeforeItFails)
{
    g_attempts.clear();
    // Puts the real function back on every way out, also when an ASSERT leaves the test early;
    // otherwise the tests that follow would be refused too.
    struct Restore {
        ~Restore() { g_writeOwnUninstaller = &ExtractZlibResource; }
    } restore;
    g_writeOwnUninstaller = &RefuseAttempt;

    std::string failure;
    // If nothing is thrown, failure stays empty and the comparison below fails, so the missing
    // exception does not go unnoticed.
    try {
        CopyOwnUninstallerToTemp();
    } catch (const AException& error) {
        failure = error.what();
    }

    EXPECT_EQ(failure, "Copying uninstaller to temporary path failed: refused");
    ASSERT_EQ(g_attempts.size(), 11u);
    // All in one new folder of the copy's own in the temporary directory,
    // which is gone again when no copy could be written.
    const std::string folder = g_attempts[0].substr(0, g_attempts[0].rfind('\\') + 1);
    // Only the beginning of the folder's name is fixed; what follows it may differ from run to
    // run.
    EXPECT_EQ(0u, folder.find(UninstallerCopies::TemporaryDirectory() + UninstallerFolderName)) << folder;
    EXPECT_EQ(g_attempts[0], folder + "uninst.exe");
    for (size_t i = 1; i < g_attempts.size(); ++i) {
        const std::string& name = g_attempts[i];
        // The 14 characters after the folder are "uninst" (6), four digits and ".exe" (4), as in
        // uninst0042.exe. The search for the first character that is no digit starts at 6 and must
        // stop at exactly 10, so three or five digits would fail.
        EXPECT_TRUE(name.size() == folder.size() + 14 && name.compare(0, folder.size() + 6, folder + "uninst") == 0 &&
                    name.find_first_not_of("0123456789", folder.size() + 6) == folder.size() + 10 &&
                    name.compare(folder.size() + 10, 4, ".exe") == 0)
            << name;
    }
    EXPECT_FALSE(DirectoryExists(folder));
}

TEST_F(RemovalTest, InteractiveAsksWithNoAsDefault)
{
    if (!CanShowWindows())
        GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
    g_settings.interactive = true;
    RegisterSite("4.26");
    // Replaces the good parameter string by one that cannot be loaded. The site is registered once
    // for both answers, so the first failed removal must leave it fit for the second.
    SetValue("UninstallParam", " -broken");
    const std::string text = "Uninstaller failed with error code 12: Loading uninstallation information failed";

    for (int answer : {IDNO, IDYES}) {
        std::vector<std::string> lines;
        long code;
        std::vector<BoxAnswerer::Box> boxes;
        {
            // Has to exist before the removal starts, because the question box holds up the run
            // until it is answered.
            BoxAnswerer answerer(answer);
            StdoutCapture out(StdoutCapture::Mode::Text);
            code = ExitCodeOfRemoval();
            lines = SplitLines(out.Stop());
            boxes = answerer.Boxes();
        }
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("Uninstallation failure", boxes[0].caption);
        // The box ends the failure text with a period and adds the question, while the warning
        // line has the text alone.
        EXPECT_EQ(text + ".\nDo you want to continue with the installation anyway?", boxes[0].text);
        EXPECT_EQ(IDNO, boxes[0].defPushButton);
        if (answer == IDNO) {
            EXPECT_EQ(107, code);
            // Fatal, because with fewer than two lines the unsigned size() - 2 below would wrap
            // round to a huge index.
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ("Warning: " + text, lines[lines.size() - 2]);
            EXPECT_EQ("Installation canceled by user (uninstallation failure)", lines.back());
        } else {
            EXPECT_EQ(-1, code);
            // After Yes nothing follows the warning: no line on a cancellation, and the run goes
            // on.
            EXPECT_EQ("Warning: " + text, lines.back());
        }
    }
}

// The limit lies between "4.06" and "4.07", and the texts are compared as text, not as numbers.
// "10.0" therefore counts as older, because '1' comes before '4', while "4.10" is newer, because
// its '1' comes after the '0' of "4.07".
TEST(NeedsOwnUninstaller, VersionTextsCompareByteByByte)
{
    EXPECT_TRUE(NeedsOwnUninstaller("4.06"));
    EXPECT_TRUE(NeedsOwnUninstaller("3.9"));
    EXPECT_TRUE(NeedsOwnUninstaller("10.0"));
    EXPECT_FALSE(NeedsOwnUninstaller("4.07"));
    EXPECT_FALSE(NeedsOwnUninstaller("4.10"));
    EXPECT_FALSE(NeedsOwnUninstaller("4.26"));
}

}  // namespace
