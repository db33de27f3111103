#include "ui/LinkLabel.h"

#include "rudaz/GdiObject.h"
#include "ui/FocusFrame.h"
#include "ui/WindowText.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

using RIDez::UniqueGdiObject;

// The tool covers the whole control; only its text rectangle shows it.
TOOLINFOA ToolFor(HWND window, const std::string& text)
{
    TOOLINFOA tool = {};
    // The smallest structure every version of the tooltip control accepts.
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = 1;
    GetClientRect(window, &tool.rect);
    // The structure borrows the buffer of text, so the string must outlive the call the structure
    // is passed to.
    tool.lpszText = const_cast<char*>(text.c_str());
    return tool;
}

UINT DrawFlagsFor(LONG style)
{
    UINT flags = 0;
    // The type bits hold one enumerated value, not independent flags, hence a comparison under the
    // mask. SS_LEFT lands in the default case.
    switch (style & SS_TYPEMASK) {
    case SS_SIMPLE:
        flags = DT_NOCLIP | DT_SINGLELINE;
        break;
    case SS_LEFTNOWORDWRAP:
        flags = DT_LEFT | DT_SINGLELINE;
        break;
    case SS_CENTER:
        flags = DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        flags = DT_RIGHT | DT_WORDBREAK;
        break;
    default:
        flags = DT_LEFT | DT_WORDBREAK;
        break;
    }
    // DT_VCENTER works only together with DT_SINGLELINE, so word breaking is dropped: SS_CENTER
    // with SS_CENTERIMAGE becomes DT_CENTER, DT_SINGLELINE and DT_VCENTER.
    if (style & SS_CENTERIMAGE)
        flags = (flags & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_NOPREFIX)
        flags |= DT_NOPREFIX;
    return flags;
}

}  // namespace

// These are shared system cursors, which must not be destroyed.
LinkLabel::LinkLabel()
    : m_hand(LoadCursor(nullptr, IDC_HAND)), m_arrow(LoadCursor(nullptr, IDC_ARROW))
{
}

LinkLabel::LinkLabel(const std::string& url, bool urlAsTooltip) : LinkLabel() { SetUrl(url, urlAsTooltip); }

// With alsoAsTooltip false, the earlier tooltip text stays. Before a tooltip window exists the
// strings are just stored, and OnAttached picks up the tooltip text.
void LinkLabel::SetUrl(const std::string& url, bool alsoAsTooltip)
{
    m_url = url;
    if (alsoAsTooltip) {
        m_tooltip = url;
        if (m_tooltipWindow) {
            TOOLINFOA tool = ToolFor(GetParent(m_tooltipWindow), m_tooltip);
            SendMessageA(m_tooltipWindow, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
}

void LinkLabel::OnAttached(HWND window)
{
    // Without SS_NOTIFY a static control is transparent to hit-testing, and mouse messages would
    // go to the parent instead.
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | SS_NOTIFY);
    m_tooltipWindow = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                      nullptr, nullptr);
    // The link still works without a tooltip; later uses of the tooltip window check the handle
    // first.
    if (!m_tooltipWindow)
        return;
    SetWindowPos(m_tooltipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TOOLINFOA tool = ToolFor(window, m_tooltip);
    SendMessageA(m_tooltipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void LinkLabel::SetHovered(HWND window, bool hovered)
{
    // Mouse moves arrive in a stream; repainting on a change alone avoids flicker.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    InvalidateRect(window, nullptr, FALSE);
}

void LinkLabel::UpdateHovered(HWND window, LPARAM position)
{
    // The coordinates are signed: while the mouse is captured it can be left of or above the
    // control, and without the cast -5 would read as 65531.
    POINT point = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    SetHovered(window, PtInRect(&m_textRect, point) != 0);
}

// A plain hide lasts until the next move over the text. With suppress, the tip stays away until
// the pointer has left the text or the control.
void LinkLabel::HideTip(bool suppress)
{
    if (suppress)
        m_tipSuppressed = true;
    if (m_tooltipWindow)
        SendMessageA(m_tooltipWindow, TTM_ACTIVATE, FALSE, 0);
}

void LinkLabel::Activate(HWND window)
{
    // Code 0 in the high word makes the parent see an ordinary click notification from this
    // control's id. SendMessage returns after the parent has handled it, so the visited colour
    // appears afterwards.
    if (m_url.empty())
        SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), 0),
                     reinterpret_cast<LPARAM>(window));
    else
        ShellExecuteA(nullptr, "open", m_url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (!m_visited) {
        m_visited = true;
        InvalidateRect(window, nullptr, TRUE);
    }
}

// Cases that break go on to the previous window procedure; those that return keep the message from
// it.
LRESULT LinkLabel::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        UpdateHovered(window, lParam);
        if (m_hovered) {
            // Leave tracking ends once WM_MOUSELEAVE is delivered, so it is requested again on
            // moves over the text.
            TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
            TrackMouseEvent(&track);
            if (!m_tipSuppressed && m_tooltipWindow) {
                // A deactivated tooltip ignores relayed events, so activation comes first.
                SendMessageA(m_tooltipWindow, TTM_ACTIVATE, TRUE, 0);
                MSG relay = {window, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
                SendMessageA(m_tooltipWindow, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
            }
        } else {
            m_tipSuppressed = false;
            HideTip(false);
        }
        break;
    case WM_LBUTTONDOWN:
        HideTip(true);
        if (!m_hovered)
            UpdateHovered(window, lParam);
        if (m_hovered) {
            m_pressed = true;
            // Capture brings the button release here even when the pointer has left the control by
            // then.
            SetCapture(window);
        }
        return 0;
    case WM_LBUTTONUP:
        HideTip(true);
        // A click counts when press and release are both on the text; dragging off before
        // releasing cancels it.
        if (m_pressed) {
            ReleaseCapture();
            m_pressed = false;
            UpdateHovered(window, lParam);
            if (m_hovered)
                Activate(window);
        }
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        HideTip(true);
        break;
    case WM_MOUSELEAVE:
        HideTip(false);
        m_tipSuppressed = false;
        m_hovered = false;
        InvalidateRect(window, nullptr, TRUE);
        break;
    case WM_GETDLGCODE: {
        // The dialog would otherwise take Enter for its default button and
        // the focused link would never see it.
        const MSG* key = reinterpret_cast<const MSG*>(lParam);
        const LRESULT code = CallPrevious(window, message, wParam, lParam);
        // The dialog manager may ask without a message, leaving the pointer null. Keys other than
        // Enter keep the previous answer, so Tab still moves the focus.
        if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
            return code | DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        HideTip(false);
        if (wParam == VK_SPACE || wParam == VK_RETURN)
            Activate(window);
        return 0;
    case WM_KEYUP:
        HideTip(false);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        m_focused = message == WM_SETFOCUS;
        InvalidateRect(window, nullptr, TRUE);
        break;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_SETCURSOR:
        // Returning TRUE ends cursor processing; otherwise the default handling could replace the
        // cursor set here.
        SetCursor(m_hovered && m_hand ? m_hand : m_arrow);
        return TRUE;
    case WM_PAINT:
        Paint(window);
        return 0;
    }
    return CallPrevious(window, message, wParam, lParam);
}

void LinkLabel::Paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc)
        return;
    RECT client;
    GetClientRect(window, &client);
    HWND parent = GetParent(window);
    HBRUSH background = reinterpret_cast<HBRUSH>(
        SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
    FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));

    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    if (!font)
        font = reinterpret_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const bool enabled = IsWindowEnabled(window) != 0;
    LOGFONTA description = {};
    GetObjectA(font, sizeof description, &description);
    description.lfUnderline = enabled;
    UniqueGdiObject drawingFont(CreateFontIndirectA(&description));
    HGDIOBJ oldFont = SelectObject(dc, drawingFont ? drawingFont.get() : font);

    const LONG style = GetWindowLongA(window, GWL_STYLE);
    const UINT flags = DrawFlagsFor(style);
    const std::string text = WindowText(window);
    RECT measured = client;
    DrawTextA(dc, text.c_str(), -1, &measured, flags | DT_CALCRECT);

    SetBkMode(dc, TRANSPARENT);
    if (!enabled) {
        RECT offset = client;
        OffsetRect(&offset, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, text.c_str(), -1, &offset, flags);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    } else {
        SetTextColor(dc, m_hovered ? m_hover : m_visited ? m_visitedColour : m_normal);
    }
    RECT drawn = client;
    DrawTextA(dc, text.c_str(), -1, &drawn, flags);

    // Where the text really is, for hit-testing and the focus frame.
    const LONG width = measured.right - measured.left;
    const LONG height = measured.bottom - measured.top;
    RECT hit = measured;
    if (flags & DT_RIGHT) {
        hit.right = client.right;
        hit.left = client.right - width;
    } else if (flags & DT_CENTER) {
        hit.left = client.left + (client.right - client.left - width) / 2;
        hit.right = hit.left + width;
    }
    if (style & SS_CENTERIMAGE) {
        hit.top = client.top + (client.bottom - client.top - height) / 2;
        hit.bottom = hit.top + height;
    }
    IntersectRect(&m_textRect, &hit, &client);

    if (m_focused && enabled)
        DrawFocusFrame(dc, m_textRect);
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

// Without an address, Activate reports clicks to the parent as WM_COMMAND.
bool MakeCommandLink(HWND control) { return AttachBehavior(control, std::make_shared<LinkLabel>()); }

bool MakeUrlLink(HWND control, const std::string& url)
{
    // The address doubles as the tooltip. An empty one would make this behave as a command link.
    return AttachBehavior(control, std::make_shared<LinkLabel>(url, true));
}
