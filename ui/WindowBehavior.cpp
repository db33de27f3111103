/*
 * Stacks behaviour objects on a window by replacing its procedure once for each object.
 * AttachBehavior puts a shared pointer in the first free slot property and installs the procedure
 * compiled for that slot, which finds its object again through the property. Messages then run
 * from the latest behaviour down through CallPrevious to the original procedure. WM_NCDESTROY
 * bypasses the objects and frees each slot on its way down.
 */
#include "ui/WindowBehavior.h"

#include <string>
#include <utility>

using Holder = std::shared_ptr<WindowBehavior>;

// Lets the local functions reach the private m_previous without making it public.
struct SubclassChainAccess {
    static WNDPROC& Previous(WindowBehavior& behavior) { return behavior.m_previous; }
};

namespace {

const char* const SlotProperties[SubclassChainSlots] = {
    "TESSARO_SUBWND_0", "TESSARO_SUBWND_1", "TESSARO_SUBWND_2", "TESSARO_SUBWND_3", "TESSARO_SUBWND_4",
    "TESSARO_SUBWND_5", "TESSARO_SUBWND_6", "TESSARO_SUBWND_7", "TESSARO_SUBWND_8", "TESSARO_SUBWND_9",
};

// One procedure per slot: the slot's property says which behaviour it serves.
template <int Slot>
LRESULT CALLBACK SlotProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Holder* holder = static_cast<Holder*>(GetPropA(window, SlotProperties[Slot]));
    if (!holder)
        return 0;
    if (message == WM_NCDESTROY) {
        // The previous procedure is copied first, because deleting the holder may destroy the
        // behaviour that stores it.
        WNDPROC previous = SubclassChainAccess::Previous(**holder);
        RemovePropA(window, SlotProperties[Slot]);
        delete holder;
        return CallWindowProcA(previous, window, message, wParam, lParam);
    }
    // The behaviour may be released while it handles the message only
    // through WM_NCDESTROY, which never arrives here; a local reference keeps
    // it alive anyway.
    Holder keep = *holder;
    return keep->HandleMessage(window, message, wParam, lParam);
}

// Turns a slot number known only at run time into the matching template instance.
template <int... Slots>
constexpr WNDPROC MakeProcedure(int slot, std::integer_sequence<int, Slots...>)
{
    constexpr WNDPROC procedures[] = {SlotProcedure<Slots>...};
    return procedures[slot];
}

WNDPROC SlotProcedureFor(int slot) { return MakeProcedure(slot, std::make_integer_sequence<int, SubclassChainSlots>()); }

}  // namespace

void WindowBehavior::OnAttached(HWND) {}

LRESULT WindowBehavior::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallPrevious(window, message, wParam, lParam);
}

LRESULT WindowBehavior::CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(m_previous, window, message, wParam, lParam);
}

// A behaviour object can serve one attachment only, since m_previous has room for a single
// procedure.
bool AttachBehavior(HWND window, std::shared_ptr<WindowBehavior> behavior)
{
    if (!behavior)
        return false;
    int slot = 0;
    while (slot < SubclassChainSlots && GetPropA(window, SlotProperties[slot]))
        ++slot;
    if (slot == SubclassChainSlots) {
        SetLastError(ERROR_OUT_OF_STRUCTURES);
        return false;
    }
    Holder* holder = new Holder(std::move(behavior));
    if (!SetPropA(window, SlotProperties[slot], holder)) {
        delete holder;
        return false;
    }
    WindowBehavior& installed = **holder;
    // Cleared so that the error read after a zero result belongs to this call. It is saved before
    // the cleanup, which could overwrite it, and set again for the caller.
    SetLastError(0);
    LONG_PTR previous = SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SlotProcedureFor(slot)));
    if (!previous) {
        DWORD error = GetLastError();
        RemovePropA(window, SlotProperties[slot]);
        delete holder;
        SetLastError(error);
        return false;
    }
    // Must precede OnAttached, which may cause messages that are passed on through m_previous.
    SubclassChainAccess::Previous(installed) = reinterpret_cast<WNDPROC>(previous);
    installed.OnAttached(window);
    return true;
}
