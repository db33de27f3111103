/*
 * Turns failed library loads and entry point lookups into exceptions or, where the caller allows
 * failure, into null. The constructors go through the Load overloads, which put the handle from a
 * static loading function into m_hDll for Proc to read later. Loads from the system directory end
 * in LoadByName with a full path, so both routes report a failed load the same way.
 */
#include "rudaz/DllLoader.h"

#include "ZeDezOva/Assertion.h"
#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Paths.h"

namespace RIDez {

DllLoader::Err::Err(const std::string& operation, DWORD errorCode)
    : AException(operation + " failed. " + WinErrorText(errorCode)), m_errorCode(errorCode)
{
}

DllLoader::DllLoader(const std::string& name, bool failureAllowed) { Load(name, failureAllowed); }

DllLoader::DllLoader(bool fromSystemDirectory, const std::string& name, bool failureAllowed)
{
    Load(fromSystemDirectory, name, failureAllowed);
}

HMODULE DllLoader::Load(const std::string& name, bool failureAllowed)
{
    // Checked before loading, because reset would free the held library and leave entry points
    // already taken from it dangling.
    ZDZ_CHECK(!m_hDll, "rudaz/DllLoader", 7);
    m_hDll.reset(LoadByName(name, failureAllowed));
    return m_hDll.get();
}

HMODULE DllLoader::Load(bool fromSystemDirectory, const std::string& name, bool failureAllowed)
{
    ZDZ_CHECK(!m_hDll, "rudaz/DllLoader", 14);
    m_hDll.reset(fromSystemDirectory ? LoadFromSystemDirectory(name, failureAllowed)
                                     : LoadByName(name, failureAllowed));
    return m_hDll.get();
}

void DllLoader::Free() { m_hDll.reset(); }

FARPROC DllLoader::Proc(const char* name, bool failureAllowed) const
{
    return GetProc(m_hDll.get(), name, failureAllowed);
}

HMODULE DllLoader::LoadByName(const std::string& name, bool failureAllowed)
{
    HMODULE module = LoadLibraryA(name.c_str());
    if (module == nullptr && !failureAllowed) {
        // Read before the message is built, since other calls may overwrite the thread's last
        // error.
        DWORD error = GetLastError();
        throw Err("LoadLibrary(" + name + ")", error);
    }
    return module;
}

HMODULE DllLoader::LoadFromSystemDirectory(const std::string& name, bool failureAllowed)
{
    char directory[261];
    UINT length = GetSystemDirectoryA(directory, sizeof directory);
    // A longer answer is the size the directory would need: the buffer then
    // holds no usable path.
    if (length == 0 || length >= sizeof directory) {
        // Only a zero result sets the last error, so the code for a long path is chosen here. A
        // path of 260 characters still fits with its terminator; an answer of 261 or more is
        // refused.
        DWORD error = length == 0 ? GetLastError() : ERROR_INSUFFICIENT_BUFFER;
        if (failureAllowed)
            return nullptr;
        throw Err("GetSystemDirectory()", error);
    }
    return LoadByName(JoinPath(directory, name), failureAllowed);
}

bool DllLoader::IsRedirectedSideBySide(const std::string& name)
{
    using FindSectionFunction = decltype(&FindActCtxSectionStringA);
    auto findSection = reinterpret_cast<FindSectionFunction>(reinterpret_cast<void*>(
        GetProc(GetModuleHandleA("kernel32.dll"), "FindActCtxSectionStringA", true)));
    if (findSection == nullptr)
        return false;
    ACTCTX_SECTION_KEYED_DATA data = {};
    // The call fails unless the structure's size is filled in first.
    data.cbSize = sizeof data;
    // With flags 0 no activation context handle is returned, so there is nothing to release.
    return findSection(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, name.c_str(), &data) != FALSE;
}

HMODULE DllLoader::LoadSideBySideOrFromSystemDirectory(const std::string& name, bool failureAllowed)
{
    // The redirection applies to the bare name; a full path would bypass it.
    return IsRedirectedSideBySide(name) ? LoadByName(name, failureAllowed)
                                        : LoadFromSystemDirectory(name, failureAllowed);
}

FARPROC DllLoader::GetProc(HMODULE module, const char* name, bool failureAllowed)
{
    FARPROC proc = GetProcAddress(module, name);
    if (proc == nullptr && !failureAllowed) {
        DWORD error = GetLastError();
        throw Err("GetProcAddress(" + std::string(name) + ")", error);
    }
    return proc;
}

}  // namespace RIDez
