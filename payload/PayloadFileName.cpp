#include "payload/PayloadFileName.h"

#include "rudaz/Paths.h"

#include <windows.h>

#include <algorithm>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool ClimbsUp(const std::string& component)
{
    bool onlyDotsAndBlanks = component.find_first_not_of(". ") == std::string::npos;
    return onlyDotsAndBlanks && std::count(component.begin(), component.end(), '.') >= 2;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Windows takes the superscript digits one to three for the number of a
// COM or LPT device as well ("COM\xB9" in code page 1252), so the number is
// read as a character of the ANSI code page.
bool IsDeviceNumber(const std::string& text)
{
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '9')
        return true;
    wchar_t wide[2];
    int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide, 2);
    return length == 1 && (wide[0] == 0x00B9 || wide[0] == 0x00B2 || wide[0] == 0x00B3);
}

// Byte-wise on ASCII letters only: every device name is plain ASCII, and a
// locale-aware fold could turn a trail byte of a multibyte character into one.
bool NamesDevice(const std::string& component)
{
    std::string base = component.substr(0, component.find_first_of(".:"));
    base.erase(base.find_last_not_of(' ') + 1);
    std::string upper = base;
    for (char& c : upper)
        c = AsciiUpper(c);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL")
        return true;
    return upper.size() > 3 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
           IsDeviceNumber(base.substr(3));
}

}  // namespace

bool IsContainedFileName(const std::string& name)
{
    if (name.empty() || IsSeparator(name[0]))
        return false;
    // "C:x" is relative to the current directory of drive C, not to ours.
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::string::size_type start = 0;
    while (start <= name.size()) {
        std::string::size_type end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            end = NextCharOffset(name, end);
        std::string component = name.substr(start, end - start);
        if (ClimbsUp(component) || NamesDevice(component))
            return false;
        start = end + 1;
    }
    return true;
}
