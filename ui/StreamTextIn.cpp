/*
 * Feeds a text to a rich-edit control through the EM_STREAMIN callback. StreamTextIn settles the
 * format, makes a private copy in the width the control takes and points a StreamState at it.
 * DeliverText then eats that copy from the front, block by block, until nothing is left. RTF is
 * always streamed as 8-bit text, while plain text goes as UTF-16 to a Unicode control.
 */
#include "ui/StreamTextIn.h"

#include "ZeDezOva/TextConversion.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>

namespace {

// What one stream-in still has to deliver: exactly one of the texts.
struct StreamState {
    std::string* narrow = nullptr;
    std::wstring* wide = nullptr;
};

DWORD CALLBACK DeliverText(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* delivered)
{
    StreamState* state = reinterpret_cast<StreamState*>(cookie);
    *delivered = 0;
    if (state->narrow) {
        LONG count = std::min<LONG>(size, static_cast<LONG>(state->narrow->size()));
        std::memcpy(buffer, state->narrow->data(), count);
        state->narrow->erase(0, count);
        *delivered = count;
        // Zero means no error; the stream ends when a call delivers zero bytes, which happens once
        // the text is used up.
        return 0;
    }
    if (state->wide) {
        LONG remaining = static_cast<LONG>(state->wide->size() * sizeof(wchar_t));
        // Sizes are in bytes, and clearing the lowest bit keeps a character from being split. With
        // 10 bytes left and room for 7, 6 bytes are copied and 3 characters erased.
        LONG count = std::min<LONG>(size, remaining) & ~LONG(1);
        std::memcpy(buffer, state->wide->data(), count);
        state->wide->erase(0, count / sizeof(wchar_t));
        *delivered = count;
        return 0;
    }
    return static_cast<DWORD>(-1);
}

// Judges by the last letter of the class name: RichEdit20W takes Unicode, RichEdit20A does not. If
// the name cannot be read, the 8-bit path is used.
bool TakesUnicode(HWND control)
{
    char className[17] = {};
    int length = GetClassNameA(control, className, 16);
    if (length <= 0 || lstrcmpiA(className, "RICHEDIT") == 0)
        return false;
    char last = className[length - 1];
    return last == 'W' || last == 'w';
}

TextFormat Detect(const std::wstring& text)
{
    if (text.compare(0, 4, L"{\\r ") == 0 || text.compare(0, 5, L"{\\rtf") == 0)
        return TextFormat::Rtf;
    return TextFormat::Plain;
}

}  // namespace

std::string ExpandRtfHeader(const std::string& text)
{
    if (text.compare(0, 4, "{\\r ") == 0)
        return "{\\rtf " + text.substr(4);
    return text;
}

void StreamTextIn(HWND control, const std::wstring& text, TextFormat format)
{
    if (format == TextFormat::Detect)
        format = Detect(text);
    std::wstring wide;
    std::string narrow;
    StreamState state;
    WPARAM flags = format == TextFormat::Rtf ? SF_RTF : SF_TEXT;
    if (TakesUnicode(control) && format == TextFormat::Plain) {
        wide = text;
        state.wide = &wide;
        flags |= SF_UNICODE;
    } else {
        narrow = WideToAnsi(text);
        if (format == TextFormat::Rtf)
            narrow = ExpandRtfHeader(narrow);
        state.narrow = &narrow;
    }
    // EM_STREAMIN returns only when the stream is over, so the callback may point at these locals.
    EDITSTREAM stream = {reinterpret_cast<DWORD_PTR>(&state), 0, DeliverText};
    SendMessageA(control, EM_STREAMIN, flags, reinterpret_cast<LPARAM>(&stream));
    // The stream leaves the caret at the end, and a control that later
    // scrolls its caret into view would show the last page: the caret goes
    // to the first character first.
    SendMessageA(control, EM_SETSEL, 0, 0);
    LRESULT first = SendMessageA(control, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageA(control, EM_LINESCROLL, 0, -first);
}
