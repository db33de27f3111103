#include "tests/unit/imports/LazyImportList.h"

namespace {

// First the libraries' files, by id...
#define LAZY_LIBRARY(id, file, from) const char* const id##File = file;
#define LAZY_IMPORT(library, name, bytes)
#include "installer/LazyImportList.h"
#undef LAZY_LIBRARY
#undef LAZY_IMPORT

}  // namespace

const std::vector<PeImport>& InstallerLazyImports()
{
    // ...then the functions, each with its library's file.
#define LAZY_LIBRARY(id, file, from)
#define LAZY_IMPORT(library, name, bytes) {library##File, #name, false},
    static const std::vector<PeImport> list = {
#include "installer/LazyImportList.h"
    };
#undef LAZY_LIBRARY
#undef LAZY_IMPORT
    return list;
}
