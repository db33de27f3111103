/*
 * Expands each program's macro list into PeImport entries, which the two accessors at the end hand
 * out by reference. The separate namespaces let both lists use the same library ids without a
 * clash.
 */
#include "tests/unit/imports/LazyImportList.h"

// Each program's list is read twice: first the libraries' files, by id,
// then the functions, each with its library's file.
namespace installer_list {
#define LAZY_LIBRARY(id, file, from) const char* const id##File = file;
#define LAZY_IMPORT(library, name, bytes)
#include "installer/LazyImportList.h"
#undef LAZY_LIBRARY
#undef LAZY_IMPORT

const std::vector<PeImport>& Imports()
{
#define LAZY_LIBRARY(id, file, from)
// Pasting must rebuild a constant of the first pass: library abc becomes abcFile, so a function
// whose library has no entry fails to compile.
#define LAZY_IMPORT(library, name, bytes) {library##File, #name, false},
    static const std::vector<PeImport> list = {
#include "installer/LazyImportList.h"
    };
#undef LAZY_LIBRARY
#undef LAZY_IMPORT
    return list;
}
}  // namespace installer_list

namespace uninstaller_list {
#define LAZY_LIBRARY(id, file, from) const char* const id##File = file;
#define LAZY_IMPORT(library, name, bytes)
#include "uninst/LazyImportList.h"
#undef LAZY_LIBRARY
#undef LAZY_IMPORT

const std::vector<PeImport>& Imports()
{
#define LAZY_LIBRARY(id, file, from)
#define LAZY_IMPORT(library, name, bytes) {library##File, #name, false},
    // Filled on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<PeImport> list = {
#include "uninst/LazyImportList.h"
    };
#undef LAZY_LIBRARY
#undef LAZY_IMPORT
    return list;
}
}  // namespace uninstaller_list

const std::vector<PeImport>& InstallerLazyImports() { return installer_list::Imports(); }

const std::vector<PeImport>& UninstallerLazyImports() { return uninstaller_list::Imports(); }
