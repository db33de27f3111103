// Ground of the uninstaller's end-to-end tests: a site laid out and
// registered the way the installer leaves it (the six values of its
// Uninstall entry, the built uninst.exe in its directory), the uninstaller's
// copies in the temporary directory, the result channel an installer would
// hand it, and the pending-deletion list, all cleaned before and after.
#pragma once

#include "rudaz/Handles.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UninstallerCopies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

constexpr char UninstSite[] = "Ostrane-UnE2E";
constexpr char UninstScratch[] = "C:\\OstraneUninstE2E";

// The 4-byte block and the event of an installer's result channel.
class ResultChannel {
public:
    ResultChannel();
    // " -result=<hex> -done=<hex>"
    std::string Arguments() const;
    // The block's value once the event is set; ~0 when it is not set within timeoutMs.
    DWORD WaitForResult(DWORD timeoutMs);

private:
    RIDez::UniqueHandle m_block;
    RIDez::UniqueHandle m_done;
};

class UninstFixture : public ::testing::Test {
public:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Directory of the site: <scratch>\Ostrane-UnE2E.
    static std::string SiteDir();
    static std::string SiteFile(const std::string& name) { return SiteDir() + "\\" + name; }
    static std::string EntryKey();
    static std::string EntryKeyText();
    // The site's directory with uninst.exe, Ostrane.exe and the given data
    // files, and its entry with the commands the installer would record
    // for them (the directory first, each file, the main file, the key).
    void InstallSite(const std::vector<std::string>& dataFiles);
    // One value of the site's entry; an empty text deletes it.
    static void SetEntryValue(const char* name, const std::string& text);
    // The registered UninstallString: the quoted uninstaller, the site, a blank.
    static std::string UninstallString();

    // Uninstaller copies in the temporary directory that this test made.
    std::vector<std::string> NewTemporaryCopies() const { return m_copies.Fresh(); }
    static std::string TemporaryDirectory() { return UninstallerCopies::TemporaryDirectory(); }
    // The lines of a finished unattended removal of the site InstallSite
    // made, in the order the uninstaller works.
    static std::vector<std::string> RemovalLines(const std::vector<std::string>& dataFiles);

private:
    UninstallerCopies m_copies;
    PendingDeletionsGuard m_pending;
};
