// The uninstaller's relocated copies in the temporary folder, as earlier
// runs leave them: the next run of either program deletes those that nothing
// uses, with their folders, and takes back their queued deletions, which
// Wine's own reg.exe reads; a copy in use stays with its folder and its
// queue; nothing else in the temporary folder is touched; and however many
// uninstallations run, the restart's list holds no more of them than after
// one.
#include "installer/common/Product.h"
#include "rudaz/Handles.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/QuietDesktop.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/UninstallerCopies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

const char kSite[] = "Ostrane-Sweep";
const char kRoot[] = "C:\\OstraneSweepE2E";
const char kDir[] = "C:\\OstraneSweepE2E\\Ostrane-Sweep";
const char kEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrane-Sweep";

std::string Temporary() { return UninstallerCopies::TemporaryDirectory(); }

bool Queue(const std::string& path) { return MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0; }

bool StartsWithIgnoringCase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() && lstrcmpiA(text.substr(0, start.size()).c_str(), start.c_str()) == 0;
}

// Whether a path is a copies' folder in the temporary folder ("Tessaro
// Uninstall", or that and four digits) or lies in one.
bool InCopyFolder(const std::string& path)
{
    const std::string stem = Temporary() + UninstallerFolderName;
    if (!StartsWithIgnoringCase(path, stem))
        return false;
    const std::string rest = path.substr(stem.size());
    const std::string::size_type digits = std::min(rest.find('\\'), rest.size());
    return (digits == 0 || digits == 4) && rest.find_first_not_of("0123456789") >= digits;
}

// The queued deletions of the copies and their folders, as reg.exe shows them.
std::vector<std::string> CopyDeletions()
{
    std::vector<std::string> ours;
    for (const std::string& path : PendingDeletionsGuard::DeletionsAsRegExeShowsThem())
        if (InCopyFolder(path))
            ours.push_back(path);
    return ours;
}

bool IsQueued(const std::string& path)
{
    const std::vector<std::string> all = PendingDeletionsGuard::DeletionsAsRegExeShowsThem();
    return std::any_of(all.begin(), all.end(),
                       [&](const std::string& queued) { return lstrcmpiA(queued.c_str(), path.c_str()) == 0; });
}

class LeftoverCopies : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDesktopQuietly(); }
    void SetUp() override
    {
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
    }
    void TearDown() override
    {
        Clean();
        for (const std::string& path : m_planted)
            RemoveTree(path);
    }
    static void Clean()
    {
        RemoveSiteRegistrations(kDir, kSite);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kEntry);
        RemoveTree(kRoot);
    }

    static ProcessOutput Install()
    {
        return RunCapture(Quoted(BuildPath("OstraneInstaller.exe")) + " -installDir=" + kDir + " -acceptEULA");
    }
    static ProcessOutput Uninstall()
    {
        return RunCapture(ReadRegistryString(HKEY_LOCAL_MACHINE, kEntry, "QuietUninstallString") + " -restartExitCode");
    }

    // A folder in the temporary folder with one file, both queued for the
    // restart as a run of an earlier version left them; its path.
    std::string PlantQueued(const std::string& folder, const std::string& file)
    {
        const std::string path = Plant(folder, file);
        EXPECT_TRUE(Queue(path) && Queue(Temporary() + folder)) << path;
        return path;
    }
    std::string Plant(const std::string& folder, const std::string& file)
    {
        const std::string directory = Temporary() + folder;
        EXPECT_TRUE(CreateDirectoryA(directory.c_str(), nullptr)) << directory << " is there already";
        m_planted.push_back(directory);
        const std::string path = directory + "\\" + file;
        WriteWholeFile(path, "left by an earlier run");
        return path;
    }
    std::string PlantedFile(const std::string& name)
    {
        const std::string path = Temporary() + name;
        WriteWholeFile(path, "not a folder");
        m_planted.push_back(path);
        return path;
    }

    UninstallerCopies m_copies;
    PendingDeletionsGuard m_pending;
    std::vector<std::string> m_planted;
};

TEST_F(LeftoverCopies, TheNextRunOfEitherProgramSweepsThemAndTheirQueueButNothingElse)
{
    struct Case {
        const char* program;
        bool installFirst;
        ProcessOutput (*run)();
    };
    const Case cases[] = {
        {"installer", false, &LeftoverCopies::Install},
        {"uninstaller", true, &LeftoverCopies::Uninstall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
        if (c.installFirst) {
            ASSERT_EQ(0u, Install().exitCode);
        }
        const std::string numbered = PlantQueued(std::string(UninstallerFolderName) + "0042", "uninst0042.exe");
        const std::string another = PlantQueued(std::string(UninstallerFolderName) + "7777", "uninst.exe");
        // An older run's queue of a folder that is gone already.
        const std::string gone = Temporary() + UninstallerFolderName + "1234";
        ASSERT_TRUE(Queue(gone + "\\uninst.exe") && Queue(gone));
        // Not ours: other names under the same start, our name elsewhere.
        const std::string otherName = Plant(std::string(UninstallerFolderName) + "er", "keep.exe");
        ASSERT_TRUE(Queue(otherName));
        const std::string fewDigits = Plant(std::string(UninstallerFolderName) + "12", "keep.exe");
        const std::string aFile = PlantedFile(std::string(UninstallerFolderName) + "0099");
        const std::string elsewhere = std::string(kRoot) + "\\" + UninstallerFolderName + "\\uninst.exe";
        ASSERT_TRUE(Queue(elsewhere));

        ProcessOutput run = c.run();

        EXPECT_EQ(0u, run.exitCode) << run.out;
        for (const std::string& path : {numbered, another, gone + "\\uninst.exe"}) {
            const std::string folder = path.substr(0, path.rfind('\\'));
            EXPECT_FALSE(DirectoryExists(folder)) << folder;
            EXPECT_FALSE(IsQueued(path)) << path;
            EXPECT_FALSE(IsQueued(folder)) << folder;
        }
        EXPECT_TRUE(FileExists(otherName) && IsQueued(otherName));
        EXPECT_TRUE(FileExists(fewDigits));
        EXPECT_TRUE(FileExists(aFile));
        EXPECT_TRUE(IsQueued(elsewhere));
        // What is left of ours is this run's own copy (an uninstaller cannot
        // delete its own), queued once with its folder, and no restart owed.
        const std::vector<std::string> left = CopyDeletions();
        if (c.installFirst) {
            ASSERT_EQ(1u, m_copies.Fresh().size());
            const std::string copy = m_copies.Fresh()[0];
            EXPECT_EQ(std::vector<std::string>({copy, copy.substr(0, copy.rfind('\\'))}), left);
        } else {
            EXPECT_EQ(std::vector<std::string>{}, left);
            EXPECT_EQ(std::vector<std::string>{}, m_copies.Fresh());
        }
        for (const std::string& path : m_planted)
            RemoveTree(path);
        m_planted.clear();
    }
}

TEST_F(LeftoverCopies, ACopyInUseStaysWithItsFolderAndItsQueueUntilTheNextRunAfterIt)
{
    // One that runs, and one just written whose writer holds it as the
    // uninstaller does until its copy runs: open without delete sharing.
    const std::string running = PlantQueued(std::string(UninstallerFolderName) + "0043", "uninst.exe");
    ASSERT_TRUE(CopyFileA(BuildPath("OstraneDouble.exe").c_str(), running.c_str(), FALSE));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::string commandLine = Quoted(running);
    ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                               &startup, &info));
    RIDez::UniqueHandle process(info.hProcess);
    RIDez::UniqueHandle thread(info.hThread);
    const std::string written = PlantQueued(std::string(UninstallerFolderName) + "0044", "uninst.exe");
    RIDez::UniqueFile held(CreateFileA(written.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    const std::vector<std::string> queued = {running, Temporary() + UninstallerFolderName + "0043", written,
                                             Temporary() + UninstallerFolderName + "0044"};

    ProcessOutput first = Install();

    EXPECT_EQ(0u, first.exitCode) << first.out;
    EXPECT_TRUE(FileExists(running));
    EXPECT_TRUE(FileExists(written));
    EXPECT_EQ(queued, CopyDeletions());

    TerminateProcess(process.get(), 0);
    WaitForSingleObject(process.get(), 10000);
    held.reset();
    ProcessOutput next = Uninstall();

    EXPECT_EQ(0u, next.exitCode) << next.out;
    for (const std::string& path : queued) {
        EXPECT_FALSE(FileExists(path) || DirectoryExists(path)) << path;
        EXPECT_FALSE(IsQueued(path)) << path;
    }
}

TEST_F(LeftoverCopies, ManyUninstallationsLeaveNoMoreQueuedThanOne)
{
    std::vector<std::string> afterFirst;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(0u, Install().exitCode);
        ProcessOutput removal = Uninstall();
        // No restart is asked for the copies.
        ASSERT_EQ(0u, removal.exitCode) << removal.out;
        if (round == 0)
            afterFirst = CopyDeletions();
    }
    const std::vector<std::string> afterLast = CopyDeletions();
    // The last run's copy and its folder, each once.
    ASSERT_EQ(2u, afterFirst.size());
    EXPECT_EQ(afterFirst, afterLast);
    EXPECT_EQ(1u, m_copies.Fresh().size());
}

}  // namespace
