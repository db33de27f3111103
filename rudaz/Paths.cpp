#include "rudaz/Paths.h"

#include "ZeDezOva/Exceptions.h"

#include <windows.h>

#include <vector>

std::string JoinPath(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return a + b;
    bool aEnds = EndsWithBackslash(a);
    bool bBegins = b.front() == '\\';  // a text's first byte always starts a character
    if (aEnds && bBegins)
        return a + b.substr(1);
    if (aEnds || bBegins)
        return a + b;
    return a + "\\" + b;
}

size_t NextCharOffset(const std::string& text, size_t offset)
{
    if (offset + 1 < text.size() && IsDBCSLeadByte(static_cast<BYTE>(text[offset])))
        return offset + 2;
    return offset + 1;
}

size_t FindBackslash(const std::string& text, size_t from)
{
    for (size_t i = from; i < text.size(); i = NextCharOffset(text, i))
        if (text[i] == '\\')
            return i;
    return std::string::npos;
}

size_t LastBackslash(const std::string& text)
{
    size_t last = std::string::npos;
    for (size_t i = FindBackslash(text); i != std::string::npos; i = FindBackslash(text, i + 1))
        last = i;
    return last;
}

bool EndsWithBackslash(const std::string& text)
{
    return !text.empty() && LastBackslash(text) == text.size() - 1;
}

std::string TrimTrailingBackslashes(const std::string& text)
{
    std::string trimmed = text;
    while (EndsWithBackslash(trimmed))
        trimmed.pop_back();
    return trimmed;
}

namespace {

std::string FullPathOnce(const std::string& path)
{
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        char* filePart = nullptr;
        DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), &filePart);
        if (length == 0) {
            DWORD error = GetLastError();
            throw SystemError("GetFullPathNameA()", error);
        }
        if (length < buffer.size())
            return std::string(buffer.data(), length);
        buffer.resize(length);
    }
}

}  // namespace

std::string FullDirectoryPath(const std::string& path)
{
    // GetFullPathNameA drops trailing dots and blanks of the last component
    // only: in "C:\ \" the blank stands before a separator and stays. Once
    // the separator is cut, "C:\ " is what Windows opens as "C:\", the drive
    // root. So the form is taken again until it no longer changes: the root
    // check and the site see the directory Windows will really use. Every
    // round after the first can only shorten the text; the bound is there
    // should a system ever answer otherwise.
    std::string current = path;
    for (size_t round = 0;; ++round) {
        std::string full = FullPathOnce(current);
        std::string trimmed = TrimTrailingBackslashes(full);
        std::string next = IsRootOrDevicePath(trimmed) ? full : trimmed;
        if (next == current || round > path.size() + 2)
            return next;
        current = next;
    }
}

bool StartsWithLongPathPrefix(const std::string& path, const char* prefix)
{
    // Windows takes "\\?\unc\" as it takes "\\?\UNC\". Only ASCII is
    // folded: the prefixes are ASCII, and a byte that matched one of their
    // letters started a character.
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= path.size())
            return false;
        unsigned char a = static_cast<unsigned char>(path[i]);
        unsigned char b = static_cast<unsigned char>(prefix[i]);
        if (a >= 'a' && a <= 'z')
            a = static_cast<unsigned char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = static_cast<unsigned char>(b - 'a' + 'A');
        if (a != b)
            return false;
    }
    return true;
}

std::string WithoutLongPathPrefix(const std::string& path)
{
    if (StartsWithLongPathPrefix(path, "\\\\?\\UNC\\"))
        return "\\\\" + path.substr(8);
    if (path.compare(0, 4, "\\\\?\\") == 0 && path.size() >= 6 && path[5] == ':' &&
        ((path[4] >= 'A' && path[4] <= 'Z') || (path[4] >= 'a' && path[4] <= 'z')))
        return path.substr(4);
    return path;
}

bool IsRootOrDevicePath(const std::string& fullPath)
{
    std::string path = fullPath;
    if (path.compare(0, 4, "\\\\.\\") == 0)
        return true;
    if (StartsWithLongPathPrefix(path, "\\\\?\\UNC\\")) {
        path = "\\\\" + path.substr(8);
    } else if (path.compare(0, 4, "\\\\?\\") == 0) {
        // Whatever stands first there names a volume or a device
        // (C:, Volume{...}, GLOBALROOT), never a directory of one.
        return FindBackslash(TrimTrailingBackslashes(path), 4) == std::string::npos;
    }
    path = TrimTrailingBackslashes(path);
    if (path.compare(0, 2, "\\\\") == 0) {
        // "\\server" or "\\server\share": no component below the share.
        size_t serverEnd = FindBackslash(path, 2);
        return serverEnd == std::string::npos || FindBackslash(path, serverEnd + 1) == std::string::npos;
    }
    return path.size() == 2 && path[1] == ':';
}
