#include "ui/FocusFrame.h"

#include "rudaz/GdiObject.h"

void DrawFocusFrame(HDC dc, const RECT& rect)
{
    static const WORD checkerboard[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    RIDez::UniqueGdiObject pattern(CreateBitmap(8, 8, 1, 1, checkerboard));
    RIDez::UniqueGdiObject brush(CreatePatternBrush(static_cast<HBITMAP>(pattern.get())));
    if (!brush)
        return;
    const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    FrameRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}
