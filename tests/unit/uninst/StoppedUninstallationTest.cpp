// What a stopped uninstallation keeps for the next run: its own entry is
// deleted last of all but for the uninstaller it starts and the directories
// that hold that, and the parameter string written back lists exactly what
// was not carried out, with what tells the next run what is shared.
#include "uninst/StoppedUninstallation.h"

#include <gtest/gtest.h>

namespace {

const std::string Entry = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrane-Lab";

UninstParam Parsed(const std::string& text)
{
    UninstParam list;
    EXPECT_TRUE(list.ParseParams(text)) << text;
    return list;
}

TEST(StoppedUninstallation, OnlyTheSitesOwnEntryIsDeletedLast)
{
    const struct {
        const char* what;
        std::string key;
        DWORD kind;
    } cases[] = {
        {"its own entry", Entry, DelOwnEntry},
        // as an earlier installer may have spelled it
        {"its own entry in other case", "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                                        "Uninstall\\OSTRANE-LAB", DelOwnEntry},
        {"another site's entry", Entry + "2", DelRegKey},
        {"a key below its entry", Entry + "\\Sub", DelRegKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UninstParam list = Parsed(" \"-delRegKey=" + c.key + "\"");
        DeferOwnEntryDeletion(list, "Ostrane-Lab");
        EXPECT_EQ(list.Entries().at(0).kind, c.kind);
    }
}

// Only the program the entry starts, and the directories it lies in at any
// depth, wait for the entry; written back, they are the commands they were.
TEST(StoppedUninstallation, OnlyTheEntrysUninstallerAndWhatHoldsItAreDeletedAfterTheEntry)
{
    const std::string uninstaller = "C:\\Srv\\Lab\\uninst.exe";
    const struct {
        const char* what;
        std::string command;
        DWORD kind;
    } cases[] = {
        {"the uninstaller", "-delFile=C:\\Srv\\Lab\\uninst.exe", DelOwnUninstaller},
        {"the uninstaller in other case", "-delFile=c:\\srv\\LAB\\Uninst.EXE", DelOwnUninstaller},
        {"the uninstaller as a long path", "-delFile=\\\\?\\C:\\Srv\\Lab\\uninst.exe", DelOwnUninstaller},
        {"another file beside it", "-delFile=C:\\Srv\\Lab\\ostrctrl.exe", DelFile},
        {"its directory", "-delDir=C:\\Srv\\Lab", DelOwnDirectory},
        {"the parent of its directory", "-delDir=C:\\SRV", DelOwnDirectory},
        {"a directory whose name begins like its own", "-delDir=C:\\Srv\\La", DelDir},
        {"a directory below its own", "-delDir=C:\\Srv\\Lab\\logs", DelDir},
        {"a directory that names it as a file", "-delDir=C:\\Srv\\Lab\\uninst.exe", DelDir},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = " \"" + c.command + "\"";
        UninstParam list = Parsed(text);
        DeferOwnUninstallerDeletion(list, uninstaller);
        EXPECT_EQ(list.Entries().at(0).kind, c.kind);
        EXPECT_EQ(CommandText(list.Entries().at(0)), text);
    }
}

TEST(StoppedUninstallation, RemainingParamsCompleteTheRemovalFromWhereItStopped)
{
    UninstParam loaded = Parsed("\"-shareResWith=Quellmere\" \"-execNow=C:\\x.exe\" \"-unregSvc=C:\\S\\Ostrane.exe\""
                                " \"-delFile=C:\\S\\a.txt\" \"-rstFileAssoc=.osf:Tessaro.Ostrane.4.26.Settings\""
                                " \"-delRegKey=" + Entry + "\"");
    DeferOwnEntryDeletion(loaded, "Ostrane-Lab");
    // The run got through the services and main files: what is left.
    UninstParam remaining;
    remaining.Append(DelFile, "C:\\S\\a.txt");
    remaining.Append(Reassociate, ".osf:Quellmere.Settings");
    remaining.Append(DelOwnEntry, Entry);
    EXPECT_EQ(RemainingParams(loaded, remaining),
              " \"-shareResWith=Quellmere\" \"-execNow=C:\\x.exe\" \"-rstFileAssoc=.osf:Tessaro.Ostrane.4.26.Settings\""
              " \"-delFile=C:\\S\\a.txt\" \"-delRegKey=" + Entry + "\"");
    // Read again, it is the same work.
    UninstParam again = Parsed(RemainingParams(loaded, remaining));
    DeferOwnEntryDeletion(again, "Ostrane-Lab");
    ASSERT_EQ(again.Entries().size(), 5u);
    EXPECT_EQ(again.Entries().back().kind, DelOwnEntry);
}

}  // namespace
