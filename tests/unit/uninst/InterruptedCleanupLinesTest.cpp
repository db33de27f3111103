// The lines of the cleanup after a killed run as the installer's progress
// window is told them: the installer cleans up before its first file, with
// the window already open, and the window shows the console's last line,
// which it learns from the installer's one console path.
#include "uninst/InterruptedInstallation.h"

#include "installer/common/Console.h"
#include "installer/common/InstallationJournal.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const char kDirectory[] = "C:\\OstraneCleanupLinesUnit";
const char kSite[] = "OstraneCleanupLinesUnit";

Lines& Observed()
{
    static Lines lines;
    return lines;
}

void Observe(const std::string& line) { Observed().push_back(line); }

void PlantJournal(const std::string& commands)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, InstallationJournal::KeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, kSite, 0, REG_SZ, reinterpret_cast<const BYTE*>(commands.c_str()),
                   static_cast<DWORD>(commands.size() + 1));
    RegCloseKey(key);
}

TEST(InterruptedCleanupLines, EveryLineReachesTheInstallersConsoleObserver)
{
    RemoveTree(kDirectory);
    ASSERT_TRUE(CreateDirectoryA(kDirectory, nullptr));
    const std::string file = std::string(kDirectory) + "\\left.txt";
    WriteWholeFile(file, "x");
    PlantJournal(std::string(" \"-delDir=") + kDirectory + "\" \"-delFile=" + file + "\"");
    Observed().clear();

    SetConsoleLineObserver(Observe);
    StdoutCapture out;
    const JournalCleanup result = CleanUpInterruptedInstallation(kSite);
    const Lines written = out.Lines();
    SetConsoleLineObserver(nullptr);

    EXPECT_EQ(result, JournalCleanup::CleanedUp);
    EXPECT_EQ(written, (Lines{std::string("Cleaning up an interrupted installation of ") + kSite,
                              "Rollback: Deleting file '" + file + "' succeeded.",
                              std::string("Rollback: Removing directory '") + kDirectory + "' succeeded."}));
    EXPECT_EQ(Observed(), written);
    RemoveTree(kDirectory);
    InstallationJournal::Delete(kSite);
}

}  // namespace
