/*
 * Opens the installer window on a second thread, where the call blocks until the window ends, and
 * works it from the test's thread through window messages. The constructor starts the thread and
 * polls until it finds the dialog, and the other methods go through the handle found there.
 * Actions and queries are sent, not posted, so the window has dealt with each one before the next
 * line of a test runs. The result is to be read through WaitForEnd, once the thread is over.
 */
#include "tests/unit/ui/WindowDriver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

// A visible dialog with a control 1001, the location box, is the installer window; a message box
// has the same class but no such control. Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindThreadDialog(HWND window, LPARAM param)
{
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpA(className, "#32770") == 0 && IsWindowVisible(window) && GetDlgItem(window, 1001)) {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

WindowDriver::WindowDriver(const std::vector<InstalledSite>& sites, const std::string& location)
    : installDir(location), m_sites(sites), m_params{acceptEULA, installDir, runControlPanel, m_sites}
{
    m_thread.reset(CreateThread(nullptr, 0, Run, this, 0, &m_threadId));
    // At most 500 waits of 20 ms, so ten seconds. The wait is both the pause between looks and the
    // check for a thread that ended without showing a window.
    for (int i = 0; i < 500 && !m_window; ++i) {
        if (WaitForSingleObject(m_thread.get(), 20) == WAIT_OBJECT_0)
            break;
        EnumThreadWindows(m_threadId, FindThreadDialog, reinterpret_cast<LPARAM>(&m_window));
    }
    if (!m_window)
        ADD_FAILURE() << "the installer window did not appear";
}

WindowDriver::~WindowDriver()
{
    if (!m_ended && m_window && IsWindow(m_window))
        PostMessageA(m_window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The thread works on this object's fields, so they must outlive it.
    WaitForSingleObject(m_thread.get(), 10000);
}

DWORD WINAPI WindowDriver::Run(void* self)
{
    // An exception must not leave a thread function, as that would end the whole test process. It
    // becomes a test failure, and m_result stays -1.
    WindowDriver* driver = static_cast<WindowDriver*>(self);
    try {
        driver->m_result = OpenInstallerWindow(driver->m_params);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the window failed: " << e.what();
    }
    return 0;
}

int WindowDriver::WaitForEnd()
{
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_thread.get(), 10000));
    m_ended = true;
    return m_result;
}

void WindowDriver::Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }

void WindowDriver::TypeOver(int id, const std::string& text)
{
    SendMessageA(Item(id), EM_SETSEL, 0, -1);
    SendMessageA(Item(id), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void WindowDriver::TypeKeys(int id, const std::string& text)
{
    // A start of -1 drops the selection, so the characters add to the text instead of replacing
    // it.
    SendMessageA(Item(id), EM_SETSEL, -1, -1);
    for (char c : text)
        SendMessageA(Item(id), WM_CHAR, static_cast<unsigned char>(c), 1);
}

bool WindowDriver::Checked(int id) const { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool WindowDriver::Bold(int id) const
{
    // A control without a font of its own leaves the weight at 0 and counts as not bold.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(Item(id), WM_GETFONT, 0, 0));
    LOGFONTA description = {};
    GetObjectA(font, sizeof description, &description);
    return description.lfWeight >= FW_BOLD;
}

std::string WindowDriver::Text(int id) const
{
    char text[1024] = {};
    GetWindowTextA(Item(id), text, sizeof text);
    return text;
}

HWND WindowDriver::Focus() const
{
    // GetFocus() answers for the calling thread, and the window lives on another one.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(m_threadId, &info);
    return info.hwndFocus;
}

int WindowDriver::SiteRows() const { return static_cast<int>(SendMessageA(Item(1014), LVM_GETITEMCOUNT, 0, 0)); }

std::string WindowDriver::SiteCell(int row, int column) const
{
    char text[256] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(Item(1014), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

std::vector<int> WindowDriver::HighlightedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < SiteRows(); ++row) {
        NMLVCUSTOMDRAW draw = {};
        draw.nmcd.hdr.hwndFrom = Item(1014);
        draw.nmcd.hdr.idFrom = 1014;
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        draw.nmcd.dwItemSpec = row;
        // Both colours start as the default, so a row counts when the window's answer sets the
        // pair.
        draw.clrText = CLR_DEFAULT;
        draw.clrTextBk = CLR_DEFAULT;
        SendMessageA(m_window, WM_NOTIFY, 1014, reinterpret_cast<LPARAM>(&draw));
        if (draw.clrTextBk == GetSysColor(COLOR_HIGHLIGHT) && draw.clrText == GetSysColor(COLOR_HIGHLIGHTTEXT))
            rows.push_back(row);
    }
    return rows;
}

int WindowDriver::ControlSelectionCount() const
{
    return static_cast<int>(SendMessageA(Item(1014), LVM_GETSELECTEDCOUNT, 0, 0));
}

int DialogUnitsX(HWND dialog, int units)
{
    RECT r = {0, 0, units, 0};
    MapDialogRect(dialog, &r);
    return r.right;
}

int DialogUnitsY(HWND dialog, int units)
{
    RECT r = {0, 0, 0, units};
    MapDialogRect(dialog, &r);
    return r.bottom;
}

RECT ChildRect(HWND control)
{
    RECT r = {};
    GetWindowRect(control, &r);
    // Two points: the rectangle's corners, mapped from the screen to the parent.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}
