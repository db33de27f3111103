// The installer window run in the test process, on a thread of its own, and
// driven from the test's thread with the messages a user's actions produce:
// clicks, typed characters, the agreement box, the close box.
#pragma once

#include "installer/common/InstalledSite.h"
#include "rudaz/Handles.h"
#include "ui/InstallerWindow.h"

#include <windows.h>

#include <string>
#include <vector>

class WindowDriver {
public:
    // Opens the window with these sites and location, the agreement not yet
    // accepted and the control panel wanted, as the driver does.
    WindowDriver(const std::vector<InstalledSite>& sites, const std::string& location);
    // Cancels the window if the test left it open.
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    HWND Window() const { return m_window; }
    HWND Item(int id) const { return GetDlgItem(m_window, id); }

    void Click(int id);
    // Replaces the text as typing over a selection of all of it would.
    void TypeOver(int id, const std::string& text);
    // One character after another, each with its own change notification.
    void TypeKeys(int id, const std::string& text);

    bool Checked(int id) const;
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != 0; }
    bool Visible(int id) const { return IsWindowVisible(Item(id)) != 0; }
    bool Bold(int id) const;
    std::string Text(int id) const;
    HWND Focus() const;
    std::string Location() const { return Text(1001); }
    std::string Caption() const { return Text(IDOK); }

    int SiteRows() const;
    std::string SiteCell(int row, int column) const;
    // The rows the list paints in the highlight colours (asked as the list
    // asks its parent before it paints each row).
    std::vector<int> HighlightedRows() const;
    // Rows selected in the list control itself.
    int ControlSelectionCount() const;

    // Waits for the window to end; the value it ended with.
    int WaitForEnd();

    // What the window handed back.
    bool acceptEULA = false;
    std::string installDir;
    bool runControlPanel = true;

private:
    static DWORD WINAPI Run(void* self);

    std::vector<InstalledSite> m_sites;
    InstallerWindowParams m_params;
    RIDez::UniqueHandle m_thread;
    DWORD m_threadId = 0;
    HWND m_window = nullptr;
    int m_result = -1;
    bool m_ended = false;
};

// The installer window's client rectangle in dialog units made pixels.
int DialogUnitsX(HWND dialog, int units);
int DialogUnitsY(HWND dialog, int units);
// A control's rectangle in its parent's client coordinates.
RECT ChildRect(HWND control);
