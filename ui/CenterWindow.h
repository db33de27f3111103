// Placing a window with its current size: centred on the desktop work area,
// on the mouse cursor or on its owner window, but never left of or above the work area and, as
// far as its size allows, not past its right or bottom edge.
#pragma once

#include <windows.h>

// Owner: on the work area when the window has no owner.
enum class CenterOn { WorkArea = 0, Cursor = 1, Owner = 2 };

// False, leaving the window where it is, when the work area, the window's
// size, the cursor position or the owner's place cannot be read.
bool CenterWindow(HWND window, CenterOn mode);

// The placement itself: the top-left corner for a window of the given size
// centred on `point` inside `workArea`.
POINT CenteredPosition(const RECT& workArea, SIZE size, POINT point);
