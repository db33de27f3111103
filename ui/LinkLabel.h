// A static control turned into a hyperlink. A command link (no URL) sends its
// parent the same WM_COMMAND a button click sends, so a dialog handles it
// like a button; a URL link opens its address with the shell. The control is
// painted here entirely: underlined while enabled, embossed while disabled,
// a dotted frame while focused; the hand cursor and the tooltip show over
// the text only. Space and Enter on a focused link activate it like a click.
#pragma once

#include "ui/WindowBehavior.h"

#include <windows.h>

#include <memory>
#include <string>

class LinkLabel : public WindowBehavior {
public:
    // A command link.
    LinkLabel();
    // A URL link; the tooltip shows the URL when asked to.
    LinkLabel(const std::string& url, bool urlAsTooltip);

    void SetUrl(const std::string& url, bool alsoAsTooltip);

    void OnAttached(HWND window) override;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    bool Visited() const { return m_visited; }

private:
    void SetHovered(HWND window, bool hovered);
    void UpdateHovered(HWND window, LPARAM position);
    void HideTip(bool suppress);
    void Activate(HWND window);
    void Paint(HWND window);

    std::string m_url;
    std::string m_tooltip;
    COLORREF m_normal = RGB(0, 0, 255);
    COLORREF m_hover = RGB(0, 0, 255);
    COLORREF m_visitedColour = RGB(0, 0, 255);
    HCURSOR m_hand;
    HCURSOR m_arrow;
    RECT m_textRect = {};
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_visited = false;
    bool m_focused = false;
    bool m_tipSuppressed = false;
    HWND m_tooltipWindow = nullptr;
};

// Attaches a command link, or a URL link whose tooltip shows the URL.
bool MakeCommandLink(HWND control);
bool MakeUrlLink(HWND control, const std::string& url);
