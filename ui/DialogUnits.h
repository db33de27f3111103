// Dialog units to pixels with a dialog's own mapping (its font). A component
// 0 is converted as 1 and reported as 0, so a zero distance stays exactly
// zero whatever the rounding of MapDialogRect.
#pragma once

#include <windows.h>

RECT DialogRectToPixels(HWND dialog, RECT units);
int DialogUnitsToPixelsX(HWND dialog, int units);
int DialogUnitsToPixelsY(HWND dialog, int units);
