// Putting a whole text into a rich-edit control through EM_STREAMIN. An 8-bit
// control ("RichEdit20A") gets the text in the ANSI code page; an RTF text
// whose header is abbreviated to "{\r " gets the full "{\rtf " header first.
#pragma once

#include <windows.h>

#include <string>

enum class TextFormat { Detect = 0, Plain = 1, Rtf = 2 };

// Replaces the control's content and scrolls it to the first line.
void StreamTextIn(HWND control, const std::wstring& text, TextFormat format);

// The 8-bit text that is streamed for RTF: "{\r " at the start becomes "{\rtf ".
std::string ExpandRtfHeader(const std::string& text);
