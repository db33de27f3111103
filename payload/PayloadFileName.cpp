#include "payload/PayloadFileName.h"

#include "installer/common/Paths.h"

#include <algorithm>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool ClimbsUp(const std::string& component)
{
    bool onlyDotsAndBlanks = component.find_first_not_of(". ") == std::string::npos;
    return onlyDotsAndBlanks && std::count(component.begin(), component.end(), '.') >= 2;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Byte-wise on ASCII letters only: every device name is plain ASCII, and a
// locale-aware fold could turn a trail byte of a multibyte character into one.
bool NamesDevice(const std::string& component)
{
    std::string base = component.substr(0, component.find_first_of(".:"));
    base.erase(base.find_last_not_of(' ') + 1);
    for (char& c : base)
        c = AsciiUpper(c);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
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
