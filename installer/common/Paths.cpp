/*
 * Joins two path parts by looking at the characters where they meet.
 */
#include "installer/common/Paths.h"

std::string JoinPath(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return a + b;
    bool aEnds = a.back() == '\\';
    bool bBegins = b.front() == '\\';
    // "C:\a\" and "\b" give "C:\a\b": one of the two backslashes is dropped.
    if (aEnds && bBegins)
        return a + b.substr(1);
    if (aEnds || bBegins)
        return a + b;
    return a + "\\" + b;
}
