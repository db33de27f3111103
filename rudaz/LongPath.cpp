#include "rudaz/LongPath.h"

#include "rudaz/DllLoader.h"
#include "rudaz/Handles.h"
#include "rudaz/Paths.h"

#include <windows.h>

#include <vector>

namespace {

typedef DWORD(WINAPI* GetLongPathNameFunction)(LPCSTR, LPSTR, DWORD);

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The length of the part no component lookup may touch: "C:\", "\\srv\share\",
// and the same behind "\\?\" or "\\?\UNC\". npos for anything else.
size_t RootLength(const std::string& path)
{
    size_t start = 0;
    bool unc = false;
    if (StartsWithLongPathPrefix(path, "\\\\?\\UNC\\")) {
        start = 8;
        unc = true;
    } else if (path.compare(0, 4, "\\\\?\\") == 0) {
        start = 4;
    } else if (path.compare(0, 2, "\\\\") == 0) {
        start = 2;
        unc = true;
    }
    if (unc) {
        size_t server = FindBackslash(path, start);
        size_t share = server == std::string::npos ? server : FindBackslash(path, server + 1);
        return share == std::string::npos ? share : share + 1;
    }
    if (path.size() >= start + 3 && path[start + 1] == ':' && path[start + 2] == '\\')
        return start + 3;
    return std::string::npos;
}

std::string ViaGetLongPathName(GetLongPathNameFunction getLongPathName, const std::string& path)
{
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD length = getLongPathName(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::string();
        if (length < buffer.size())
            return std::string(buffer.data(), length);
        buffer.resize(length);
    }
}

// Windows NT 4.0 has no GetLongPathNameA: the search for one component by
// its exact name answers with that component's long name.
std::string ViaFindFirstFile(const std::string& path, size_t rootLength)
{
    std::string result = path.substr(0, rootLength);
    for (size_t begin = rootLength; begin < path.size();) {
        size_t end = FindBackslash(path, begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(begin, end - begin);
        // A wildcard would make the search answer with another name.
        if (component.find_first_of("*?") != std::string::npos)
            return std::string();
        WIN32_FIND_DATAA found;
        RIDez::UniqueFind search(FindFirstFileA(JoinPath(result, component).c_str(), &found));
        if (!search)
            return std::string();
        result = JoinPath(result, found.cFileName);
        begin = end + 1;
    }
    return result;
}

}  // namespace

std::string LongPathForm(const std::string& fullPath, LongNameLookup lookup)
{
    // Not every system expands names behind the long-path prefix (Wine
    // leaves them short): the names are looked up without it.
    const std::string plain = WithoutLongPathPrefix(fullPath);
    if (plain != fullPath) {
        const std::string longPlain = LongPathForm(plain, lookup);
        return plain.compare(0, 2, "\\\\") == 0 ? fullPath.substr(0, 7) + longPlain.substr(1)
                                                : fullPath.substr(0, 4) + longPlain;
    }
    const size_t rootLength = RootLength(fullPath);
    if (rootLength == std::string::npos || rootLength >= fullPath.size())
        return fullPath;
    // The nearest part that exists; what lies below it is created later,
    // under the names given.
    std::string existing = TrimTrailingBackslashes(fullPath);
    while (existing.size() > rootLength && !Exists(existing)) {
        size_t slash = LastBackslash(existing);
        if (slash == std::string::npos || slash < rootLength)
            existing = fullPath.substr(0, rootLength);
        else
            existing = existing.substr(0, slash);
    }
    if (existing.size() <= rootLength)
        return fullPath;
    RIDez::DllLoader kernel(true, "Kernel32.dll", true);
    GetLongPathNameFunction getLongPathName =
        kernel.Handle() && lookup == LongNameLookup::Best
            ? kernel.ProcAs<GetLongPathNameFunction>("GetLongPathNameA", true)
            : nullptr;
    std::string longForm =
        getLongPathName ? ViaGetLongPathName(getLongPathName, existing) : ViaFindFirstFile(existing, rootLength);
    if (longForm.empty())
        return fullPath;
    return longForm + fullPath.substr(existing.size());
}

std::string InstallationDirectoryForm(const std::string& typed)
{
    return LongPathForm(FullDirectoryPath(typed));
}
