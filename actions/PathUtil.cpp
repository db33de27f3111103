#include "actions/PathUtil.h"

#include "ZeDezOva/TextConversion.h"
#include "rudaz/Handles.h"

#include <windows.h>

std::string ToConsoleText(const std::string& text)
{
    return WideToCodePage(CodePageToWide(text, GetACP()), GetConsoleCP());
}

bool PathExists(const std::string& path)
{
    WIN32_FIND_DATAA data;
    RIDez::UniqueFind find(FindFirstFileA(path.c_str(), &data));
    return static_cast<bool>(find);
}

bool IsDirectory(const std::string& path)
{
    return (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
