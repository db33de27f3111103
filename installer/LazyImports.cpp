// Functions of libraries that only some runs need, bound on their first call
// instead of imported. Loading user32 (or shell32 and ole32, which bring it)
// at start doubles what starting and ending a program costs under Wine and
// adds its private memory, yet an unattended run uses them only for its
// shortcuts, its COM server and its last shell notification. The installer
// window imports user32, gdi32, comctl32 and shell32 itself, so for now only
// ole32 (with combase and rpcrt4) stays out of a run that does no work; the
// user32 and shell32 entries below pay off again once the window's own calls
// are bound the same way.
//
// Code calls these functions through the import pointers "__imp__NAME@BYTES"
// that the import libraries define, or, where it takes a function's address,
// through the library's jump "_NAME@BYTES". The installer's own objects are
// linked before those libraries, so the symbols defined here win: each
// starts at a stub that loads the library from the system directory, looks
// the function up, puts it into the pointer and forwards the call. A function missing here
// is simply imported again (the import table shows it). The installer is
// single-threaded; binding twice would store the same address anyway.
//
// Only the installer program links this file; the tests import normally.
#include "rudaz/DllLoader.h"

#include <windows.h>
#include <objbase.h>

namespace {

FARPROC Bind(const char* library, const char* name)
{
    // The library stays loaded until the process ends.
    HMODULE module = RIDez::DllLoader::LoadFromSystemDirectory(library);
    return RIDez::DllLoader::GetProc(module, name);
}

}  // namespace

// LAZY_IMPORT(library, result type, name, argument bytes, (parameters), (arguments))
#define LAZY_IMPORT(library, Result, name, bytes, parameters, arguments)                                  \
    extern "C" Result WINAPI name##FirstCall parameters;                                                   \
    extern "C" void* name##Import asm("__imp__" #name "@" #bytes);                                         \
    void* name##Import = reinterpret_cast<void*>(&name##FirstCall);                                         \
    extern "C" Result WINAPI name##FirstCall parameters                                                    \
    {                                                                                                      \
        using Function = Result(WINAPI*) parameters;                                                       \
        Function bound = reinterpret_cast<Function>(reinterpret_cast<void*>(Bind(library, #name)));        \
        name##Import = reinterpret_cast<void*>(bound);                                                      \
        return bound arguments;                                                                            \
    }                                                                                                      \
    /* The function's own symbol, which taking its address refers to. */                                  \
    extern "C" Result WINAPI name##Thunk parameters asm("_" #name "@" #bytes);                             \
    extern "C" Result WINAPI name##Thunk parameters                                                        \
    {                                                                                                      \
        using Function = Result(WINAPI*) parameters;                                                       \
        return reinterpret_cast<Function>(name##Import) arguments;                                         \
    }

LAZY_IMPORT("user32.dll", int, MessageBoxA, 16, (HWND owner, LPCSTR text, LPCSTR caption, UINT type),
            (owner, text, caption, type))
LAZY_IMPORT("shell32.dll", void, SHChangeNotify, 16, (LONG event, UINT flags, LPCVOID item1, LPCVOID item2),
            (event, flags, item1, item2))
LAZY_IMPORT("ole32.dll", HRESULT, CoInitializeEx, 8, (LPVOID reserved, DWORD model), (reserved, model))
LAZY_IMPORT("ole32.dll", void, CoUninitialize, 0, (), ())
LAZY_IMPORT("ole32.dll", HRESULT, CoCreateInstance, 20,
            (REFCLSID server, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object),
            (server, outer, context, iid, object))
LAZY_IMPORT("ole32.dll", HRESULT, OleInitialize, 4, (LPVOID reserved), (reserved))
LAZY_IMPORT("ole32.dll", void, OleUninitialize, 0, (), ())
