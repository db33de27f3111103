// Controls anchored to the edges of their parent's client area. Each rule
// gives the distances of a control's left, top, right and bottom edges from
// the matching client edges; a free (negative) distance lets that edge
// follow the pinned opposite one, so the control keeps its size along that
// axis. Attached to the parent, the layout re-applies itself on every resize
// after the parent's own procedure has handled it.
#pragma once

#include "ui/WindowBehavior.h"

#include <windows.h>

#include <map>

class AnchorLayout : public WindowBehavior {
public:
    enum class Repaint { None, Redraw, RedrawErasing };

    struct Rule {
        int left, top, right, bottom;  // pixels; negative is free
        Repaint repaint;
    };

    static constexpr int Free = -1;

    // `dialog` supplies the dialog-unit mapping of rules added by id.
    explicit AnchorLayout(HWND dialog) : m_dialog(dialog) {}

    // Distances in dialog units.
    void AddRule(int controlId, int left, int top, int right, int bottom, bool repaint = true, bool erase = false);
    // Distances in pixels; replaces an earlier rule for the same window.
    void AddRule(HWND control, int left, int top, int right, int bottom, Repaint repaint = Repaint::None);

    // Lays out once with the window's current client size.
    void Apply(HWND window);
    void Apply(HWND window, int width, int height);

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // False when the rule frees all four edges: such a rule is dropped.
    static bool Place(HWND parent, HWND control, const Rule& rule, int width, int height);

    HWND m_dialog;
    std::map<HWND, Rule> m_byWindow;
    std::map<int, Rule> m_byId;
};
