// Functions bound on their first call instead of imported. A program that
// lists a function with RIDEZ_LAZY_IMPORT defines the import pointer
// "__imp__NAME@BYTES" that calls through the import library use, and the
// function's own symbol "_NAME@BYTES" that taking its address refers to.
// Linked before the import libraries, these definitions win, and the
// library drops out of the program's import table.
//
// The pointer starts at a three-instruction stub that leaves the caller's
// arguments and return address alone: it calls ResolveLazyImport, which
// loads the library (once), looks the function up, stores it in the pointer
// and returns it, and then jumps to the function, which returns straight to
// the caller. Later calls go to the function directly. A library or function
// that cannot be found throws the DllLoader::Err of the failed step from the
// call; the stub carries unwind information, so it reaches the caller's
// handlers like any other exception.
//
// Binding is not locked: two threads binding at once store the same address.
#pragma once

#include <windows.h>

namespace RIDez {

struct LazyLibrary {
    enum From {
        // <system directory>\<file>: what every shipped Windows keeps there.
        SystemDirectory,
        // The file the program's activation context redirects the name to
        // (the common controls of its manifest live outside the system
        // directory), else <system directory>\<file>.
        SideBySide,
    };
    const char* file;
    From from;
    HMODULE module;  // null until the first of its functions is bound
};

// One function. The object carries the import pointer's symbol, so that
// callers read its first member as the pointer.
struct LazyImport {
    void* address;  // the import pointer: the stub until bound, then the function
    LazyLibrary* library;
    const char* name;
};

}  // namespace RIDez

// Binds the import and returns its address; DllLoader::Err when the library
// or the function is missing.
extern "C" void* __stdcall ResolveLazyImport(RIDez::LazyImport* import);

// RIDEZ_LAZY_LIBRARY(id, "file.dll", From): a library that the imports
// naming id bind from.
#define RIDEZ_LAZY_LIBRARY(id, file, from) \
    RIDez::LazyLibrary id##LazyLibrary = {file, RIDez::LazyLibrary::from, nullptr};

// RIDEZ_LAZY_IMPORT(library id, name, argument bytes): the function as its
// import library names it, "__imp__NAME@BYTES" (a wrong byte count leaves
// the function imported). The stub is a naked function, so that the
// compiler places it and frames it with unwind information, which the
// stub's own directives complete: while ResolveLazyImport runs, the stub's
// frame holds the pushed argument above the caller's return address.
#define RIDEZ_LAZY_IMPORT(library, name, bytes)                                                   \
    static void name##LazyStub();                                                                 \
    extern RIDez::LazyImport name##LazyImport asm("__imp__" #name "@" #bytes);                    \
    RIDez::LazyImport name##LazyImport = {reinterpret_cast<void*>(&name##LazyStub),               \
                                          &library##LazyLibrary, #name};                          \
    __attribute__((naked)) static void name##LazyStub()                                           \
    {                                                                                             \
        asm("pushl $__imp__" #name "@" #bytes "\n\t"                                              \
            ".cfi_adjust_cfa_offset 4\n\t"                                                        \
            "call _ResolveLazyImport@4\n\t"                                                       \
            ".cfi_adjust_cfa_offset -4\n\t"                                                       \
            "jmp *%eax\n\t"                                                                       \
            ".globl _" #name "@" #bytes "\n"                                                      \
            "_" #name "@" #bytes ":\n\t"                                                          \
            "jmp *__imp__" #name "@" #bytes);                                                     \
    }
