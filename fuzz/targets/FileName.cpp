// The payload's file-name containment check, under code pages 1252 and 932,
// against what it promises: a name it accepts, joined to a directory and
// read the way Windows reads it (components split at either slash, trailing
// dots and blanks dropped, ".." climbing), never leaves that directory and
// names no device. Under 932 a backslash byte that trails a double-byte
// character separates nothing.
#include "payload/PayloadFileName.h"

#include "rudaz/Paths.h"
#include "targets/FuzzCheck.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool IsSeparatorAt(const std::string& name, size_t i) { return name[i] == '\\' || name[i] == '/'; }

// The components of name, character by character in the code page.
std::vector<std::string> Components(const std::string& name)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < name.size();) {
        size_t next = NextCharOffset(name, i);
        if (next - i == 1 && IsSeparatorAt(name, i))
            parts.emplace_back();
        else
            parts.back().append(name, i, next - i);
        i = next;
    }
    return parts;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool PlainDevice(const std::string& component)
{
    std::string base = Upper(component.substr(0, component.find_first_of(".:")));
    base.erase(base.find_last_not_of(' ') + 1);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the code page; the rest is the name.
    g_fuzzAnsiCodePage = (data[0] & 1) ? 932 : 1252;
    const std::string name(reinterpret_cast<const char*>(data + 1), size - 1);
    if (name.find('\0') != std::string::npos)
        return 0;
    if (!IsContainedFileName(name))
        return 0;

    FUZZ_CHECK(!name.empty() && !IsSeparatorAt(name, 0));
    FUZZ_CHECK(!(name.size() >= 2 && name[1] == ':'));
    for (const std::string& component : Components(name)) {
        FUZZ_CHECK(!PlainDevice(component));
        // Windows drops trailing dots and blanks: such a component with two
        // dots or more is "..".
        const bool dotsAndBlanks = component.find_first_not_of(". ") == std::string::npos;
        FUZZ_CHECK(!(dotsAndBlanks && std::count(component.begin(), component.end(), '.') >= 2));
    }
    return 0;
}
