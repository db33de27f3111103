// The functions the shipped programs may import statically, each with the
// oldest Windows that exports it. The product's oldest target is Windows NT
// 4.0: what only later systems have must be looked up at run time.
#pragma once

#include <string>
#include <vector>

enum class WindowsRelease { NT31, NT351, NT40, Windows2000, WindowsXP, WindowsVista };

const char* ReleaseName(WindowsRelease release);

struct AllowedImport {
    const char* dll;       // lower case, e.g. "kernel32.dll"
    const char* function;  // name, or "#<ordinal>"
    WindowsRelease oldest;
};

const std::vector<AllowedImport>& AllowedImports();

// The entry for dll!function (dll compared without case), or null.
const AllowedImport* FindAllowedImport(const std::string& dll, const std::string& function);
