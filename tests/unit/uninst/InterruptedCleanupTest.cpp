// The cleanup after a killed installation, from the journal that run left:
// for the default site beside the sibling product, what the sibling's own
// entry lists stays, as the uninstaller's run would leave it; and a cleanup
// that stops on the way keeps the journal, so that the next run finishes
// what is left.
#include "uninst/InterruptedInstallation.h"

#include "installer/InstallationSequence.h"
#include "installer/common/InstallationJournal.h"
#include "rudaz/Handles.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string Quote(const std::string& command) { return " \"" + command + "\""; }

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A run of site that recorded each command and was then ended outright: its
// journal stays, nothing of it is undone (the fixture ends it afterwards).
void RecordAndBeKilled(const std::string& site, const std::string& initial, const std::vector<std::string>& commands)
{
    InstallationJournal::Begin(site, initial);
    for (const std::string& command : commands)
        InstallationJournal::Record(command, true);
}

class InterruptedCleanup : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    void Clean()
    {
        InstallationJournal::End();
        for (const char* site : {"Ostrane", "Ostrane-CleanupUnit"}) {
            InstallationJournal::Delete(site);
            DeleteRegistryTree(HKEY_LOCAL_MACHINE, std::string(InstallationJournal::KeyPath) + "\\" + site);
        }
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "Quellmere");
        RemoveTree(kRoot);
    }

    static constexpr char kRoot[] = "C:\\OstraneCleanupUnit";
    PendingDeletionsGuard m_pending;
};

// The default site's journal opens with the resource-sharing command, as
// its uninstall parameters do: the sibling's directory, which the killed run
// had made, is skipped; what the site alone had goes.
TEST_F(InterruptedCleanup, DefaultSiteLeavesWhatTheSiblingProductListsToIt)
{
    const std::string root = kRoot;
    const std::string dir = root + "\\Server";
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    WriteWholeFile(dir + "\\a.cfg", "a");
    SetRegistryString(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "Quellmere", "DisplayName", "Tessaro Quellmere 2.0");
    SetRegistryString(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "Quellmere", "UninstallParam",
                      Quote("-delDir=" + root));
    RecordAndBeKilled("Ostrane", InitialUninstallParams("Ostrane"),
                      {Quote("-delDir=" + dir), Quote("-delDir=" + root), Quote("-delFile=" + dir + "\\a.cfg")});

    StdoutCapture out;
    const JournalCleanup result = CleanUpInterruptedInstallation("Ostrane");
    const std::vector<std::string> lines = out.Lines();

    EXPECT_EQ(JournalCleanup::CleanedUp, result);
    EXPECT_TRUE(Contains(lines, "Rollback: Skipping directory deletion '" + root +
                                    "': The specified directory is also used by the other products."))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(DirectoryExists(root));
    EXPECT_FALSE(DirectoryExists(dir));
    std::string journal;
    EXPECT_FALSE(InstallationJournal::Read("Ostrane", journal)) << journal;
}

// The main file is held: the cleanup stops there and keeps the journal; run
// again once the file is free, it undoes the rest and deletes the journal.
TEST_F(InterruptedCleanup, StoppedCleanupKeepsTheJournalForTheNextRun)
{
    const std::string site = "Ostrane-CleanupUnit";
    const std::string dir = std::string(kRoot) + "\\" + site;
    ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    for (const char* name : {"Ostrane.exe", "a.cfg"})
        WriteWholeFile(dir + "\\" + name, name);
    RecordAndBeKilled(site, std::string(),
                      {Quote("-delDir=" + dir), Quote("-delFile=" + dir + "\\a.cfg"),
                       Quote("-delMainFile=" + dir + "\\Ostrane.exe")});
    std::string recorded;
    ASSERT_TRUE(InstallationJournal::Read(site, recorded));

    {
        RIDez::UniqueFile held(
            CreateFileA((dir + "\\Ostrane.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        StdoutCapture out;
        const JournalCleanup stopped = CleanUpInterruptedInstallation(site);
        const std::vector<std::string> lines = out.Lines();
        EXPECT_EQ(JournalCleanup::Stopped, stopped);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ("ERROR: The interrupted installation of " + site +
                      " cannot be cleaned up completely; its journal is kept, aborting",
                  lines.back());
        std::string kept;
        EXPECT_TRUE(InstallationJournal::Read(site, kept));
        EXPECT_EQ(recorded, kept);
        EXPECT_TRUE(FileExists(dir + "\\a.cfg"));
    }

    StdoutCapture out;
    EXPECT_EQ(JournalCleanup::CleanedUp, CleanUpInterruptedInstallation(site));
    out.Stop();
    EXPECT_FALSE(DirectoryExists(dir));
    std::string left;
    EXPECT_FALSE(InstallationJournal::Read(site, left)) << left;
}

}  // namespace
