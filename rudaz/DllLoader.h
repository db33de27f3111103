// Libraries loaded at run time. Entry points that Windows NT 4.0 lacks are
// not imported but looked up by name, so the installer still starts there;
// libraries needed for a moment are loaded and freed again. DllLoader owns
// one loaded library and turns every failed load or lookup into a
// DllLoader::Err, unless the caller says the failure is acceptable (then the
// call returns null).
#pragma once

#include "ZeDezOva/Exceptions.h"
#include "rudaz/Handles.h"

#include <windows.h>

#include <string>

namespace RIDez {

// Owner of at most one loaded library: empty, or holding exactly one, freed
// on destruction. Loading into a loader that already holds a library is a
// programming error caught by the check "!m_hDll". Not copyable.
class DllLoader {
public:
    // "<operation> failed. " + the Windows error text of the given code,
    // e.g. "LoadLibrary(RICHED20.DLL) failed. Windows error 126: ...".
    class Err : public AException {
    public:
        Err(const std::string& operation, DWORD errorCode);
        DWORD ErrorCode() const { return m_errorCode; }

    private:
        DWORD m_errorCode;
    };

    DllLoader() = default;
    // Load at once; see Load.
    explicit DllLoader(const std::string& name, bool failureAllowed = false);
    DllLoader(bool fromSystemDirectory, const std::string& name, bool failureAllowed = false);
    ~DllLoader() = default;
    DllLoader(const DllLoader&) = delete;
    DllLoader& operator=(const DllLoader&) = delete;

    // Loads through the normal search path and keeps the handle. Returns
    // it, or null when the load failed and failure is allowed.
    HMODULE Load(const std::string& name, bool failureAllowed = false);
    // With fromSystemDirectory, loads from the Windows system directory only
    // (a copy beside the program is not taken); otherwise as above.
    HMODULE Load(bool fromSystemDirectory, const std::string& name, bool failureAllowed = false);
    // Frees the library, if one is held.
    void Free();

    HMODULE Handle() const { return m_hDll.get(); }
    // The entry point of the held library; see GetProc below.
    FARPROC Proc(const char* name, bool failureAllowed = false) const;
    // The same, cast to the caller's function type.
    template <typename Function>
    Function ProcAs(const char* name, bool failureAllowed = false) const
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(Proc(name, failureAllowed)));
    }

    // Loads through the normal search path, or <system directory>\<name>;
    // the caller owns the handle.
    static HMODULE LoadByName(const std::string& name, bool failureAllowed = false);
    static HMODULE LoadFromSystemDirectory(const std::string& name, bool failureAllowed = false);
    // Through the name when the program's activation context redirects it
    // (the common controls its manifest names live outside the system
    // directory), else from the system directory: either way never a copy
    // in a folder the program was started from.
    static HMODULE LoadSideBySideOrFromSystemDirectory(const std::string& name, bool failureAllowed = false);
    // True when the process's activation context redirects a load of name;
    // always false before Windows XP, which has no such redirection.
    static bool IsRedirectedSideBySide(const std::string& name);
    static FARPROC GetProc(HMODULE module, const char* name, bool failureAllowed = false);

protected:
    UniqueModule m_hDll;
};

}  // namespace RIDez
