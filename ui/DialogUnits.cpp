/*
 * Converts through MapDialogRect while shielding zero components from its rounding; the
 * single-axis helpers each read one member of that conversion.
 */
#include "ui/DialogUnits.h"

RECT DialogRectToPixels(HWND dialog, RECT units)
{
    RECT mapped = {units.left ? units.left : 1, units.top ? units.top : 1, units.right ? units.right : 1,
                   units.bottom ? units.bottom : 1};
    MapDialogRect(dialog, &mapped);
    if (!units.left)
        mapped.left = 0;
    if (!units.top)
        mapped.top = 0;
    if (!units.right)
        mapped.right = 0;
    if (!units.bottom)
        mapped.bottom = 0;
    return mapped;
}

// MapDialogRect scales left horizontally and top vertically, which decides the member used for
// each axis.
int DialogUnitsToPixelsX(HWND dialog, int units) { return DialogRectToPixels(dialog, {units, 0, 0, 0}).left; }

int DialogUnitsToPixelsY(HWND dialog, int units) { return DialogRectToPixels(dialog, {0, units, 0, 0}).top; }
