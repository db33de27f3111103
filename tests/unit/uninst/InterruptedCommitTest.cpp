// A replacement ended outright between two writes of its commit, or of the
// drop that -noRollback makes of a failed one: the run stops there (the
// process is terminated, as a power cut ends it) and the next run's cleanup
// must leave the new site as it stands and only delete what was kept: no
// line, no old file, entry or key written back. Each order of the writes is
// what makes that so; the stops are the product's own, null there.
#include "uninst/InterruptedInstallation.h"

#include "installer/ActionList.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/InstallationJournal.h"
#include "shared/PreviousSite.h"
#include "tests/support/HoldingFolders.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const char kSite[] = "Ostrane-CommitUnit";
const char kRoot[] = "C:\\OstraneCommitUnit";
const char kDir[] = "C:\\OstraneCommitUnit\\Ostrane-CommitUnit";
const char kEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrane-CommitUnit";
const char kProductKey[] = "SOFTWARE\\OstraneCommitUnit";
const char kRecord[] = "SOFTWARE\\Tessaro\\Installation journal\\Ostrane-CommitUnit";

std::string SiteFile(const char* name) { return std::string(kDir) + "\\" + name; }

void PowerCut() { TerminateProcess(GetCurrentProcess(), 9); }

class InterruptedCommit : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clean();
        // The old site: a file, its entry, and a key its parameters name.
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
        ASSERT_TRUE(CreateDirectoryA(kDir, nullptr));
        WriteWholeFile(SiteFile("old.txt"), "old");
        SetRegistryString(HKEY_LOCAL_MACHINE, kProductKey, "Setting", "old");
        SetRegistryString(HKEY_LOCAL_MACHINE, kEntry, "InstallDir", kDir);
        SetRegistryString(HKEY_LOCAL_MACHINE, kEntry, "UninstallParam",
                          " \"-delFile=" + SiteFile("old.txt") + "\" \"-delRegKey=HKEY_LOCAL_MACHINE\\" +
                              kProductKey + "\"");
    }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        g_settings = InstallSettings();
        InstallationJournal::Delete(kSite);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kRecord);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kEntry);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kProductKey);
        RemoveHoldingFolders(kSite);
        RemoveTree(kRoot);
    }

    // The replacing run, up to its commit (or, failed under -noRollback,
    // its drop, as the list's end makes it), in this process: the old site
    // is kept and removed, the new one writes its file with a journal.
    // Through the installation's list, as a run does it, or the kept
    // site's own commit alone.
    static void ReplaceAndCommit(bool noRollback, bool throughList)
    {
        g_settings.noRollback = noRollback;
        if (throughList) {
            ActionList* list = new ActionList;
            KeepAndReplace(list->ReplacedSite());
            if (noRollback)
                delete list;
            else
                list->Commit(SiteFile("Ostrane.exe"), [] {});
            TerminateProcess(GetCurrentProcess(), 0);
        }
        PreviousSite* previous = new PreviousSite;
        KeepAndReplace(*previous);
        previous->Commit(SiteFile("Ostrane.exe"));
        TerminateProcess(GetCurrentProcess(), 0);
    }

    static void KeepAndReplace(PreviousSite& previous)
    {
        previous.Keep(kSite, "4.26");
        if (!previous.IsKept())
            TerminateProcess(GetCurrentProcess(), 1);
        DeleteFileA(SiteFile("old.txt").c_str());
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kEntry);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kProductKey);
        InstallationJournal::Begin(kSite, std::string());
        WriteWholeFile(SiteFile("new.txt"), "new");
        InstallationJournal::Record(" \"-delFile=" + SiteFile("new.txt") + "\"", true);
    }

    PendingDeletionsGuard m_pending;
};

TEST_F(InterruptedCommit, NextRunOnlyDeletesWhatTheCommittedRunKept)
{
    const struct {
        const char* instant;
        void (**stop)();
        bool noRollback;
        bool throughList;
    } cases[] = {
        // The journal would undo the new site, had it not been marked first:
        // the installation's list commits the two first, ...
        {"list: marked, journal still there", &PreviousSiteStop::markedBeforeJournalEnd, false, true},
        // ... and so does the kept site's own commit.
        {"marked, journal still there", &PreviousSiteStop::markedBeforeJournalEnd, false, false},
        // The journal would undo the new site, had it not gone first.
        {"journal gone, record still there", &PreviousSiteStop::journalEndedBeforeRecordDeletion, false, false},
        // The record would give back from a folder already emptied.
        {"-noRollback: marked, holding folder still there", &PreviousSiteStop::markedBeforeFolderDeletion, true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instant);
        SetUp();
        EXPECT_EXIT(
            {
                *c.stop = PowerCut;
                ReplaceAndCommit(c.noRollback, c.throughList);
            },
            ::testing::ExitedWithCode(9), "");
        // No assertion in this loop: the death test's child runs the rows
        // before its own too, without their stops, and must get to its own.

        StdoutCapture out;
        const JournalCleanup result = CleanUpInterruptedInstallation(kSite);
        const std::vector<std::string> lines = out.Lines();

        EXPECT_EQ(JournalCleanup::CleanedUp, result);
        EXPECT_EQ(std::vector<std::string>(), lines);
        EXPECT_EQ("new", ReadWholeFile(SiteFile("new.txt")));
        EXPECT_FALSE(FileExists(SiteFile("old.txt")));
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kEntry));
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kProductKey));
        std::string journal;
        EXPECT_FALSE(InstallationJournal::Read(kSite, journal)) << journal;
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kRecord));
        for (const std::string& folder : HoldingFolderNames(kSite))
            EXPECT_FALSE(DirectoryExists(folder)) << folder;
    }
}

}  // namespace
