/*
 * Finds, loads and locks a resource, then pairs its address with its size; the text variant copies
 * that pair into a string. A failing step throws with the Windows error code at that point, so
 * callers get usable bytes or an exception.
 */
#include "payload/Resources.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"

namespace {

[[noreturn]] void ThrowResourceFailure(const char* operation, DWORD errorCode)
{
    throw InstallError(FailedCallText(operation, errorCode));
}

}  // namespace

ResourceData GetResourceData(WORD id, const char* typeName, HMODULE module)
{
    if (module == nullptr)
        module = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), typeName);
    if (info == nullptr)
        ThrowResourceFailure("FindResourceA()", GetLastError());
    // Resource memory belongs to the module: LoadResource hands out a handle
    // that needs no release, and the bytes stay mapped with the module.
    HGLOBAL loaded = LoadResource(module, info);
    if (loaded == nullptr)
        ThrowResourceFailure("LoadResource()", GetLastError());
    const void* bytes = LockResource(loaded);
    if (bytes == nullptr)
        ThrowResourceFailure("LockResource()", GetLastError());
    DWORD size = SizeofResource(module, info);
    if (size == 0)
        ThrowResourceFailure("SizeofResource()", GetLastError());
    return {static_cast<const BYTE*>(bytes), size};
}

std::string LoadTextResource(WORD id, HMODULE module)
{
    ResourceData resource = GetResourceData(id, "RTF", module);
    // The size is passed along because resource bytes need not end in a terminator, and a zero
    // byte inside them must not cut the text short.
    return std::string(reinterpret_cast<const char*>(resource.data), resource.size);
}
