/*
 * Runs the uninstaller's dialog and keeps the removal off its thread. OnInit attaches the log to
 * the list, prepares the run and lets the lock go; OnRemove takes the lock again, sets the running
 * flag and starts the worker, which calls Uninstaller::Remove. A timer polls that flag, and once
 * it is cleared OnTimer releases the lock and enables Close. The uninstaller is shared by both
 * threads, so the flag has to be set before the worker starts, and the window object has to
 * outlive the worker.
 */
#include "uninst/UninstWindow.h"

#include "uninst/UninstResources.h"
#include "uninst/UninstTexts.h"

#include "rudaz/Handles.h"

#include <commctrl.h>

namespace {

const UINT_PTR kPollTimer = 1;
const UINT kPollMilliseconds = 300;
const int kIconSize = 16;

// The edges each control keeps its distance to when the window is resized.
enum Anchor : unsigned { Left = 1, Top = 2, Right = 4, Bottom = 8 };

// Every layout starts from the initial rectangle and not from the current one, so repeated
// resizing cannot add up errors.
struct AnchoredControl {
    int id;
    unsigned anchors;
    RECT initial;  // client coordinates at creation
};

class UninstWindow {
public:
    UninstWindow(Uninstaller& uninstaller, UninstallerLock& lock) : m_uninstaller(uninstaller), m_lock(lock) {}
    ~UninstWindow()
    {
        // The worker has cleared the running flag, but may not have returned.
        if (m_worker)
            WaitForSingleObject(m_worker.get(), INFINITE);
        if (m_images)
            ImageList_Destroy(m_images);
    }

    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void OnInit(HWND dialog);
    void OnRemove();
    void OnTimer();
    void OnSize();
    void SetUpListView();
    static DWORD WINAPI Worker(void* self);

    Uninstaller& m_uninstaller;
    UninstallerLock& m_lock;
    HWND m_dialog = nullptr;
    HIMAGELIST m_images = nullptr;
    // Stays set after the worker has ended, which is how OnRemove knows that a removal was already
    // started. It is still null after a refused lock, so Remove can be pressed again.
    RIDez::UniqueHandle m_worker;
    SIZE m_initialClient = {};
    SIZE m_minimumTrack = {};
    AnchoredControl m_controls[4] = {
        {IDC_LOG_GROUP, Left | Top | Right | Bottom, {}},
        {IDC_LOG_LIST, Left | Top | Right | Bottom, {}},
        {IDOK, Right | Bottom, {}},
        {IDCANCEL, Right | Bottom, {}},
    };
};

void UninstWindow::SetUpListView()
{
    HWND list = GetDlgItem(m_dialog, IDC_LOG_LIST);
    m_images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 3, 0);
    // In the order of the severities: information, warning, error.
    const LPCSTR icons[] = {IDI_INFORMATION, IDI_WARNING, IDI_ERROR};
    for (LPCSTR icon : icons) {
        HICON image = static_cast<HICON>(LoadImageA(nullptr, icon, IMAGE_ICON, kIconSize, kIconSize, LR_SHARED));
        // ImageList_AddIcon copies the image, and the icons are shared system ones, so none of
        // them is destroyed here.
        ImageList_AddIcon(m_images, image ? image : LoadIconA(nullptr, icon));
    }
    ListView_SetImageList(list, m_images, LVSIL_SMALL);
    RECT client;
    GetClientRect(list, &client);
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH;
    column.cx = client.right - client.left;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    // Has to come before Prepare, whose lines would otherwise miss the list.
    m_uninstaller.Log().AttachListView(list);
}

void UninstWindow::OnInit(HWND dialog)
{
    // Set first because SetUpListView finds the list through it.
    m_dialog = dialog;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HICON big = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_UNINSTALLER), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    HICON small = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_UNINSTALLER), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));

    RECT client;
    GetClientRect(dialog, &client);
    m_initialClient = {client.right, client.bottom};
    RECT window;
    GetWindowRect(dialog, &window);
    // The size the dialog is created with becomes the smallest one it can be dragged to.
    m_minimumTrack = {window.right - window.left, window.bottom - window.top};
    for (AnchoredControl& control : m_controls) {
        HWND child = GetDlgItem(dialog, control.id);
        GetWindowRect(child, &control.initial);
        // Converts the rectangle from screen to client coordinates by treating it as its two
        // corner points.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&control.initial), 2);
    }

    SetUpListView();
    // Still hidden: the window appears with the cleanup's lines in its list.
    const bool prepared = m_uninstaller.Prepare();
    m_lock.LetGoUntilNextChange();
    // Read after Prepare, since loading the entry replaces the default caption with the product's
    // display name.
    SetWindowTextA(dialog, m_uninstaller.Log().Caption().c_str());
    if (prepared)
        m_uninstaller.WriteStatusLines(true);
    // Prepare can return true although the entry did not load, so this is asked separately. Only
    // Close is left then, and the Enter key is given to it.
    if (!m_uninstaller.Loaded()) {
        ShowWindow(GetDlgItem(dialog, IDOK), SW_HIDE);
        SetDlgItemTextA(dialog, IDCANCEL, UninstText::CloseLabel);
        SendMessageA(dialog, DM_SETDEFID, IDCANCEL, 0);
    }
}

void UninstWindow::OnRemove()
{
    if (m_uninstaller.Running() || m_worker || !m_uninstaller.Loaded())
        return;
    if (!m_lock.TakeForChange()) {
        m_uninstaller.Log().ShowBox(m_dialog, UninstText::AnotherRunGoesOn, Severity::Error);
        m_uninstaller.SetResult(UninstAnotherRunGoesOn);
        return;
    }
    HWND close = GetDlgItem(m_dialog, IDCANCEL);
    HWND remove = GetDlgItem(m_dialog, IDOK);
    SetFocus(close);
    SetWindowTextA(close, UninstText::CloseLabel);
    EnableWindow(close, FALSE);
    EnableWindow(remove, FALSE);
    ShowWindow(remove, SW_HIDE);
    // Must precede CreateThread: the worker clears the flag when it is done, and setting it after
    // a quick worker had ended would leave OnTimer waiting for ever.
    m_uninstaller.SetRunning();
    DWORD threadId = 0;
    m_worker.reset(CreateThread(nullptr, 0, &UninstWindow::Worker, this, 0, &threadId));
    if (!m_worker) {
        // Without a worker nothing would ever clear the flag.
        m_uninstaller.Remove();
    }
    // Needed without a worker too: Remove has then run on this thread and cleared the flag, and
    // the first tick lets the lock go and enables Close.
    SetTimer(m_dialog, kPollTimer, kPollMilliseconds, nullptr);
}

DWORD WINAPI UninstWindow::Worker(void* self)
{
    static_cast<UninstWindow*>(self)->m_uninstaller.Remove();
    return 0;
}

void UninstWindow::OnTimer()
{
    if (m_uninstaller.Running())
        return;
    KillTimer(m_dialog, kPollTimer);
    m_lock.LetGoUntilNextChange();
    HWND close = GetDlgItem(m_dialog, IDCANCEL);
    EnableWindow(close, TRUE);
    SendMessageA(m_dialog, DM_SETDEFID, IDCANCEL, 0);
    SetFocus(close);
}

// Adds the growth of the client area to the edges a control is anchored to. With the client 50
// wider and 20 higher, the buttons move by 50 and 20 at their old size, while the group and the
// list keep their upper left corner and stretch.
void UninstWindow::OnSize()
{
    RECT client;
    GetClientRect(m_dialog, &client);
    const int dx = client.right - m_initialClient.cx;
    const int dy = client.bottom - m_initialClient.cy;
    HDWP positions = BeginDeferWindowPos(4);
    for (const AnchoredControl& control : m_controls) {
        RECT r = control.initial;
        if (control.anchors & Right) {
            r.right += dx;
            if (!(control.anchors & Left))
                r.left += dx;
        }
        if (control.anchors & Bottom) {
            r.bottom += dy;
            if (!(control.anchors & Top))
                r.top += dy;
        }
        HWND child = GetDlgItem(m_dialog, control.id);
        // DeferWindowPos may return another handle, or null when it fails. After a null the
        // remaining controls are skipped and the batch must not be ended.
        if (positions)
            positions = DeferWindowPos(positions, child, nullptr, r.left, r.top, r.right - r.left,
                                       r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (positions)
        EndDeferWindowPos(positions);
    InvalidateRect(m_dialog, nullptr, TRUE);
}

INT_PTR CALLBACK UninstWindow::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        reinterpret_cast<UninstWindow*>(lParam)->OnInit(dialog);
        return TRUE;
    }
    auto* window = reinterpret_cast<UninstWindow*>(GetWindowLongPtrA(dialog, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find no pointer stored yet and are left to the
    // default handling.
    if (!window)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            window->OnRemove();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            // Leaving while commands run would cut them off half done.
            if (!window->m_uninstaller.Running())
                EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    case WM_TIMER:
        if (wParam == kPollTimer) {
            window->OnTimer();
            return TRUE;
        }
        break;
    case WM_SIZE:
        // A minimized window has no useful client area to compute a layout from.
        if (wParam != SIZE_MINIMIZED)
            window->OnSize();
        return TRUE;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // Zero until OnInit has measured the window; the system's own limits hold until then.
        if (window->m_minimumTrack.cx > 0) {
            limits->ptMinTrackSize.x = window->m_minimumTrack.cx;
            limits->ptMinTrackSize.y = window->m_minimumTrack.cy;
        }
        return TRUE;
    }
    default:
        break;
    }
    return FALSE;
}

}  // namespace

void ShowUninstallerWindow(Uninstaller& uninstaller, UninstallerLock& lock)
{
    // The plain form: the -Ex one is missing from the oldest shells.
    InitCommonControls();
    UninstWindow window(uninstaller, lock);
    INT_PTR shown = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_UNINSTALLER), nullptr,
                                    &UninstWindow::DialogProc, reinterpret_cast<LPARAM>(&window));
    // The list control is gone with the dialog, so the log is detached before anything more is
    // written.
    uninstaller.Log().AttachListView(nullptr);
    if (shown == -1) {
        // Load only reads the entry, and returns at once if that was done before. When it fails it
        // sets result 11 or 12, which the test below keeps.
        uninstaller.Load();
        uninstaller.WriteStatusLines(false);
        uninstaller.Log().Write(UninstText::WindowFailed, Severity::Error);
        if (uninstaller.Result() == UninstCompleted)
            uninstaller.SetResult(UninstStopped);
    }
}
