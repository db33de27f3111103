// The dotted frame that says which control has the keyboard focus, drawn the
// way the system draws it, but not by inverting: drawn twice it is still one
// frame, so a partial repaint never wipes it out.
#pragma once

#include <windows.h>

void DrawFocusFrame(HDC dc, const RECT& rect);
