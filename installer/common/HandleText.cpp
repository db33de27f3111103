#include "installer/common/HandleText.h"

#include <cstdio>
#include <cstdlib>

std::string HandleText(HANDLE handle)
{
    char text[20];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(handle)));
    return text;
}

HANDLE ParseHandleText(const std::string& text)
{
    if (text.empty())
        return nullptr;
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str(), &end, 16);
    if (end == nullptr || *end != '\0')
        return nullptr;
    return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value));
}
