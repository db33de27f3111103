// Where a package program lives. The package programs keep their files beside
// themselves, so each needs its own path and directory, whether it runs as an
// executable or is loaded as a library.
#pragma once

#include <windows.h>

#include <string>

namespace OstranePackage {

// Full path of the module (nullptr: the executable).
std::wstring ModulePath(HMODULE module = nullptr);
// Everything before the last backslash.
std::wstring DirectoryOf(const std::wstring& path);
// The file name after the last backslash.
std::wstring FileNameOf(const std::wstring& path);
// The path with its extension replaced by newExtension (".cmdline").
std::wstring WithExtension(const std::wstring& path, const std::wstring& newExtension);

}  // namespace OstranePackage
