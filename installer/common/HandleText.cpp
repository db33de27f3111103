#include "installer/common/HandleText.h"

#include <cstdio>

std::string HandleText(HANDLE handle)
{
    char text[20];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(handle)));
    return text;
}

bool ParseHandleText(const std::string& text, HANDLE& handle)
{
    // strtoul would take a sign, a "0x", leading blanks and upper case, and
    // would clamp an overflow to the largest value: the pseudo-handle of the
    // process itself. Only what HandleText writes comes back.
    if (text.empty())
        return false;
    ULONG_PTR value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            return false;
        if (value > (~static_cast<ULONG_PTR>(0) >> 4))
            return false;
        value = (value << 4) | digit;
    }
    // An inheritable handle is an index into the process's table and never
    // has the top bit set; values that do are the pseudo-handles (-1 the
    // process itself, -2 its thread, the tokens below), which no other
    // process can hand over.
    if (static_cast<LONG_PTR>(value) < 0)
        return false;
    handle = reinterpret_cast<HANDLE>(value);
    return true;
}
