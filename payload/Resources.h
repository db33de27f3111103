// Access to the resources the installer carries inside its own executable.
// The bytes are read in place: they belong to the loaded module, which keeps
// them mapped for the life of the process, so nothing here copies or frees
// them (except LoadTextResource, which hands out its own string).
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

struct ResourceData {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// The bytes of resource `id` of type `typeName` ("BINARY", "RTF", or "#24"
// for a numeric type). `module` defaults to the program's own; another
// module (for instance one loaded as a data file) may be named. Throws
// InstallError "FindResourceA() failed: ..." (and likewise for LoadResource,
// LockResource, SizeofResource; an empty resource counts as a failure).
ResourceData GetResourceData(WORD id, const char* typeName, HMODULE module = nullptr);

// The "RTF" resource `id` as a string of exactly the resource's size.
std::string LoadTextResource(WORD id, HMODULE module = nullptr);
