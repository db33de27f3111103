// A rich-edit control that reads like a printed page: it never shows a caret,
// a focused selection or the insertion cursor, but still scrolls.
#pragma once

#include <windows.h>

bool AttachDocumentView(HWND control);
