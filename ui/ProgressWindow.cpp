/*
 * Shows a small modeless dialog with an icon, a step text and a progress bar while the thread that
 * owns it is busy working. The constructor creates the dialog, whose WM_INITDIALOG adds the
 * controls, and then shows and paints it. Show forwards only what changed and calls Pump, which is
 * the only place here where waiting messages are handled. The dialog ignores close and cancel
 * requests, so it stays until the destructor destroys it.
 */
#include "ui/ProgressWindow.h"

#include "ZeDezOva/TextConversion.h"
#include "installer/common/Product.h"
#include "ui/CenterWindow.h"
#include "ui/DialogTemplateBuilder.h"
#include "ui/DialogUnits.h"
#include "ui/InstallerWindowIds.h"

#include <commctrl.h>

namespace {

// In dialog units.
constexpr short WindowWidth = 260;
// The bar ends at Margin + 24 = 31 units, and a bottom margin of 7 makes 38.
constexpr short WindowHeight = 38;
constexpr int Margin = 7;
// The icon ends at Margin + 21 = 28 units, which leaves a gap of 10 before the text.
constexpr int TextLeft = 38;

// The rectangle holds edges in dialog units, not a size. Width and height are taken after the
// conversion to pixels, and the control gets the dialog's font, which a window made by hand does
// not inherit.
HWND AddControl(HWND window, const char* className, DWORD style, int id, RECT units)
{
    RECT pixels = DialogRectToPixels(window, units);
    HWND control = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, pixels.left, pixels.top,
                                   pixels.right - pixels.left, pixels.bottom - pixels.top, window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                   nullptr);
    if (control)
        SendMessageA(control, WM_SETFONT, SendMessageA(window, WM_GETFONT, 0, 0), FALSE);
    return control;
}

void Initialise(HWND window)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // LR_SHARED leaves the icons to the system, so nothing here destroys them.
    HANDLE large = LoadImageA(instance, MAKEINTRESOURCEA(IDI_WINDOW_LARGE), IMAGE_ICON, 0, 0, LR_SHARED);
    HANDLE small = LoadImageA(instance, MAKEINTRESOURCEA(IDI_WINDOW_SMALL), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                              GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    if (large)
        SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    if (small)
        SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    HWND icon = AddControl(window, "STATIC", SS_ICON, ProgressIconId, {Margin, Margin, Margin + 21, Margin + 20});
    if (icon && large)
        SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(large), 0);
    const int right = WindowWidth - Margin;
    AddControl(window, "STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_PATHELLIPSIS, ProgressStepId,
               {TextLeft, Margin + 1, right, Margin + 10});
    HWND bar = AddControl(window, PROGRESS_CLASSA, 0, ProgressBarId, {TextLeft, Margin + 14, right, Margin + 24});
    if (bar)
        SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, ProgressWindowRange));
    CenterWindow(window, CenterOn::WorkArea);
}

INT_PTR CALLBACK ProgressWindowProc(HWND window, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        Initialise(window);
        return TRUE;
    case WM_CLOSE:
        // No way out of a run half done: Alt+F4 is ignored.
        return TRUE;
    case WM_COMMAND:
        // Escape sends IDCANCEL; there is nothing to cancel.
        return TRUE;
    }
    return FALSE;
}

}  // namespace

std::string ProgressWindowTitle() { return std::string("Installing ") + ProductName + " " + ProductVersion; }

ProgressWindow::ProgressWindow()
{
    // Registers the progress bar's class, without which AddControl could not create the bar.
    InitCommonControls();
    DialogTemplateBuilder builder(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFOREGROUND, WS_EX_APPWINDOW, 0, 0, 0,
                                  WindowWidth, WindowHeight);
    builder.SetTitle(AnsiToWide(ProgressWindowTitle()));
    builder.SetFont(8, L"MS Shell Dlg");
    m_window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), builder.Template(), nullptr,
                                          ProgressWindowProc, 0);
    if (!m_window)
        return;
    // The template lacks WS_VISIBLE, so the window appears only after its controls are placed.
    // UpdateWindow paints it now, because messages are not pumped until the first Show.
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
}

ProgressWindow::~ProgressWindow()
{
    if (m_window)
        DestroyWindow(m_window);
}

// Repeated values are not sent again, which avoids needless repainting: going from 250 to 251
// within one step only moves the bar. The initial -1 lets a first position of 0 through.
void ProgressWindow::Show(const std::string& step, int position)
{
    if (!m_window)
        return;
    if (step != m_shownStep) {
        SetDlgItemTextA(m_window, ProgressStepId, step.c_str());
        m_shownStep = step;
    }
    if (position != m_shownPosition) {
        SendDlgItemMessageA(m_window, ProgressBarId, PBM_SETPOS, position, 0);
        m_shownPosition = position;
    }
    Pump();
}

void ProgressWindow::Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for whichever loop asked for it.
            PostQuitMessage(static_cast<int>(message.wParam));
            // Going on would fetch the reposted WM_QUIT again and never end.
            return;
        }
        // Dialog keys are handled in this call; a message it has taken must not be dispatched a
        // second time.
        if (!IsDialogMessageA(m_window, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}
