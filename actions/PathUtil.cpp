#include "actions/PathUtil.h"

#include "ZeDezOva/TextConversion.h"

#include <windows.h>

std::string ToConsoleText(const std::string& text)
{
    return WideToCodePage(CodePageToWide(text, GetACP()), GetConsoleCP());
}

bool PathExists(const std::string& path)
{
    // Asked by attributes, not by a directory search: a search takes "*" and
    // "?" in a name as patterns, misses a drive root and a directory written
    // with a trailing backslash, and scans the whole parent directory each
    // time, which made every file of a large package cost a scan.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path)
{
    return (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
