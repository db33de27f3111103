// A rich-edit control that reads like a printed page: it never shows a caret,
// a focused selection or the insertion cursor, but still scrolls, and while
// it has the keyboard focus a dotted frame runs round it.
#pragma once

#include <windows.h>

bool AttachDocumentView(HWND control);
