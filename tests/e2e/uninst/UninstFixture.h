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
#include <utility>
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

// The caption of the site's uninstaller window, from its display name.
constexpr char UninstWindowCaption[] = "Tessaro Ostrane-UnE2E 4.26 (remove only)";

// The uninstaller started without -unat, as the list of installed programs
// starts it, and the window that appears (the relocated copy's, for the
// registered path). Whatever of it still runs at the end is ended, so that a
// failed test leaves no window behind.
class WindowedUninstall {
public:
    explicit WindowedUninstall(const std::string& commandLine, const char* caption = UninstWindowCaption);
    ~WindowedUninstall();
    WindowedUninstall(const WindowedUninstall&) = delete;
    WindowedUninstall& operator=(const WindowedUninstall&) = delete;

    // Null when no window with the caption appeared within 20 s.
    HWND Window() const { return m_window; }
    HWND Item(int id) const { return GetDlgItem(m_window, id); }
    DWORD WindowProcessId() const { return m_windowProcessId; }
    // The list view's row texts.
    std::vector<std::string> Rows() const;
    // Clicks Remove and waits until Close is offered again; false when it
    // is not within 20 s.
    bool RemoveAndWait();
    // Clicks Cancel or Close; the exit codes of the window's process and of
    // the started one, ~0 for one that does not end within 20 s.
    std::pair<DWORD, DWORD> CloseAndWait();

private:
    RIDez::UniqueHandle m_started;
    RIDez::UniqueHandle m_windowProcess;
    DWORD m_windowProcessId = 0;
    HWND m_window = nullptr;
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
    // The journal a killed installation of the site leaves (as the
    // installation writes it: data with its terminating zero), and its
    // deletion; SetUp and TearDown delete it too.
    static void PlantJournal(DWORD type, const std::string& data);
    static void DeleteJournal();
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
