/*
 * Asks Windows for a module's path and cuts paths apart as plain text. The helpers look only for
 * backslashes and dots and never touch the disk, so a path need not exist.
 */
#include "package/common/ModulePath.h"

#include "ZeDezOva/Exceptions.h"

namespace OstranePackage {

std::wstring ModulePath(HMODULE module)
{
    // Paths may exceed MAX_PATH; grow until the name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(module, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0)
            throw SystemError("GetModuleFileNameW()", GetLastError());
        // A truncated name returns the full buffer size, so only a smaller length is complete. The
        // buffer then doubles, from 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring DirectoryOf(const std::wstring& path)
{
    std::wstring::size_type slash = path.find_last_of(L'\\');
    // Without a backslash there is no directory, and the result is empty.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring FileNameOf(const std::wstring& path)
{
    std::wstring::size_type slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring WithExtension(const std::wstring& path, const std::wstring& newExtension)
{
    std::wstring::size_type slash = path.find_last_of(L'\\');
    std::wstring::size_type dot = path.find_last_of(L'.');
    // A dot before the last backslash belongs to a directory: "C:\a.b\run" with ".cmdline" becomes
    // "C:\a.b\run.cmdline".
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return path + newExtension;
    return path.substr(0, dot) + newExtension;
}

}  // namespace OstranePackage
