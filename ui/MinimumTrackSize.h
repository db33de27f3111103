// The smallest size a user can drag a resizable dialog to: a client area of
// the given dialog units plus the frame, measured with the system's
// non-client metrics.
#pragma once

#include <windows.h>

void LimitTrackSize(HWND dialog, int widthUnits, int heightUnits, MINMAXINFO* limits);
