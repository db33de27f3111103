// The owner of a GDI object (a font, a bitmap, a brush): deleted with it;
// of a borrowed device context, and of an object selected into one. Apart
// from the other handles, since only the windows draw.
#pragma once

#include "rudaz/Handles.h"

#include <windows.h>

namespace RIDez {

struct GdiObjectTraits {
    using Type = HGDIOBJ;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { DeleteObject(h); }
};
using UniqueGdiObject = UniqueAny<GdiObjectTraits>;

// GetDC of a window (null: the screen's), released with the owner.
class WindowDC {
public:
    explicit WindowDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~WindowDC()
    {
        if (m_dc) {
            const DWORD error = GetLastError();
            ReleaseDC(m_window, m_dc);
            SetLastError(error);
        }
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC get() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    HWND m_window;
    HDC m_dc;
};

// Selects an object into a device context and the one it replaced back
// again. Declared after the object's owner, it deselects the object before
// the owner deletes it.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(object ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject()
    {
        if (m_previous) {
            const DWORD error = GetLastError();
            SelectObject(m_dc, m_previous);
            SetLastError(error);
        }
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

}  // namespace RIDez
