#include "uninst/HeldCopy.h"

#include <windows.h>

// Only delete sharing is withheld. A copy that cannot be held (gone
// already) simply fails to start.
HeldCopy::HeldCopy(const std::string& copy)
    : m_file(CreateFileA(copy.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr))
{
}
