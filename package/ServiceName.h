// The Windows service name of one installation of the server. Several sites
// can be installed side by side, so the name is derived from the installation
// directory: a short hash of its full, case-folded path. The server uses this
// when it registers or removes itself; tests and tools use it to find the
// service that a given directory's Ostrane.exe registered.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace OstranePackage {

// The directory as the service name sees it: absolute, without trailing
// backslashes, upper-cased, so that "c:\srv\x\" and "C:\Srv\X" share a name.
inline std::wstring CanonicalDirectory(const std::wstring& directory)
{
    std::wstring full(MAX_PATH * 4, L'\0');
    DWORD length = GetFullPathNameW(directory.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (length == 0 || length >= full.size())
        full = directory;
    else
        full.resize(length);
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    if (!full.empty())
        CharUpperBuffW(&full[0], static_cast<DWORD>(full.size()));
    return full;
}

// FNV-1a over the UTF-16 units of the canonical directory.
inline unsigned long DirectoryHash(const std::wstring& directory)
{
    unsigned long hash = 2166136261ul;
    for (wchar_t unit : CanonicalDirectory(directory)) {
        hash = (hash ^ (unit & 0xFF)) * 16777619ul & 0xFFFFFFFFul;
        hash = (hash ^ (unit >> 8)) * 16777619ul & 0xFFFFFFFFul;
    }
    return hash;
}

// "Ostrane_" followed by eight upper-case hexadecimal digits.
inline std::string ServiceNameForDirectory(const std::wstring& directory)
{
    char name[32];
    std::snprintf(name, sizeof name, "Ostrane_%08lX", DirectoryHash(directory));
    return name;
}

inline std::string ServiceNameForDirectory(const std::string& ansiDirectory)
{
    std::wstring wide(ansiDirectory.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_ACP, 0, ansiDirectory.data(), static_cast<int>(ansiDirectory.size()),
                                     &wide[0], static_cast<int>(wide.size()));
    wide.resize(length > 0 ? length : 0);
    return ServiceNameForDirectory(wide);
}

}  // namespace OstranePackage
