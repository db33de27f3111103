#include "ui/DocumentView.h"

#include "rudaz/GdiObject.h"
#include "ui/FocusFrame.h"
#include "ui/WindowBehavior.h"

#include <memory>

namespace {

// Messages after which the control may have moved its painted text: the
// frame moved with it, so the whole page is painted again.
bool MayScroll(UINT message)
{
    switch (message) {
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_SIZE:
    case EM_LINESCROLL:
    case EM_SCROLL:
    case EM_SCROLLCARET:
        return true;
    default:
        return false;
    }
}

class DocumentView : public WindowBehavior {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Without WM_SETFOCUS the control never starts its caret; the
        // keyboard focus itself may still rest on it, and then the page
        // says so with the focus frame, as any other Tab stop does.
        if (message == WM_SETFOCUS) {
            SetFocused(window, true);
            return 0;
        }
        if (message == WM_KILLFOCUS)
            SetFocused(window, false);
        LRESULT result = CallPrevious(window, message, wParam, lParam);
        if (message == WM_SETCURSOR) {
            HCURSOR current = GetCursor();
            HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
            if (current != arrow && current != LoadCursor(nullptr, IDC_HAND))
                SetCursor(arrow);
        }
        if (m_focused && message == WM_PAINT)
            DrawFrame(window);
        else if (m_focused && MayScroll(message))
            InvalidateRect(window, nullptr, FALSE);
        return result;
    }

private:
    void SetFocused(HWND window, bool focused)
    {
        if (focused == m_focused)
            return;
        m_focused = focused;
        InvalidateRect(window, nullptr, TRUE);
    }

    static void DrawFrame(HWND window)
    {
        RECT client;
        GetClientRect(window, &client);
        RIDez::WindowDC dc(window);
        if (dc)
            DrawFocusFrame(dc.get(), client);
    }

    bool m_focused = false;
};

}  // namespace

bool AttachDocumentView(HWND control) { return AttachBehavior(control, std::make_shared<DocumentView>()); }
