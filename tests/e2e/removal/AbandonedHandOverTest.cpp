// A replacement whose uninstaller hands its work on and then nobody reports:
// the relocated copy was killed, or an uninstaller of another build ended
// with 1 without ever setting the event. The installer must not wait for
// ever holding the machine's lock; the removal fails as any other does
// (107, or a warning with -force), on Windows 2000 and later (job object)
// and on NT 4.0 (the event's handle count) alike.
#include "rudaz/Handles.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/QuietDesktop.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/UninstallerCopies.h"
#include "tests/unit/environment/WineVersionCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

const char kSite[] = "Ostrane-HandOver";
const char kRoot[] = "C:\\OstraneHandOverE2E";
const char kDir[] = "C:\\OstraneHandOverE2E\\Ostrane-HandOver";
const char kEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrane-HandOver";
const char kHolder[] = "C:\\OstraneHandOverE2E\\holder.exe";
const char kForeign[] = "C:\\OstraneHandOverE2E\\foreign.exe";
const char kFailure[] = "Uninstaller failed with error code 1";

std::string ReadValue(const char* name) { return ReadRegistryString(HKEY_LOCAL_MACHINE, kEntry, name); }
void SetValue(const char* name, const std::string& text) { SetRegistryString(HKEY_LOCAL_MACHINE, kEntry, name, text); }

class AbandonedHandOver : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDesktopQuietly(); }
    void SetUp() override
    {
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
    }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        RemoveSiteRegistrations(kDir, kSite);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kEntry);
        RemoveTree(kRoot);
    }
    static std::string InstallArgs(const std::string& extra = "")
    {
        return std::string(" -installDir=") + kDir + " -acceptEULA" + extra;
    }
    // The test double, answering every run with exitCode; with an event
    // name, it first waits for that event.
    static void PlaceDouble(const char* path, int exitCode, const std::string& waitFor = "")
    {
        ASSERT_TRUE(CopyFileA(BuildPath("OstraneDouble.exe").c_str(), path, FALSE));
        std::string base(path, std::string(path).size() - 4);
        WriteWholeFile(base + ".exitcodes", "unat=" + std::to_string(exitCode) + "\n");
        if (!waitFor.empty())
            WriteWholeFile(base + ".waitfor", waitFor);
    }

    UninstallerCopies m_copies;
    PendingDeletionsGuard m_pending;
};

TEST_F(AbandonedHandOver, UninstallerEndingWith1WithoutReportingFailsTheRemoval)
{
    const struct {
        const char* windows;  // null: as Wine answers by default
        const char* extra;
        DWORD exitCode;
        std::string last;
    } cases[] = {
        {nullptr, "", 107, std::string(kFailure) + " (use /Force flag to override uninstallation failure); aborting"},
        {"nt40", "", 107, std::string(kFailure) + " (use /Force flag to override uninstallation failure); aborting"},
        {nullptr, " -force", 0, "Tessaro Ostrane 4.26 installation completed."},
    };
    ProcessOutput first = RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + InstallArgs());
    ASSERT_EQ(0u, first.exitCode) << first.out;
    const std::string registered = ReadValue("UninstallString");
    PlaceDouble(kForeign, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows ? c.windows : "default version");
        SetValue("UninstallString", "\"" + std::string(kForeign) + "\" " + kSite + " ");
        std::unique_ptr<wine_version::VersionedCopy> versioned;
        std::string installer = BuildPath("OstraneInstaller.exe");
        if (c.windows) {
            versioned.reset(new wine_version::VersionedCopy(installer, c.windows));
            installer = versioned->Path();
        }

        ProcessOutput run = RunCapture(Quoted(installer) + InstallArgs(c.extra), 60000);

        EXPECT_EQ(c.exitCode, run.exitCode) << run.out;
        std::vector<std::string> lines = SplitLines(run.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(c.last, lines.back());
        if (c.exitCode == 0) {
            EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Warning: " + std::string(kFailure)))
                << run.out;
        }
    }
    // The forced run registered the site again, with its own uninstaller.
    EXPECT_EQ(registered, ReadValue("UninstallString"));
}

TEST_F(AbandonedHandOver, KilledCopyEndsTheWaitAndTheNextRunGetsIn)
{
    for (const char* windows : {static_cast<const char*>(nullptr), "nt40"}) {
        SCOPED_TRACE(windows ? windows : "default version");
        std::unique_ptr<wine_version::VersionedCopy> versioned;
        std::string installer = BuildPath("OstraneInstaller.exe");
        if (windows) {
            versioned.reset(new wine_version::VersionedCopy(installer, windows));
            installer = versioned->Path();
        }
        ProcessOutput first = RunCapture(Quoted(installer) + InstallArgs());
        ASSERT_EQ(0u, first.exitCode) << first.out;
        // The copy's first command holds it until the test lets it go.
        const std::string eventName = "OstraneHandOver-" + std::to_string(GetCurrentProcessId());
        RIDez::UniqueHandle proceed(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
        DeleteFileA("C:\\OstraneHandOverE2E\\holder.cmdline");
        PlaceDouble(kHolder, 0, eventName);
        SetValue("UninstallParam", std::string("-execNow=") + kHolder + ReadValue("UninstallParam"));

        ProcessOutput replaced;
        std::thread run([&] { replaced = RunCapture(Quoted(installer) + InstallArgs(), 60000); });
        struct Finish {
            HANDLE proceed;
            std::thread& run;
            ~Finish()
            {
                SetEvent(proceed);
                if (run.joinable())
                    run.join();
            }
        } finish{proceed.get(), run};
        for (int waited = 0; waited < 600 && !FileExists("C:\\OstraneHandOverE2E\\holder.cmdline"); ++waited)
            Sleep(100);
        DWORD holder = 0;
        DWORD copy = 0;
        ASSERT_TRUE(FindProcess("holder.exe", holder, copy)) << "the copy did not start its first command";
        RIDez::UniqueHandle copyProcess(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, copy));
        ASSERT_TRUE(copyProcess);
        ASSERT_TRUE(TerminateProcess(copyProcess.get(), 9));
        WaitForSingleObject(copyProcess.get(), 10000);
        // The command the copy started holds the channel too, until it ends.
        SetEvent(proceed.get());
        run.join();

        EXPECT_EQ(107u, replaced.exitCode) << replaced.out;
        std::vector<std::string> lines = SplitLines(replaced.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(std::string(kFailure) + " (use /Force flag to override uninstallation failure); aborting",
                  lines.back());

        // The lock went with the run: the next one replaces the site.
        ProcessOutput next = RunCapture(Quoted(installer) + InstallArgs());
        EXPECT_EQ(0u, next.exitCode) << next.out;
        EXPECT_EQ("Tessaro Ostrane 4.26 installation completed.", SplitLines(next.out).back());
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
    }
}

}  // namespace
