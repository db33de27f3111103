#include "rudaz/PathMatching.h"

#include <windows.h>

#include <mbstring.h>

bool SameText(const std::string& a, const std::string& b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()),
                    reinterpret_cast<const unsigned char*>(b.c_str())) == 0;
}

std::string ShortPathOf(const std::string& path)
{
    char buffer[MAX_PATH + 1];
    const DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}
