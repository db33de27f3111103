// The journal of a running installation as the next run reads it: what the
// string records, less what the run found, plus the undo of a step under way
// until the step records it itself; gone once the run ends; and every change
// flushed before the run goes on.
#include "actions/UninstallParams.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/InstallationJournal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr char Site[] = "Ostrane-JournalUnit";

std::string Stored()
{
    std::string commands;
    EXPECT_TRUE(InstallationJournal::Read(Site, commands));
    return commands;
}

TEST(InstallationJournal, HoldsWhatTheRollbackWouldUndoAtEveryStep)
{
    g_settings = InstallSettings();
    InstallationJournal::StartUninstallParams(std::string());
    InstallationJournal::Begin(Site, "\"-shareResWith=Quellmere\"");
    EXPECT_EQ(Stored(), "\"-shareResWith=Quellmere\"");

    AppendUninstallCommand(DelDir, "C:\\S");
    // A file that was there before is overwritten, never removed.
    AppendUninstallCommand(DelFile, "C:\\S\\found.cfg", false);
    EXPECT_EQ(Stored(), "\"-shareResWith=Quellmere\" \"-delDir=C:\\S\"");
    EXPECT_EQ(InstallationJournal::UninstallParams(), " \"-delDir=C:\\S\" \"-delFile=C:\\S\\found.cfg\"");

    // A step under way: its undo stands at the end until the step records it.
    RecordUndoAhead(UnregSvc, "C:\\S\\Ostrane.exe");
    EXPECT_EQ(Stored(), "\"-shareResWith=Quellmere\" \"-delDir=C:\\S\" \"-unregSvc=C:\\S\\Ostrane.exe\"");
    RecordUndoAhead(DelFile, "C:\\S\\a.lnk");
    AppendUninstallCommand(UnregSvc, "C:\\S\\Ostrane.exe");
    EXPECT_EQ(Stored(), "\"-shareResWith=Quellmere\" \"-delDir=C:\\S\" \"-unregSvc=C:\\S\\Ostrane.exe\""
                        " \"-delFile=C:\\S\\a.lnk\"");

    InstallationJournal::End();
    std::string commands;
    EXPECT_FALSE(InstallationJournal::Read(Site, commands));
    // Once the run has ended, nothing more is recorded.
    AppendUninstallCommand(DelFile, "C:\\S\\late.txt");
    EXPECT_FALSE(InstallationJournal::Read(Site, commands));
    g_settings = InstallSettings();
    InstallationJournal::StartUninstallParams(std::string());
}

// The journal as stored at each flush; "(none)" once it is deleted.
std::vector<std::string> g_flushed;

LONG WINAPI RecordingFlush(HKEY key)
{
    std::string commands;
    g_flushed.push_back(InstallationJournal::Read(Site, commands) ? commands : "(none)");
    return RegFlushKey(key);
}

TEST(InstallationJournal, EveryChangeIsFlushedAsItIsWritten)
{
    g_settings = InstallSettings();
    g_flushed.clear();
    InstallationJournal::g_flushKey = RecordingFlush;
    InstallationJournal::Begin(Site, "");
    AppendUninstallCommand(DelDir, "C:\\S");
    RecordUndoAhead(DelFile, "C:\\S\\a.lnk");
    AppendUninstallCommand(DelFile, "C:\\S\\a.lnk");
    InstallationJournal::End();
    InstallationJournal::g_flushKey = RegFlushKey;

    EXPECT_EQ(g_flushed, (std::vector<std::string>{"", " \"-delDir=C:\\S\"", " \"-delDir=C:\\S\" \"-delFile=C:\\S\\a.lnk\"",
                                                   " \"-delDir=C:\\S\" \"-delFile=C:\\S\\a.lnk\"", "(none)"}));
    g_settings = InstallSettings();
}

}  // namespace
