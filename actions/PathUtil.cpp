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
    // FindFirstFileA finds nothing for a directory given with a trailing
    // backslash, and the command line keeps one the user typed; an existing
    // installation directory must not look missing because of it.
    std::string name = path;
    while (name.size() > 1 && name.back() == '\\' && name[name.size() - 2] != ':' && name[name.size() - 2] != '\\')
        name.pop_back();
    WIN32_FIND_DATAA data;
    RIDez::UniqueFind find(FindFirstFileA(name.c_str(), &data));
    return static_cast<bool>(find);
}

bool IsDirectory(const std::string& path)
{
    return (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
