// Behaviour objects attached to existing windows. A behaviour sees the
// messages of its window before the window's own procedure; several can be
// stacked on one window (the one attached last sees a message first). The
// window owns its behaviours through a reference-counted holder kept in a
// window property, so a behaviour dies with its window's WM_NCDESTROY.
#pragma once

#include <windows.h>

#include <memory>

class WindowBehavior {
public:
    virtual ~WindowBehavior() = default;

    // Called once, right after the behaviour was installed on `window`.
    virtual void OnAttached(HWND window);
    // Sees every message but WM_NCDESTROY; the default passes it on.
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The window procedure the behaviour replaced.
    LRESULT CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend struct SubclassChainAccess;
    WNDPROC m_previous = nullptr;
};

// Number of behaviours one window can carry.
inline constexpr int SubclassChainSlots = 10;

// Installs the behaviour as the window's outermost procedure. False when all
// slots of the window are taken (last error ERROR_OUT_OF_STRUCTURES), when
// the property cannot be stored or the procedure cannot be replaced; the
// behaviour is released then and the window keeps working without it.
bool AttachBehavior(HWND window, std::shared_ptr<WindowBehavior> behavior);
