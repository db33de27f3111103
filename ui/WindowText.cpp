/*
 * Reads a window's text into a buffer sized beforehand, then cuts it at the first null, as the
 * reported length may be too large.
 */
#include "ui/WindowText.h"

std::string WindowText(HWND window)
{
    int length = GetWindowTextLengthA(window);
    std::string text(length + 1, '\0');
    GetWindowTextA(window, &text[0], length + 1);
    text.resize(lstrlenA(text.c_str()));
    return text;
}
