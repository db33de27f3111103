/*
 * Moves and sizes child controls when their parent's client area changes, following rules held in
 * two maps, one by window handle and one by control id. Rules by id are converted to pixels when
 * they are added, so the layout itself works in pixels alone. A WM_SIZE message goes to the
 * previous procedure first and then triggers Apply, which hands each rule to Place.
 */
#include "ui/AnchorLayout.h"

#include "ui/DialogUnits.h"

namespace {

// A negative distance means a free edge and has to survive as it is; the mapping was given 0 in
// its place.
int ToPixels(int units, int pixels) { return units < 0 ? units : pixels; }

}  // namespace

void AnchorLayout::AddRule(int controlId, int left, int top, int right, int bottom, bool repaint, bool erase)
{
    RECT pixels = DialogRectToPixels(m_dialog, {left < 0 ? 0 : left, top < 0 ? 0 : top, right < 0 ? 0 : right,
                                                bottom < 0 ? 0 : bottom});
    m_byId[controlId] = {ToPixels(left, pixels.left), ToPixels(top, pixels.top), ToPixels(right, pixels.right),
                         ToPixels(bottom, pixels.bottom),
                         !repaint ? Repaint::None : erase ? Repaint::RedrawErasing : Repaint::Redraw};
}

void AnchorLayout::AddRule(HWND control, int left, int top, int right, int bottom, Repaint repaint)
{
    m_byWindow[control] = {left, top, right, bottom, repaint};
}

void AnchorLayout::Apply(HWND window)
{
    RECT client;
    if (GetClientRect(window, &client))
        Apply(window, client.right - client.left, client.bottom - client.top);
}

bool AnchorLayout::Place(HWND parent, HWND control, const Rule& rule, int width, int height)
{
    if (rule.left < 0 && rule.top < 0 && rule.right < 0 && rule.bottom < 0)
        return false;
    RECT r;
    if (!control || !GetWindowRect(control, &r))
        return true;
    // MoveWindow expects a child's position in its parent's client coordinates, while
    // GetWindowRect gives screen coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    const LONG w = r.right - r.left;
    const LONG h = r.bottom - r.top;
    if (rule.left >= 0) {
        r.left = rule.left;
        if (rule.right < 0)
            r.right = r.left + w;
    }
    if (rule.top >= 0) {
        r.top = rule.top;
        if (rule.bottom < 0)
            r.bottom = r.top + h;
    }
    // With both sides pinned the control stretches: left 7 and right 7 in a width of 400 span 7 to
    // 393. With one pinned, the width measured above is kept.
    if (rule.right >= 0) {
        r.right = width - rule.right;
        if (rule.left < 0)
            r.left = r.right - w;
    }
    if (rule.bottom >= 0) {
        r.bottom = height - rule.bottom;
        if (rule.top < 0)
            r.top = r.bottom - h;
    }
    MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    if (rule.repaint != Repaint::None)
        InvalidateRect(control, nullptr, rule.repaint == Repaint::RedrawErasing);
    return true;
}

void AnchorLayout::Apply(HWND window, int width, int height)
{
    // Place starts from the control's current position, so a window rule for one axis and an id
    // rule for the other combine on the same control.
    for (auto it = m_byWindow.begin(); it != m_byWindow.end();)
        it = Place(window, it->first, it->second, width, height) ? std::next(it) : m_byWindow.erase(it);
    for (auto it = m_byId.begin(); it != m_byId.end();)
        it = Place(window, GetDlgItem(window, it->first), it->second, width, height) ? std::next(it)
                                                                                       : m_byId.erase(it);
}

LRESULT AnchorLayout::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallPrevious(window, message, wParam, lParam);
    if (message == WM_SIZE && wParam != SIZE_MINIMIZED)
        Apply(window, LOWORD(lParam), HIWORD(lParam));
    return result;
}
