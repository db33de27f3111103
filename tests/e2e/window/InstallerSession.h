// The real installer started without options, as a double-click starts it,
// and driven from this test program the way a user drives it: its window is
// found on the screen, controls are clicked and typed into, its boxes are
// answered. Output goes to files so the run can be looked at afterwards.
#pragma once

#include "rudaz/Handles.h"
#include "tests/support/TestWindows.h"

#include <windows.h>

#include <string>
#include <vector>

class InstallerSession {
public:
    // Starts the installer (the built one unless another path is given) and
    // waits for its window; a missing window fails the test. A session that
    // expects no window does not wait.
    explicit InstallerSession(const std::string& program = std::string(), bool expectWindow = true);
    // Ends a run the test left running.
    ~InstallerSession();
    InstallerSession(const InstallerSession&) = delete;
    InstallerSession& operator=(const InstallerSession&) = delete;

    DWORD ProcessId() const { return m_processId; }
    HWND Window() const { return m_window; }
    HWND Item(int id) const { return GetDlgItem(m_window, id); }

    void Click(int id);
    // Selects all of the box's text and types over it, key by key.
    void Type(int id, const std::string& text);
    // A mouse click on the text of a link (a static control).
    void ClickLink(int id);

    bool Checked(int id) const;
    bool Enabled(int id) const;
    bool Visible(int id) const;
    std::string Text(int id) const;
    int SiteRows() const;

    // Waits for the installer to end: its exit code (STILL_ACTIVE on timeout).
    DWORD WaitForExit(DWORD timeoutMs = 120000);
    // Standard output, after the end, without its closing "Log file: " line.
    std::string Output() const;
    std::string LogFile() const;  // the path that line named; empty without it
    std::string Errors() const;  // standard error, after the end

private:
    std::string m_outPath;
    std::string m_errPath;
    RIDez::UniqueHandle m_process;
    DWORD m_processId = 0;
    HWND m_window = nullptr;
};

// Waits until the window is gone.
bool WaitUntilGone(HWND window, DWORD timeoutMs);
