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
        if (ClimbsUp(name.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}
